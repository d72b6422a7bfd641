#pragma once

#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/features/collectibles.gen.h"
#include "server/feature.h"

// The rooms' collections: the client scores them as chests pay collectibles, and this repeats the
// scoring, pays the pattern rewards and checks that the client paid the same ones.
namespace Tarnix::Server::Collections {

/// The pattern rewards of one room, for the deal of a round there ("collectionLevelRewards").
Ref<CollectionLevelRewardListMessage> MakeLevelRewards(Call& call, int roomId);
/// Collection level to the weight of the chest pool's collectible entry
/// ("mysteryChestCollectibleWeightOverrides").
Ref<IntToIntDictionaryMessage> MakeCollectibleWeightOverrides(Call& call);
/// The most that completed collections can add to a daily bonus: all of them completed.
int64_t MostDailyBonusIncrease(Call& call);

}  // namespace Tarnix::Server::Collections
