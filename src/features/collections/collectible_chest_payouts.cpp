/*
 * Ties the collections to the chest pool, to a requirement matcher and to the state graph, with
 * each entry point asking the shared collectible manager at the time of the call.
 */
#include "features/collections/collectible_chest_payouts.h"

#include "engine/animation/graph_placement.h"
#include "engine/authoring/fields.h"
#include "features/collections/collectible_manager.h"
#include "features/economy/chests/mystery_chest_payout_reward.h"
#include "protocol/messages/bingo/round/mystery_chest.gen.h"

namespace Tarnix::Game::Collectibles {

REGISTER_STATE_BEHAVIOUR(MultipleCollectionLevelsIntroStateMachineBehaviour, "application");

MysteryChest::ChestPayouts CollectibleMysteryChestPayoutPoolModifier::ModifyPayoutPoolBeforeSelect(
    const MysteryChest::ChestPayouts& payouts) {
  const int level =
      CollectibleManagerFactory::GetManager()->GetCurrentCollectionLevel(_roomId)->Level();
  // A level without an entry gives 0, which is handled like any other weight below 1.
  const int weight = _mysteryChestCollectibleWeightOverrides.GetOr(level, 0);
  if (weight < 1) return payouts;

  MysteryChest::ChestPayouts modified = payouts;
  for (auto& payout : modified) {
    const auto reward = payout ? payout->Reward() : nullptr;
    // Payouts skipped here stay in the copy as they are, so the list keeps its length and order.
    if (!Is<MysteryChest::MysteryChestPayoutRewardCollectible>(reward) || !reward->Message())
      continue;
    MysteryChestPayoutMessage message;
    // The copied list still refers to the caller's payout objects, so an entry is replaced by a
    // new payout with its own clone of the message rather than edited in place.
    message.weight = weight;
    message.rewardMessage = reward->Message()->Clone();
    payout = New<MysteryChest::MysteryChestPayout>(message);
  }
  return modified;
}

bool MultipleCollectionLevelsEnabledMatcher::Matches() const {
  return CollectibleManagerFactory::GetManager()->MultipleCollectionLevelsEnabled();
}

void MultipleCollectionLevelsIntroStateMachineBehaviour::OnStateEnter(Animator&,
                                                                      const AnimatorStateInfo&,
                                                                      int) {
  CollectibleManagerFactory::GetManager()->ShowMultipleCollectionLevelsIntroIfNecessary();
}

}  // namespace Tarnix::Game::Collectibles
