#pragma once

#include <utility>

#include "app/app_model_loader.h"

namespace Tarnix::Testing {

/// The game's own models, as its start-up loads them, for a test's client without the game. Its
/// `LoadModels` calls `Load` at every start, which first cleans up what an earlier start loaded,
/// and its `TearDown` calls `CleanUp`.
class GameModels {
 public:
  void Load(Core::GameContextController& context) {
    CleanUp();
    _loader = New<Game::AppGameContextModelLoader>();
    _loader->LoadModels(context);
  }

  void CleanUp() {
    if (const auto loader = std::exchange(_loader, nullptr)) loader->CleanUpModels();
  }

 private:
  Ref<Game::AppGameContextModelLoader> _loader;
};

}  // namespace Tarnix::Testing
