#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "base/object.h"
#include "base/static.h"
#include "base/type_name.h"
#include "core/events/qz_event.h"

namespace Tarnix::Events {

/// Anything that listens on the game-event bus. When these are called is its own business.
class IEventListenerBase : public virtual Object {
 public:
  virtual void AttachToEvents() = 0;
  virtual void DetachFromEvents() = 0;
};

/// An event that names its own channel on the bus.
class IEvent : public virtual Object {
 public:
  virtual std::string GetEventIdentifier() const = 0;
};

class IEventType : public virtual Object {
 public:
  virtual std::string GetEventIdentifier() const = 0;
};

/// Derive from it once for each kind of event; `IEventListener<>` hears the self-naming events.
template <class T = IEvent>
class IEventListener : public virtual IEventListenerBase {
 public:
  virtual void OnEventReceived(const T& eventReceived) = 0;
};

/// Base of a self-naming event whose channel is its class name.
template <class T>
class QuestEventBase : public IEvent {
 public:
  std::string GetEventIdentifier() const override { return TypeName<T>(); }

  static Ref<T> GetSharedEvent() {
    if (!*_sharedEvent) *_sharedEvent = New<T>();
    return *_sharedEvent;
  }

 private:
  static inline Static<Ref<T>> _sharedEvent;
};

/// The bus on which gameplay announces what happened without knowing who cares. Delivery is
/// immediate and follows the rules of `QzEvent`. An event reaches the listeners of exactly the type
/// that it is broadcast as, not those of its bases.
///
///     EventManager::AttachListener<GainItemEvent>(this);
///     EventManager::Broadcast(GainItemEvent(itemId, 2));
class EventManager {
 public:
  template <class T>
  static void AttachListener(std::type_identity_t<Ref<IEventListener<T>>> listener) {
    Attach(KeyOf<T>(), listener);
  }

  template <class T>
  static void DetachListener(std::type_identity_t<Ref<IEventListener<T>>> listener) {
    Detach(KeyOf<T>(), listener);
  }

  template <class T>
  static void Broadcast(const T& eventSent) {
    Raise(KeyOf<T>(), eventSent);
  }

  template <class T>
  static void Broadcast(const Ref<T>& eventSent) {
    Broadcast(*eventSent);
  }

  static void AttachListenerToEvent(const IEvent& eventType, const Ref<IEventListener<>>& listener);
  static void DetachListenerForEvent(const IEvent& eventType,
                                     const Ref<IEventListener<>>& listener);
  static void BroadcastEvent(const IEvent& eventSent);

 private:
  template <class T>
  using Channel = Core::QzEvent<const T&>;

  template <class T>
  static const std::string& KeyOf() {
    static const std::string key = TypeName<T>();
    return key;
  }

  template <class T>
  static void Attach(const std::string& key, const Ref<IEventListener<T>>& listener) {
    if (!Find(key)) Add(key, std::make_unique<Channel<T>>());
    ChannelAt<T>(key) += Bind(listener, &IEventListener<T>::OnEventReceived);
  }

  template <class T>
  static void Detach(const std::string& key, const Ref<IEventListener<T>>& listener) {
    if (!listener || !Find(key)) return;
    ChannelAt<T>(key) -= Bind(listener, &IEventListener<T>::OnEventReceived);
  }

  template <class T>
  static void Raise(const std::string& key, const T& eventSent) {
    Core::QzEventBase* entry = Find(key);
    if (!entry) return;
    auto* channel = dynamic_cast<Channel<T>*>(entry);
    if (!channel) ThrowWrongBroadcast(key);
    channel->Invoke(eventSent);
  }

  template <class T>
  static Channel<T>& ChannelAt(const std::string& key) {
    auto* channel = dynamic_cast<Channel<T>*>(Find(key));
    if (!channel) ThrowWrongListener(key);
    return *channel;
  }

  static Core::QzEventBase* Find(const std::string& key);
  static void Add(const std::string& key, std::unique_ptr<Core::QzEventBase> channel);
  [[noreturn]] static void ThrowWrongListener(const std::string& key);
  [[noreturn]] static void ThrowWrongBroadcast(const std::string& key);
};

}  // namespace Tarnix::Events
