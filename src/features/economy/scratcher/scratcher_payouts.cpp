#include "features/economy/scratcher/scratcher_payouts.h"

#include <algorithm>

#include "base/lists.h"
#include "base/numbers.h"
#include "core/collections/list_extensions.h"
#include "engine/runtime/random.h"
#include "game_data/currency/currency_amount.h"
#include "game_data/currency/currency_reward.h"

namespace Tarnix::MysteryBox::ScratcherMysteryBoxExtensions {

bool HasReward(const Ref<Payouts::IPayout>& payout) {
  if (!payout) return false;
  const auto group = payout->GetRewardGroup();
  // The amounts are the server's, whole: a prize of 2^32 coins is one, though its low bits are 0.
  int64_t total = 0;
  for (const auto& quantity : group.RewardQuantities())
    total = SaturatingAdd(total, quantity.Quantity());
  if (const auto currency = group.GetCurrencyReward()) {
    for (const auto& amount : currency->CurrencyAmounts())
      total = SaturatingAdd(total, amount->Amount());
  }
  return total > 0;
}

bool IsValidWinningPayout(const Ref<Payouts::IPayout>& payout) {
  return Payouts::IsValid(payout) && HasReward(payout);
}

Payouts::PayoutList SelectScratcherPayouts(const PlayMysteryBoxResult& result, int selectAmount) {
  Payouts::PayoutList fillers;
  for (const auto& payout : result.payoutPool)
    if (HasReward(payout)) fillers.push_back(payout);

  Payouts::PayoutList cells;
  if (IsValidWinningPayout(result.selectedPayout)) {
    cells.push_back(result.selectedPayout);
    cells.push_back(result.selectedPayout);
    // Every entry of the win's id leaves the fillers, not only the first: a pool that names the win
    // twice would otherwise show it a third time, and a small pool's fillers are drawn again.
    std::erase_if(fillers, [&](const Ref<Payouts::IPayout>& payout) {
      return payout->PayoutId() == result.selectedPayout->PayoutId();
    });
  }

  Payouts::PayoutList candidates = fillers;
  while (Count(cells) < selectAmount) {
    if (candidates.empty()) {
      if (fillers.empty()) break;  // nothing else to show: the rest of the card stays blank
      candidates = fillers;
    }
    // The card only stages a prize already drawn: its fillers and places are the engine's
    // unseeded draws, which the server never repeats.
    const int index = Tarnix::Random::Range(0, Count(candidates));
    cells.push_back(candidates[index]);
    candidates.erase(candidates.begin() + index);
  }
  Core::ListExtensions::Shuffle(cells);
  return cells;
}

}  // namespace Tarnix::MysteryBox::ScratcherMysteryBoxExtensions
