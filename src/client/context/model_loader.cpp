#include "client/context/model_loader.h"

#include "base/static.h"

namespace Tarnix::Core::GameContextModelLoaderFactory {
namespace {

class GameContextModelLoaderNull final : public IGameContextModelLoader {
 public:
  void LoadModels(GameContextController&) override {}
  void CleanUpModels() override {}
};

Static<Ref<IGameContextModelLoader>> loader;

}  // namespace

void SetGameContextModelLoader(Ref<IGameContextModelLoader> gameContextModelLoader) {
  *loader = std::move(gameContextModelLoader);
}

Ref<IGameContextModelLoader> GetGameContextModelLoader() {
  if (!*loader) *loader = New<GameContextModelLoaderNull>();
  return *loader;
}

}  // namespace Tarnix::Core::GameContextModelLoaderFactory
