#include "features/economy/scratcher/scratcher_payouts.h"

#include <algorithm>
#include <random>

#include "base/lists.h"
#include "base/numbers.h"
#include "game_data/currency/currency_amount.h"
#include "game_data/currency/currency_reward.h"

namespace Tarnix::MysteryBox::ScratcherMysteryBoxExtensions {

namespace {

std::mt19937& Random() {
  static std::mt19937 random{std::random_device{}()};
  return random;
}

}  // namespace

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
    std::uniform_int_distribution<size_t> pick(0, candidates.size() - 1);
    const auto index = pick(Random());
    cells.push_back(candidates[index]);
    candidates.erase(candidates.begin() + static_cast<ptrdiff_t>(index));
  }
  std::shuffle(cells.begin(), cells.end(), Random());
  return cells;
}

}  // namespace Tarnix::MysteryBox::ScratcherMysteryBoxExtensions
