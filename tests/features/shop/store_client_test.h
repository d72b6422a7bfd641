#pragma once

#include "app/app_model_loader.h"
#include "features/shop/store/store_product_manager.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::CurrencyShop {

/// The client with the store's product list and the game's own models, loaded as its start-up
/// loads them, again at every start.
class StoreClientTest : public Testing::ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    StoreProductManager::Instance()->InitGameContextModel(context);
    if (_loader) _loader->CleanUpModels();
    _loader = New<Game::AppGameContextModelLoader>();
    _loader->LoadModels(context);
  }

  void TearDown() override {
    if (_loader) _loader->CleanUpModels();
  }

 private:
  Ref<Game::AppGameContextModelLoader> _loader;
};

}  // namespace Tarnix::CurrencyShop
