#include "game_data/collections/i_collectible_manager.h"

#include "base/errors.h"
#include "base/static.h"

namespace Tarnix::Game::Collectibles {
namespace {

Static<Ref<ICollectibleManager>> installedManager;

}  // namespace

namespace CollectibleManagerFactory {

void SetManager(Ref<ICollectibleManager> manager) {
  *installedManager = std::move(manager);
}

Ref<ICollectibleManager> GetManager() {
  return Installed(
      *installedManager,
      "Manager not set for CollectibleManagerFactory. Please make sure to call SetManager on "
      "initialization.");
}

}  // namespace CollectibleManagerFactory

}  // namespace Tarnix::Game::Collectibles
