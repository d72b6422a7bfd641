#pragma once

#include <vector>

#include "client/context/model_loader.h"
#include "core/lifecycle/disposable.h"

namespace Tarnix::Core {
class GameContextModelLoaderCore;
}  // namespace Tarnix::Core

namespace Tarnix::Game {

/// Binds the game's models and the managers that stand on them. Each feature declares its own, in
/// a `FeatureInstaller` of its folder; this runs them by their order, after the shared loader. The
/// order counts: a manager follows its models, and of several models under one key the last decides
/// how the key is cached. The server must send every model that is required.
class AppGameContextModelLoader final : public Core::IGameContextModelLoader {
 public:
  void LoadModels(Core::GameContextController& context) override;
  /// Disposes of what was marked for it, in the order of the marks.
  void CleanUpModels() override;

 private:
  Ref<Core::GameContextModelLoaderCore> _coreLoader;
  std::vector<Ref<Core::IDisposable>> _disposableModels;
};

}  // namespace Tarnix::Game
