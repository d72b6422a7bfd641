#pragma once

#include "features/economy/mystery_boxes/mystery_box_manager.h"

namespace Tarnix::MysteryBox::ScratcherMysteryBoxExtensions {

/// A prize worth something: its quantities and currency amounts add up to more than nothing.
bool HasReward(const Ref<Payouts::IPayout>& payout);
bool IsValidWinningPayout(const Ref<Payouts::IPayout>& payout);

/// The payouts shown in the cells, in cell order: a win twice among other prizes, a loss as
/// different prizes. A pool too small to fill the card shows some of its other prizes again,
/// but never the winning one a third time.
Payouts::PayoutList SelectScratcherPayouts(const PlayMysteryBoxResult& result, int selectAmount);

}  // namespace Tarnix::MysteryBox::ScratcherMysteryBoxExtensions
