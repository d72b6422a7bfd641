#include "core/events/event_manager.h"

#include <unordered_map>

#include "base/errors.h"

namespace Tarnix::Events {
namespace {

Static<std::unordered_map<std::string, std::unique_ptr<Core::QzEventBase>>> channels;

}  // namespace

void EventManager::AttachListenerToEvent(const IEvent& eventType,
                                         const Ref<IEventListener<>>& listener) {
  Attach(eventType.GetEventIdentifier(), listener);
}

void EventManager::DetachListenerForEvent(const IEvent& eventType,
                                          const Ref<IEventListener<>>& listener) {
  Detach(eventType.GetEventIdentifier(), listener);
}

void EventManager::BroadcastEvent(const IEvent& eventSent) {
  Raise(eventSent.GetEventIdentifier(), eventSent);
}

Core::QzEventBase* EventManager::Find(const std::string& key) {
  const auto entry = channels->find(key);
  return entry == channels->end() ? nullptr : entry->second.get();
}

void EventManager::Add(const std::string& key, std::unique_ptr<Core::QzEventBase> channel) {
  channels->emplace(key, std::move(channel));
}

void EventManager::ThrowWrongListener(const std::string& key) {
  throw InvalidCastError("The listeners of \"" + key + "\" take another kind of event.");
}

void EventManager::ThrowWrongBroadcast(const std::string& key) {
  throw InvalidOperationError("Broadcasting message \"" + key +
                              "\" but listeners have a different signature than the broadcaster.");
}

}  // namespace Tarnix::Events
