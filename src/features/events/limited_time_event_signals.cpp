/*
 * Keeps one event object per signal in a function-local static and returns it by reference, so
 * that those who raise a signal and those who listen to it share the same object.
 */
#include "features/events/limited_time_event_signals.h"

#include "base/static.h"

namespace Tarnix::Game::BingoEvents {

Core::QzEvent<>& LimitedTimeEventSignals::OnLimitedTimeEventsChanged() {
  static Static<Core::QzEvent<>> event;
  return *event;
}

Core::QzEvent<int>& LimitedTimeEventSignals::OnLimitedTimeEventEnded() {
  static Static<Core::QzEvent<int>> event;
  return *event;
}

LimitedTimeEventSignals::BingoEventStateUpdatedCallback&
LimitedTimeEventSignals::OnLimitedTimeEventUpdated() {
  static Static<BingoEventStateUpdatedCallback> event;
  return *event;
}

}  // namespace Tarnix::Game::BingoEvents
