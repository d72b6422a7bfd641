#pragma once

#include "core/collections/count_map.h"
#include "core/random/random_providers.h"
#include "features/economy/chests/mystery_chest_payout.h"
#include "game_data/limited_time_events/limited_time_event.h"

namespace Tarnix::Game::BingoEvents {

/// Adds to a round's chests the letters and puzzle pieces that the player's current event tasks
/// still need: each chest rolls once per event against the task's drop rate, never drops what the
/// task no longer needs, and stops at the event's cap per round times the round's multiplier. One
/// lives for one round's chests, and counts across all of them. Each chest's roll and pick for an
/// event come from the chest's own seed for that event, which the server repeats.
class BingoEventsMysteryChestPayoutModifier final
    : public MysteryChest::IMysteryChestPayoutModifier {
 public:
  /// Without a random source, each chest draws from its own seed; a source given draws for every
  /// chest instead.
  BingoEventsMysteryChestPayoutModifier(Ref<Core::IRandomProvider> dropRateRandomProvider,
                                        int maxChestPayoutMultiplier);

  MysteryChest::ChestPayoutRewards ModifyPayoutsBeforeApply(
      int chestsOpened, const MysteryChest::ChestPayoutRewards& payoutList,
      const Core::ChestDraws::RoundChests& round, int firstChest) override;
  /// The event's current task is a bingo-event task that still needs something.
  static bool CanModifyPayoutsBeforeApply(const Ref<LimitedTimeEvents::ILimitedTimeEvent>& e);

 private:
  Ref<Core::IRandomProvider> _dropRateRandomProvider;
  int _maxChestPayoutMultiplier;
  Core::CountMap<int> _payoutsEarnedSoFarByEventId;
};

}  // namespace Tarnix::Game::BingoEvents
