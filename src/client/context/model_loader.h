#pragma once

#include "base/object.h"

namespace Tarnix::Core {

class GameContextController;

/// Registers models with the game context at start-up, before the offline cache is read.
class IGameContextModelLoader : public virtual Object {
 public:
  virtual void LoadModels(GameContextController& gameContextController) = 0;
  virtual void CleanUpModels() = 0;
};

namespace GameContextModelLoaderFactory {
void SetGameContextModelLoader(Ref<IGameContextModelLoader> gameContextModelLoader);
/// One that does nothing, unless another was set.
Ref<IGameContextModelLoader> GetGameContextModelLoader();
}  // namespace GameContextModelLoaderFactory

}  // namespace Tarnix::Core
