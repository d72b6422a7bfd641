#include "platform/diagnostics/tracker_events.h"

#include "client/change_events/change_events.h"
#include "protocol/messages/change_events/tracking_events.gen.h"

namespace Tarnix::Core {

void QueueTrackerEvent(std::string key, std::string value) {
  const auto event = New<TrackerChangeEventMessage>();
  event->key = std::move(key);
  event->value = std::move(value);
  QueueEvent(event);
}

}  // namespace Tarnix::Core
