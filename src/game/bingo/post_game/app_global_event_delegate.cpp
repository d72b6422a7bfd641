#include "game/bingo/post_game/app_global_event_delegate.h"

#include <algorithm>

#include "base/numbers.h"
#include "features/events/manager/bingo_limited_time_event_manager.h"
#include "game/bingo/post_game/post_game_state.h"
#include "game/bingo/round/bingo_game.h"
#include "game_data/limited_time_events/limited_time_event_manager.h"

namespace Tarnix::Game::BingoEvents::GlobalEvents {

using Bingo::BingoGame;
using Bingo::BingoGameResult;
using Bingo::IBingoGame;
using Bingo::PostGameStateMachineBehaviour;
using LimitedTimeEvents::GlobalEvents::GlobalEventManager;

AppGlobalEventDelegate::AppGlobalEventDelegate() {
  _subscriptions += BingoGame::GameStartedEvent().Subscribe(
      BindWeak(this, &AppGlobalEventDelegate::HandleGameStartedEvent));
  _subscriptions += PostGameStateMachineBehaviour::GameEndedWithScore().Subscribe(
      BindWeak(this, &AppGlobalEventDelegate::HandleGameEndedWithScore));
  _subscriptions += BingoLimitedTimeEventManager::OnLimitedTimeEventEnded().Subscribe(
      BindWeak(this, &AppGlobalEventDelegate::HandleOnLimitedTimeEventEnded));
}

void AppGlobalEventDelegate::Dispose() {
  _subscriptions.Clear();
}

Ref<LimitedTimeEvents::ILimitedTimeEvent> AppGlobalEventDelegate::CurrentEvent() const {
  return LimitedTimeEvents::LimitedTimeEventManagerLocator::GetManager()
      ->ActiveEventUserCanParticipateInForFilter(GlobalEventManager::Instance());
}

bool AppGlobalEventDelegate::IsCurrentEventGlobal() const {
  const auto event = CurrentEvent();
  return event && event->IsGlobalEvent();
}

int AppGlobalEventDelegate::GetGlobalEventMultiplierForTier(int tier) {
  const auto event = CurrentEvent();
  if (!event || !event->IsGlobalEvent()) return 1;
  const auto tiers = event->GlobalEventData()->PointMultiplierTiers();
  if (tiers.empty()) return 1;
  const int multiplier = tier >= 0 && tier < static_cast<int>(tiers.size())
                             ? tiers[static_cast<size_t>(tier)]
                             : tiers.back();
  // A multiplier of none or below counts a round once, as the server bounds its points: it never
  // takes a round's points away, nor makes them nothing.
  return std::max(multiplier, 1);
}

void AppGlobalEventDelegate::GainGlobalEventPoints() {
  const auto event = CurrentEvent();
  // The multiplier and the points come from the event's data and the round: their product and
  // the game's sum stop at an int's ends, never turning a score round into a loss.
  if (event && event->IsGlobalEvent() && !event->IsExpiredEvent())
    _pointsEarnedInGame = SaturateToInt(SaturatingAdd(
        _pointsEarnedInGame, SaturatingMultiply(_pointsEarnedInMatch, _pointsMultiplier)));
  ResetMatch();
}

bool AppGlobalEventDelegate::TryUpdatePointsMultiplier(int newMultiplier) {
  if (_pointsMultiplier >= newMultiplier) return false;
  _pointsMultiplier = newMultiplier;
  return true;
}

void AppGlobalEventDelegate::ShowGlobalEventDialog(int eventId) {
  const auto event =
      LimitedTimeEvents::LimitedTimeEventManagerLocator::GetManager()->EventWithId(eventId);
  if (!event || event->IsExpiredEvent() || !event->IsGlobalEvent()) return;
  // The kind would choose the event's screen, but this game has none for a global event: opening
  // one shows nothing.
  [[maybe_unused]] const auto kind = event->GlobalEventData()->EventType();
}

void AppGlobalEventDelegate::Reset() {
  _pointsEarnedInGame = 0;
  ResetMatch();
}

void AppGlobalEventDelegate::ResetMatch() {
  _pointsEarnedInMatch = 0;
  _pointsMultiplier = GetGlobalEventMultiplierForTier(0);
}

// Whatever event is current: the points are the round's own, and a round begun outside a global
// event that comes within reach by its end would otherwise take the last round's points again.
void AppGlobalEventDelegate::HandleGameStartedEvent(const Ref<IBingoGame>&) {
  Reset();
}

void AppGlobalEventDelegate::HandleGameEndedWithScore(const Ref<BingoGameResult>&, int score) {
  if (!IsCurrentEventGlobal()) return;
  _pointsEarnedInMatch = score;
  GainGlobalEventPoints();
}

void AppGlobalEventDelegate::HandleOnLimitedTimeEventEnded(int eventId) {
  const auto event =
      LimitedTimeEvents::LimitedTimeEventManagerLocator::GetManager()->EventWithId(eventId);
  if (event && event->IsGlobalEvent()) Reset();
}

}  // namespace Tarnix::Game::BingoEvents::GlobalEvents
