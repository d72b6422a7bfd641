#pragma once

#include "core/events/qz_event.h"
#include "game_data/limited_time_events/limited_time_event_manager.h"

namespace Tarnix::Game::BingoEvents {

/// What the game's event manager (manager/bingo_limited_time_event_manager.h) announces, for the
/// events' screens, the tray and the task chains that it opens to hear without including it.
class LimitedTimeEventSignals {
 public:
  // The three start with no handler, where an empty one might be looked for: raised to nobody, an
  // event does nothing.
  /// The sets were rebuilt, or a seen mark changed what the tray lists.
  static Core::QzEvent<>& OnLimitedTimeEventsChanged();
  /// An event's end was noticed: once per event and manager.
  static Core::QzEvent<int>& OnLimitedTimeEventEnded();
  /// Whether the update was forced, and the manager that holds the events.
  using BingoEventStateUpdatedCallback =
      Core::QzEvent<bool, const Ref<LimitedTimeEvents::ILimitedTimeEventManager>&>;

  /// For the event screens; the game's manager never raises it.
  static BingoEventStateUpdatedCallback& OnLimitedTimeEventUpdated();
};

}  // namespace Tarnix::Game::BingoEvents
