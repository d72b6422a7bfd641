#include "game/bingo/tutorials/tutorial_mystery_chest.h"

#include "features/economy/chests/mystery_chest_payout_reward.h"
#include "game/bingo/tutorials/tutorial_bingo_room.h"
#include "protocol/messages/features/mystery_chest.gen.h"

namespace Tarnix::Game::Bingo {

TutorialMysteryChestPayout::TutorialMysteryChestPayout() {
  const auto message = New<MysteryChestPayoutRewardMessage>();
  message->rewardedCollectibleQuantity = TutorialConstants::kTutorialRewardedCollectibleCount;
  message->rewardedCollectibleIds = {TutorialConstants::kTutorialRewardedCollectibleId};
  _reward = New<MysteryChest::MysteryChestPayoutRewardCollectible>(message);
}

MysteryChest::MysteryChestPackage TutorialMysteryChestManager::GetKeysMysteryChestPackage() const {
  return {GetNumChestsOpenableWithKeys(), GetKeyCost(0)};
}

}  // namespace Tarnix::Game::Bingo
