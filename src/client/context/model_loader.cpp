/*
 * One slot shared by the whole program holds the model loader: the setter replaces it, and the
 * getter fills it if empty.
 */
#include "client/context/model_loader.h"

namespace Tarnix::Core {

class GameContextModelLoaderFactory::GameContextModelLoaderNull final
    : public IGameContextModelLoader {
 public:
  void LoadModels(GameContextController&) override {}
  void CleanUpModels() override {}
};

void GameContextModelLoaderFactory::SetGameContextModelLoader(
    Ref<IGameContextModelLoader> gameContextModelLoader) {
  *_gameContextModelLoader = std::move(gameContextModelLoader);
}

Ref<IGameContextModelLoader> GameContextModelLoaderFactory::GetGameContextModelLoader() {
  // Also taken after a null was set, so callers can use the result without a check.
  if (!*_gameContextModelLoader) *_gameContextModelLoader = New<GameContextModelLoaderNull>();
  return *_gameContextModelLoader;
}

}  // namespace Tarnix::Core
