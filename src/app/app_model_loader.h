#pragma once

#include <vector>

#include "client/context/model_loader.h"
#include "client/models/game_context_data.h"
#include "core/lifecycle/disposable.h"

namespace Tarnix::Core {
class GameContextModelLoaderCore;
}

namespace Tarnix::Game {

/// The one list of the game's models and of the managers that stand on them. The order counts: a
/// manager follows its models, and of several models under one key the last decides how the key is
/// cached. The server must send every model that is required.
class AppGameContextModelLoader final : public Core::IGameContextModelLoader {
 public:
  void LoadModels(Core::GameContextController& context) override;
  /// Disposes of what was marked for it, in the order of the marks.
  void CleanUpModels() override;

 private:
  void LoadGameData();
  void LoadEconomy();
  void LoadProgression();
  void LoadLiveFeatures();

  /// Binds a model to its key, and hands it back.
  template <class Model>
  Ref<Model> Load(Ref<Model> model, const char* key, Core::CacheDataType cacheType, bool optional) {
    model->InitGameContextModel(*_context, key, cacheType, optional);
    return model;
  }

  template <class T>
  Ref<T> DisposeLater(Ref<T> disposable) {
    _disposableModels.push_back(disposable);
    return disposable;
  }

  Ref<Core::GameContextController> _context;
  Ref<Core::GameContextModelLoaderCore> _coreLoader;
  std::vector<Ref<Core::IDisposable>> _disposableModels;
};

}  // namespace Tarnix::Game
