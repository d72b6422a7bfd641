/*
 * Keeps the one collectible manager in a static slot: SetManager has to run during initialization,
 * as GetManager passes the slot through Installed with an error text.
 */
#include "game_data/collections/i_collectible_manager.h"

#include "base/errors.h"

namespace Tarnix::Game::Collectibles {

void CollectibleManagerFactory::SetManager(Ref<ICollectibleManager> manager) {
  *_collectibleManager = std::move(manager);
}

Ref<ICollectibleManager> CollectibleManagerFactory::GetManager() {
  return Installed(
      *_collectibleManager,
      "Manager not set for CollectibleManagerFactory. Please make sure to call SetManager on "
      "initialization.");
}

}  // namespace Tarnix::Game::Collectibles
