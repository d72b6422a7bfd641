#pragma once

#include "engine/input/event_trigger.h"

/// The listeners that code adds to an event trigger. An empty trigger or callback is ignored.
namespace Tarnix::Core::EventTriggerExtensions {

/// A kind of event, such as `&EventTrigger::onDrag`.
using EventType = EventTrigger::Event EventTrigger::*;
using Callback = EventTrigger::Event::Handler;

inline void AddListenerForType(const Ref<EventTrigger>& trigger, EventType type,
                               Callback callback) {
  if (trigger) (*trigger).*type += std::move(callback);
}

inline void RemoveListenerForType(const Ref<EventTrigger>& trigger, EventType type,
                                  const Callback& callback) {
  if (trigger) (*trigger).*type -= callback;
}

inline void RemoveAllListenersForType(const Ref<EventTrigger>& trigger, EventType type) {
  if (trigger) ((*trigger).*type).RemoveAllListeners();
}

inline void RemoveAllListeners(const Ref<EventTrigger>& trigger) {
  for (const EventType type :
       {&EventTrigger::onEnter, &EventTrigger::onExit, &EventTrigger::onDown, &EventTrigger::onUp,
        &EventTrigger::onClick, &EventTrigger::onBeginDrag, &EventTrigger::onDrag,
        &EventTrigger::onEndDrag, &EventTrigger::onDrop}) {
    RemoveAllListenersForType(trigger, type);
  }
}

}  // namespace Tarnix::Core::EventTriggerExtensions
