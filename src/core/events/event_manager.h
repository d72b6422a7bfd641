#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/object.h"
#include "base/static.h"
#include "base/subscription.h"
#include "base/type_name.h"
#include "core/events/qz_event.h"

namespace Tarnix::Events {

/// What a listener has attached: each kind of event on the bus once, and whatever other
/// subscriptions it keeps with them. It lets go of all of them when it is cleared or goes, so that
/// a listener never pairs an attach with a detach by hand.
class AttachedEvents {
 public:
  AttachedEvents() = default;
  AttachedEvents(const AttachedEvents&) = delete;
  AttachedEvents& operator=(const AttachedEvents&) = delete;
  ~AttachedEvents() { Clear(); }

  /// Keeps another subscription that ends with the listener's events.
  void operator+=(Subscription subscription) {
    _held.emplace_back(std::nullopt, std::move(subscription));
  }
  /// Ends them all, newest first.
  void Clear() {
    // Moved out first: an ending may run code that attaches again.
    auto held = std::move(_held);
    _held.clear();
    while (!held.empty()) held.pop_back();
  }
  bool Empty() const { return _held.empty(); }

 private:
  friend class IEventListenerBase;
  friend class EventManager;

  /// The stretch that the last `ListenWhileHeld` began: an older one's end lets go of nothing.
  unsigned _stretch = 0;
  SubscriptionSource _life;

  /// A channel of the bus, by its key and whether that key is a self-naming event's; none for a
  /// subscription of another kind.
  using Channel = std::optional<std::pair<std::string, bool>>;

  /// The one subscription of a channel: a new one takes the old one's place.
  void Keep(Channel channel, Subscription subscription) {
    for (auto& [heldChannel, held] : _held) {
      if (heldChannel != channel) continue;
      held = std::move(subscription);
      return;
    }
    _held.emplace_back(std::move(channel), std::move(subscription));
  }

  /// Ends the subscription of a channel, if there is one.
  void Drop(const Channel& channel) {
    for (auto held = _held.begin(); held != _held.end(); ++held) {
      if (held->first != channel) continue;
      // Taken out first: the ending may run code that attaches again.
      Subscription ending = std::move(held->second);
      _held.erase(held);
      return;
    }
  }

  std::vector<std::pair<Channel, Subscription>> _held;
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

template <class T = IEvent>
class IEventListener;

/// Anything that listens on the game-event bus. When these are called is its own business; a
/// listener attaches in `AttachToEvents` with `Listen`, and lets go by itself when it goes.
///
///     void AttachToEvents() override { Listen<BingoCalledEvent, PlayerBingoCalledEvent>(this); }
class IEventListenerBase : public virtual Object {
 public:
  virtual void AttachToEvents() = 0;
  /// Lets go of all that `AttachToEvents` attached, for a listener that stops before it goes.
  virtual void DetachFromEvents() { _attachedEvents.Clear(); }

 protected:
  /// Lets go of what is attached, attaches afresh (`AttachToEvents`) and holds it for as long as
  /// the subscription is held: for a listener that listens for a stretch of its life (a state, a
  /// showing of its view, until it is disposed), kept with the rest of what that stretch holds.
  /// Replacing the subscription with a new one keeps the new stretch.
  ///
  ///     _stateEvents += ListenWhileHeld();
  Subscription ListenWhileHeld();

  /// Attaches this listener to the events of each type named, until `DetachFromEvents` or its end.
  /// A type already attached stays attached once.
  template <class... T, class Self>
  void Listen(Self* self) {
    (AttachOne<T>(self), ...);
  }
  /// The same for the self-naming events of that one's name.
  void Listen(const IEvent& eventType, IEventListener<>* self);

  /// What this listener holds attached; `+=` adds another subscription that ends with the rest.
  AttachedEvents _attachedEvents;

 private:
  friend class EventManager;

  template <class T>
  void AttachOne(IEventListener<T>* self);
};

/// Derive from it once for each kind of event; `IEventListener<>` hears the self-naming events.
template <class T>
class IEventListener : public virtual IEventListenerBase {
 public:
  virtual void OnEventReceived(const T& eventReceived) = 0;
};

/// Base of a self-naming event whose channel is its class name.
template <class T>
class QuestEventBase : public IEvent {
 public:
  std::string GetEventIdentifier() const override { return TypeName<T>(); }

