#pragma once

#include "base/object.h"
#include "base/static.h"

namespace Tarnix::Core {

class GameContextController;

/// Registers models with the game context at start-up, before the offline cache is read.
class IGameContextModelLoader : public virtual Object {
 public:
  virtual void LoadModels(GameContextController& gameContextController) = 0;
  virtual void CleanUpModels() = 0;
};

class GameContextModelLoaderFactory final {
 public:
  static void SetGameContextModelLoader(Ref<IGameContextModelLoader> gameContextModelLoader);
  /// One that does nothing, unless another was set.
  static Ref<IGameContextModelLoader> GetGameContextModelLoader();

 private:
  class GameContextModelLoaderNull;

  static inline Static<Ref<IGameContextModelLoader>> _gameContextModelLoader;
};

}  // namespace Tarnix::Core
