/*
 * Builds a chest manager whose one payout carries a reward made from tutorial constants, and
 * prices its keys package apart from the number of chests in it.
 */
#include "game/bingo/tutorials/tutorial_mystery_chest.h"

#include "client/context/shared_constants.h"
#include "client/i_change_event_controller.h"
#include "features/economy/chests/mystery_chest_payout_reward.h"
#include "game/bingo/tutorials/tutorial_bingo_room.h"
#include "game_data/app_constants.h"
#include "protocol/messages/bingo/round/mystery_chest.gen.h"

namespace Tarnix::Game::Bingo {

TutorialMysteryChestPayout::TutorialMysteryChestPayout() {
  // The reward is built from a protocol message, so one is filled in here. It is made once, and
  // Reward() hands out the same object each time.
  const auto message = New<MysteryChestPayoutRewardMessage>();
  message->rewardedCollectibleQuantity = TutorialConstants::kTutorialRewardedCollectibleCount;
  message->rewardedCollectibleIds = {TutorialConstants::kTutorialRewardedCollectibleId};
  _reward = New<MysteryChest::MysteryChestPayoutRewardCollectible>(message);
}

Ref<TutorialMysteryChestManager> TutorialMysteryChestManager::MakeTheFreeChest(int roomId) {
  const auto constants = AppConstants::Instance();
  return New<TutorialMysteryChestManager>(
      1, 0, roomId, MysteryChest::ChestPayouts{New<TutorialMysteryChestPayout>()},
      constants->KeysCurrencyId(), Core::SharedConstants::Instance()->FavorCurrencyId(),
      constants->FavorPerMysteryChestKey(), New<TutorialCurrencyManager>(),
      Core::ChangeEventControllerLocator::Get(), 0);
}

MysteryChest::MysteryChestPackage TutorialMysteryChestManager::GetKeysMysteryChestPackage() const {
  // The count comes from the keys, but the cost is asked for 0 whatever that count is.
  return {GetNumChestsOpenableWithKeys(), GetKeyCost(0)};
}

}  // namespace Tarnix::Game::Bingo
