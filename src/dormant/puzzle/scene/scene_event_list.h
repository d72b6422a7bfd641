#pragma once

#include <utility>
#include <vector>

#include "base/object.h"
#include "game_data/limited_time_events/limited_time_event.h"

namespace Tarnix::Puzzle {

/// The game's events, and after them one of a scene's own, which a scene hosting a puzzle event
/// puts in the events' factory so that the event's manager finds its event by its id.
class SceneEventList final : public LimitedTimeEvents::ILimitedTimeEventList {
 public:
  SceneEventList(Ref<LimitedTimeEvents::ILimitedTimeEventList> games,
                 Ref<LimitedTimeEvents::ILimitedTimeEvent> own)
      : _games(std::move(games)), _own(std::move(own)) {}

  std::vector<Ref<LimitedTimeEvents::ILimitedTimeEvent>> Events() const override {
    std::vector<Ref<LimitedTimeEvents::ILimitedTimeEvent>> events;
    if (_games) events = _games->Events();
    events.push_back(_own);
    return events;
  }
  Ref<LimitedTimeEvents::ILimitedTimeEvent> GetEventById(int eventId) const override {
    if (eventId == _own->EventId()) return _own;
    return _games ? _games->GetEventById(eventId) : nullptr;
  }

 private:
  Ref<LimitedTimeEvents::ILimitedTimeEventList> _games;
  Ref<LimitedTimeEvents::ILimitedTimeEvent> _own;
};

}  // namespace Tarnix::Puzzle
