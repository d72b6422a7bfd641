#pragma once

#include "features/shop/products/store_product_manager.h"
#include "tests/support/client/client_test.h"
#include "tests/support/game/game_models.h"

namespace Tarnix::CurrencyShop {

/// The client with the store's product list and the game's own models, loaded as its start-up
/// loads them, again at every start.
class StoreClientTest : public Testing::ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    StoreProductManager::Instance()->InitGameContextModel(context);
    _models.Load(context);
  }

  void TearDown() override { _models.CleanUp(); }

 private:
  Testing::GameModels _models;
};

}  // namespace Tarnix::CurrencyShop
