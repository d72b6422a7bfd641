#pragma once

#include "protocol/messages/bingo/round/collectibles.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "server/feature.h"

// The rooms' collections: the client scores them as chests pay collectibles, and this repeats the
// scoring, pays the pattern rewards and checks that the client paid the same ones.
namespace Tarnix::Server::Collections {

/// The pattern rewards of one room, for the deal of a round there ("collectionLevelRewards").
Ref<CollectionLevelRewardListMessage> MakeLevelRewards(Call& call, int roomId);
/// Collection level to the weight of the chest pool's collectible entry
/// ("mysteryChestCollectibleWeightOverrides").
Ref<IntToIntDictionaryMessage> MakeCollectibleWeightOverrides(Call& call);
/// What the player's completed collections add to a daily bonus, as the client sums it: each
/// room's completion rewards of the levels that it has completed, a level without a table of its
/// own paying that of the level below.
int64_t DailyBonusIncrease(Call& call);
/// The most collectibles that the player can be counted as holding in the room, on any level.
int64_t MostCollectiblesOwned(Call& call, int roomId);
/// The room's current collection level, as the client reckons it.
int CurrentLevel(Call& call, int roomId);
/// The copies of the room's collectibles that the player still lacks at the level.
int MissingCollectibles(Call& call, int roomId, int level);

}  // namespace Tarnix::Server::Collections
