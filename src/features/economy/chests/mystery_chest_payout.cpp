/*
 * Keeps a round's weighted chest entries and draws an opening's payouts from them. A draw copies
 * the pool, passes the copy through the modifiers and lets the seeded draw offer candidates, which
 * are taken only if they can still pay after those already selected.
 */
#include "features/economy/chests/mystery_chest_payout.h"

#include "base/lists.h"
#include "base/log.h"
#include "protocol/messages/bingo/round/mystery_chest.gen.h"

namespace Tarnix::Game::MysteryChest {

using MysteryChestPayoutRewardFactory::MakePayoutRewardWithMessage;

MysteryChestPayout::MysteryChestPayout(const MysteryChestPayoutMessage& message)
    : MysteryChestPayout(message.weight, MakePayoutRewardWithMessage(message.rewardMessage)) {}

MysteryChestPayoutPool::MysteryChestPayoutPool(ChestPayouts payouts)
    : _payouts(std::move(payouts)) {
  // Stable, so entries of equal weight stay in the order they were given and the same list gives
  // the same pool.
  StableSortBy(_payouts, [](const auto& payout) { return payout->Weight(); });
}

ChestPayoutRewards MysteryChestPayoutPool::SelectMysteryChestRewards(
    int chestsOpened, int roomId,
    const std::vector<Ref<IMysteryChestPayoutPoolModifier>>& modifiers,
    const Core::ChestDraws::RoundChests& round, int firstChest) const {
  ChestPayoutRewards selected;
  if (chestsOpened <= 0) return selected;
  ChestPayouts candidates = _payouts;
  // A modifier that fails leaves the pool as it found it: the opening's currency is spent.
  for (const auto& modifier : modifiers) {
    // Each modifier gets the result of the one before, so their order counts. The stored pool
    // keeps its own list for the next opening.
    Log::Guard("a chest pool's modifier",
               [&] { candidates = modifier->ModifyPayoutPoolBeforeSelect(candidates); });
  }

  Core::ChestDraws::Draw(candidates, round, firstChest, chestsOpened,
                         [&](const Ref<IMysteryChestPayout>& candidate) {
                           // Passing the earlier picks matters as none is applied yet: with one
                           // collectible missing, a first single-collectible entry is taken and a
                           // second is refused.
                           const auto reward = candidate->Reward();
                           if (!reward || !reward->CanApplyAfterRewards(roomId, selected))
                             return false;
                           // An entry can pay several chests, and each payout remembers what it
                           // granted.
                           selected.push_back(MakePayoutRewardWithMessage(reward->Message()));
                           return true;
                         });
  return selected;
}

}  // namespace Tarnix::Game::MysteryChest
