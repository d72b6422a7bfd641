#pragma once

#include "features/economy/rewards/bingo_event_payout.h"
#include "features/economy/rewards/reward.h"

namespace Tarnix::Game::BingoEvents {

/// A `WordsOfTheWeekReward` or a `MysteryPuzzleReward`, by the type of the payout's task. Empty for
/// another type, and unless the player can take part in the event.
// TODO(events): ask `ActiveEventUserCanParticipateIn`, then `GetTaskAtIndex`. Until then no event
// runs.
inline Ref<Rewards::IReward> MakePayoutReward(const BingoEventPayout& payout) {
  return nullptr;
}

}  // namespace Tarnix::Game::BingoEvents
