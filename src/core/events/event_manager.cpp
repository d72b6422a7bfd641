/*
 * Keeps the bus's two tables, the channels by key and the subscriptions held for attached
 * listeners, on behalf of the header's templates. An attach finds or adds the channel, subscribes
 * to it, then passes the subscription to `Hold`; a detach ends it through `LetGo`.
 */
#include "core/events/event_manager.h"

#include <unordered_map>
#include <vector>

#include "base/errors.h"

namespace Tarnix::Events {
namespace {

// Each event has its own allocation, so a handler that adds a channel during a raise may rehash
// the table without moving the event being raised.
Static<std::unordered_map<std::string, std::unique_ptr<Core::QzEventBase>>> channels;

// What `AttachListener` attached: by channel and listener, each once.
struct Attached {
  std::string key;
  Weak<Object> listener;
  Subscription subscription;
};
Static<std::vector<Attached>> attached;

}  // namespace

void EventManager::AttachListenerToEvent(const IEvent& eventType,
                                         const Ref<IEventListener<>>& listener) {
  Attach(eventType.GetEventIdentifier(), listener);
}

void EventManager::DetachListenerForEvent(const IEvent& eventType,
                                          const Ref<IEventListener<>>& listener) {
  // True matches the mark under which `Listen(eventType)` keeps its subscription; with false,
  // `Drop` would pass over it.
  Detach(eventType.GetEventIdentifier(), true, listener);
}

void EventManager::BroadcastEvent(const IEvent& eventSent) {
  // Raised as `IEvent` whatever its class, so a key whose channel carries another type throws.
  Raise(eventSent.GetEventIdentifier(), eventSent);
}

Core::QzEventBase* EventManager::Find(const std::string& key) {
  const auto entry = channels->find(key);
  return entry == channels->end() ? nullptr : entry->second.get();
}

void EventManager::Add(const std::string& key, std::unique_ptr<Core::QzEventBase> channel) {
  channels->emplace(key, std::move(channel));
}

void EventManager::Hold(const std::string& key, Weak<Object> listener, Subscription subscription) {
  // Taken out before they end, since an ending may run code that attaches again: the old
  // subscription of this listener, and those of listeners that have been destroyed since.
  std::vector<Attached> ended;
  std::vector<Attached> kept;
  for (Attached& entry : *attached) {
    const bool same = entry.key == key && entry.listener == listener;
    (same || !entry.listener ? ended : kept).push_back(std::move(entry));
  }
  // The new subscription already counts, so on re-attaching the handler's count goes 1, 2, 1 and
  // it keeps its place.
  kept.push_back({key, std::move(listener), std::move(subscription)});
  *attached = std::move(kept);
}

void EventManager::LetGo(const std::string& key, const Detail::Cell* listener) {
  std::vector<Attached> ended;
  std::vector<Attached> kept;
  for (Attached& entry : *attached) {
    const bool same = entry.key == key && entry.listener.Identity() == listener;
    (same ? ended : kept).push_back(std::move(entry));
  }
  *attached = std::move(kept);
}

// The first listener on a key fixes its channel's event type.
void EventManager::ThrowWrongListener(const std::string& key) {
  throw InvalidCastError("The listeners of \"" + key + "\" take another kind of event.");
}

void EventManager::ThrowWrongBroadcast(const std::string& key) {
  throw InvalidOperationError("Broadcasting message \"" + key +
                              "\" but listeners have a different signature than the broadcaster.");
}

}  // namespace Tarnix::Events
