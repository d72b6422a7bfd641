/*
 * Wraps the global part of an event record in a read-only view; a shared null view stands in for
 * an absent record, so callers needn't test for null.
 */
#include "game_data/limited_time_events/global_event.h"

#include "base/static.h"
#include "protocol/messages/live_ops/events/global_event.gen.h"

namespace Tarnix::LimitedTimeEvents::GlobalEvents {

Ref<IGlobalEvent> GlobalEvent::MakeWithMessage(const Ref<GlobalEventMessage>& message) {
  if (!message) return NullGlobalEvent::Instance();
  return New<GlobalEvent>(message);
}

GlobalEventType GlobalEvent::EventType() const {
  // A number that the enum doesn't name comes through unchanged, so readers can meet values beyond
  // the listed kinds.
  return static_cast<GlobalEventType>(_message->globalEventType);
}

std::vector<int32_t> GlobalEvent::PointMultiplierTiers() const {
  return _message->pointMultiplierTiers;
}

Ref<IGlobalEvent> NullGlobalEvent::Instance() {
  static Static<Ref<IGlobalEvent>> instance;
  if (!*instance) *instance = New<NullGlobalEvent>();
  return *instance;
}

}  // namespace Tarnix::LimitedTimeEvents::GlobalEvents
