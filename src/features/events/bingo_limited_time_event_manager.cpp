#include "features/events/bingo_limited_time_event_manager.h"

#include "game/data/events/schedule_events.h"

namespace Tarnix::Game::BingoEvents {

void BingoLimitedTimeEventManager::PresentDialogForEvent(
    const Ref<LimitedTimeEvents::ILimitedTimeEvent>&, EventNoticeType, bool) {
  // TODO(events): the event's dialog. Without one it is closed at once.
  Tarnix::Events::EventManager::Broadcast(Events::AppLimitedTimeDialogClosedEvent{});
}

}  // namespace Tarnix::Game::BingoEvents
