/*
 * Holds one delayed check for a bracket and judges the bracket when that check comes due. Start
 * replaces the earlier check; HandleDue only judges and announces, so the owner has to call Start
 * again for a further one.
 */
#include "features/tournaments/flash/bracket_update_timer.h"

#include <algorithm>
#include <utility>

#include "core/time/time_utils.h"
#include "game_data/events/event_bus.h"
#include "game_data/events/schedule_events.h"

namespace Tarnix::Game::Tournament {

void BracketUpdateTimer::Stop() {
  if (const auto timer = std::exchange(_timer, nullptr)) timer->Stop();
  _pendingDelay.reset();
}

void BracketUpdateTimer::Start(const ITournamentRoomData& bracket, float minDelay, float maxDelay,
                               Core::CoroutineHelper::CoroutineHelperFinished onDue) {
  Stop();
  const float remaining = static_cast<float>(bracket.GetTimeRemaining(0));
  // With minDelay 15 and maxDelay 10 the upper bound becomes 15, so std::clamp gets a valid range
  // and 40 seconds left give 15.
  const float delay = std::max(0.0f, std::clamp(remaining, minDelay, std::max(minDelay, maxDelay)));
  _pendingDelay = delay;
  _timer = Core::CoroutineHelper::DoAfterDelay(delay, std::move(onDue));
}

BracketUpdateTimer::Due BracketUpdateTimer::HandleDue(bool manuallyStopped,
                                                      const Ref<ITournamentRoomData>& bracket) {
  if (manuallyStopped) return Due::Nothing;
  _pendingDelay.reset();
  if (!bracket) return Due::Nothing;
  if (Core::TimeUtils::Now() < bracket->EndTime()) return Due::StillOpen;
  Events::EventManager::Broadcast(Events::TournamentExpiredEvent(bracket->GetTournamentId()));
  return Due::Closed;
}

}  // namespace Tarnix::Game::Tournament
