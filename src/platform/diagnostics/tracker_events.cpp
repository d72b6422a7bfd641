/*
 * Wraps a key and a value in a change event and passes it to the queue last served, or throws
 * while there is none.
 */
#include "platform/diagnostics/tracker_events.h"

#include "base/errors.h"
#include "protocol/messages/change_events/tracking_events.gen.h"

namespace Tarnix::Core {
namespace {

// Made on the first call, so a constant in another file can serve its queue during static
// initialisation, whatever the order.
TrackerEvents::Queue& Current() {
  static TrackerEvents::Queue queue;
  return queue;
}

}  // namespace

void QueueTrackerEvent(std::string key, std::string value) {
  if (!Current()) throw InvalidOperationError("No change-event queue carries the tracker's events");
  const auto event = New<TrackerChangeEventMessage>();
  event->key = std::move(key);
  event->value = std::move(value);
  Current()(event);
}

TrackerEvents::Served::Served(Queue queue) {
  Current() = std::move(queue);
}

}  // namespace Tarnix::Core
