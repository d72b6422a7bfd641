#pragma once

#include "features/economy/mystery_boxes/mystery_box_manager.h"
#include "features/economy/rewards/reward_descriptor.h"

namespace Tarnix::MysteryBox::ScratcherMysteryBoxExtensions {

/// A prize worth something: its quantities and currency amounts add up to more than nothing.
bool HasReward(const Ref<Payouts::IPayout>& payout);
bool IsValidWinningPayout(const Ref<Payouts::IPayout>& payout);

/// The payouts shown in the cells, in cell order: a win twice among other prizes, a loss as
/// different prizes. A pool too small to fill the card shows some of its other prizes again,
/// but never the winning one a third time.
Payouts::PayoutList SelectScratcherPayouts(const PlayMysteryBoxResult& result, int selectAmount);

// A play's prize held back from the counters on screen until its reveal, and given back after:
// each descriptor of the list in order, as the rewards' own list operations do.
using Rewards::AddToDisplayValue;
using Rewards::RemoveFromDisplayValue;

}  // namespace Tarnix::MysteryBox::ScratcherMysteryBoxExtensions
