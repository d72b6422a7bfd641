// This folder's models and the managers on them, bound at start-up by the game's model loader
// (see client/context/feature_installer.h).

#include "client/context/feature_installer.h"
#include "features/collections/collectible_manager.h"
#include "game_data/collections/collection_level.h"
#include "game_data/collections/user_room_collection.h"
#include "game_data/game_types/win_pattern.h"

namespace Tarnix::Game {
namespace {

using namespace Core;
using enum CacheDataType;

// Builds the collectible manager over three loaded tables and the player's own collection, then
// publishes it through the factory. The tables come first because `Create` takes them.
void InstallCollections(FeatureInstall& install) {
  {
    using namespace Collectibles;
    const auto levels = install.DisposeLater(
        install.Load(New<CollectionLevelMap>(), CollectionLevelMap::kCollectionLevelMapPropertyName,
                     SDV, kRequired));
    const auto patternRewards = install.DisposeLater(install.Load(
        New<CollectionLevelRewardMap>(),
        CollectionLevelRewardMap::kCollectionLevelRewardMapPropertyName, System, kRequired));
    const auto completionRewards = install.DisposeLater(install.Load(
        New<CompletionCollectionLevelRewardMap>(),
        CompletionCollectionLevelRewardMap::kCompletionCollectionLevelRewardMapPropertyName, SDV,
        kRequired));
    // Only constructed here, not loaded: the manager has to be built on this map before its data
    // is bound at the end.
    const auto owned =
        New<UserRoomCollectionMap>(UserRoomCollectionConstants::kDefaultLowestCollectionLevel,
                                   UserRoomCollectionConstants::kMaxCollectibleId,
                                   UserRoomCollectionConstants::kInitialCollectibleIds);
    const auto manager = CollectibleManager::Create(levels, patternRewards, completionRewards,
                                                    owned, Bingo::WinPatternList::Instance());
    CollectibleManagerFactory::SetManager(manager);
    install.DisposeLater(owned);
    install.DisposeLater(manager);
    // Bound last, when the manager already holds this map and the factory can hand the manager
    // out, so whatever runs on the load can reach both.
    install.Load(owned, "UserRoomCollectibles", User, kRequired);
  }
}
// Nothing here calls the function directly; this constant passes its address on, together with the
// stage and the number 380.
const FeatureInstaller kCollections{FeatureStage::Game, 380, &InstallCollections};

}  // namespace
}  // namespace Tarnix::Game