  /// One instance however many threads ask at once. It is looked for under the lock only: a look
  /// before it, without it, would read the instance while another thread writes it.
  static Ref<T> GetSharedEvent() {
    const std::lock_guard lock(_lock);
    if (!*_sharedEvent) *_sharedEvent = New<T>();
    return *_sharedEvent;
  }

 private:
  static inline std::mutex _lock;
  static inline Static<Ref<T>> _sharedEvent;
};

/// The bus on which gameplay announces what happened without knowing who cares. Delivery is
/// immediate and follows the rules of `QzEvent`. An event reaches the listeners of exactly the type
/// that it is broadcast as, not those of its bases.
///
/// What `AttachListener` attaches the bus holds as a subscription of its own, one for each channel
/// and listener, until `DetachListener` ends it; attaching again keeps one. `DetachListener` also
/// ends what the listener holds attached of that channel itself (`Listen`), so that afterwards it
/// hears none of it, however it was attached. A listener that is destroyed while attached is never
/// called again, and the bus lets go of it on its next attach.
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
    Detach(KeyOf<T>(), false, listener);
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
  friend class IEventListenerBase;

  template <class T>
  using Channel = Core::QzEvent<const T&>;

  template <class T>
  static const std::string& KeyOf() {
    static const std::string key = TypeName<T>();
    return key;
  }

  template <class T>
  static void Attach(const std::string& key, const Ref<IEventListener<T>>& listener) {
    Subscription subscription = Subscribe<T>(key, listener);
    Hold(key, Weak<Object>(listener), std::move(subscription));
  }

  /// As `Attach`, until the subscription goes. The channel holds the listener weakly: a listener
  /// lives as long as its owners hold it, never because it listens, and what it holds attached
  /// ends with it.
  template <class T>
  static Subscription Subscribe(const std::string& key, const Ref<IEventListener<T>>& listener) {
    if (!Find(key)) Add(key, std::make_unique<Channel<T>>());
    return ChannelAt<T>(key).Subscribe(BindWeak(listener, &IEventListener<T>::OnEventReceived));
  }

  template <class T>
  static void Detach(const std::string& key, bool named, const Ref<IEventListener<T>>& listener) {
    if (!listener || !Find(key)) return;
    ChannelAt<T>(key);  // a listener of another kind of event is refused, as on attaching
    LetGo(key, listener.Identity());
    static_cast<IEventListenerBase&>(*listener)._attachedEvents.Drop(std::pair(key, named));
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
  /// Keeps the subscription of a listener to a channel, in place of any it had.
  static void Hold(const std::string& key, Weak<Object> listener, Subscription subscription);
  /// Ends the subscription that the bus holds of a listener to a channel, if any.
  static void LetGo(const std::string& key, const Detail::Cell* listener);
  [[noreturn]] static void ThrowWrongListener(const std::string& key);
  [[noreturn]] static void ThrowWrongBroadcast(const std::string& key);
};

template <class T>
void IEventListenerBase::AttachOne(IEventListener<T>* self) {
  const std::string& key = EventManager::KeyOf<T>();
  _attachedEvents.Keep(std::pair(key, false), EventManager::Subscribe<T>(key, self));
}

inline Subscription IEventListenerBase::ListenWhileHeld() {
  _attachedEvents.Clear();
  const unsigned stretch = ++_attachedEvents._stretch;
  AttachToEvents();
  return Subscription(_attachedEvents._life.Life(), [this, stretch] {
    if (_attachedEvents._stretch == stretch) _attachedEvents.Clear();
  });
}

inline void IEventListenerBase::Listen(const IEvent& eventType, IEventListener<>* self) {
  std::string key = eventType.GetEventIdentifier();
  Subscription subscription = EventManager::Subscribe<IEvent>(key, self);
  _attachedEvents.Keep(std::pair(std::move(key), true), std::move(subscription));
}

}  // namespace Tarnix::Events
