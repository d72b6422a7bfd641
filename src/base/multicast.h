#pragma once

#include <exception>
#include <memory>
#include <vector>

#include "base/delegate.h"
#include "base/subscription.h"

namespace Tarnix {

template <class Signature>
class Multicast;

namespace Detail {
/// Logs what a handler of a raise threw, naming the handler's target where it has one.
void LogHandlerError(const std::exception& error, const DelegateBase& handler);
}  // namespace Detail

/// The plain multicast callback. Handlers run in subscription order, as often as they were added.
/// A raise works on the list as it was when the raise began. A handler that throws is logged and
/// the others still run, so whoever raised goes on to its next step: a listener's fault is the
/// listener's, never the raiser's.
template <class... Args>
class Multicast<void(Args...)> {
 public:
  using Handler = Delegate<void(Args...)>;

  Multicast() = default;
  /// A copy has the same handlers, and none of the original's subscriptions.
  Multicast(const Multicast& other) : _handlers(other._handlers), _keepsNone(other._keepsNone) {}
  /// A move takes the subscriptions along with the handlers.
  Multicast(Multicast&& other) noexcept
      : _handlers(std::move(other._handlers)),
        _life(std::move(other._life)),
        _keepsNone(other._keepsNone) {
    if (_life) _life->event = this;
  }
  Multicast& operator=(const Multicast& other) {
    if (this == &other) return *this;
    _handlers = other._handlers;
    _life.reset();
    _keepsNone = other._keepsNone;
    return *this;
  }
  Multicast& operator=(Multicast&& other) noexcept {
    if (this == &other) return *this;
    _handlers = std::move(other._handlers);
    _life = std::move(other._life);
    _keepsNone = other._keepsNone;
    if (_life) _life->event = this;
    return *this;
  }

  /// From now on it keeps no handler: what `+=` or `Subscribe` gives it is dropped at once, so it
  /// holds no subscriber alive and is heard by none. For the events of a null object, which stands
  /// in for something that would raise them and is shared by everyone who finds nothing.
  void KeepNoHandlers() {
    _keepsNone = true;
    _handlers.reset();
  }
  bool KeepsNoHandlers() const { return _keepsNone; }

  void operator+=(Handler handler) {
    if (!handler || _keepsNone) return;
    List& handlers = Edit();
    std::erase_if(handlers, [](const Handler& old) { return !old.IsCallable(); });
    handlers.push_back(std::move(handler));
  }

  /// Adds the handler until the returned subscription goes.
  Subscription Subscribe(Handler handler) {
    if (!handler || _keepsNone) return {};
    if (!_life) _life = std::make_shared<Life>(this);
    Detail::DelegateKey key(handler);
    *this += std::move(handler);
    return Subscription(
        _life, [life = _life.get(), key = std::move(key)] { life->event->Remove(key.Find()); });
  }

  /// Removes the latest subscription of the handler, if there is one.
  void operator-=(const Handler& handler) { Remove(handler); }

  void operator()(Args... args) const {
    if (!_handlers) return;
    const auto handlers = _handlers;
    for (const Handler& handler : *handlers) {
      try {
        handler(args...);
      } catch (const std::exception& error) {
        Detail::LogHandlerError(error, handler);
      }
    }
  }

  /// A raise in which a handler that throws is reported to `onThrow`, in the raiser's own words,
  /// and the others still run.
  template <class OnThrow>
  void RaiseEach(OnThrow&& onThrow, Args... args) const {
    if (!_handlers) return;
    const auto handlers = _handlers;
    for (const Handler& handler : *handlers) {
      try {
        handler(args...);
      } catch (const std::exception& error) {
        onThrow(error);
      }
    }
  }

  void Clear() { _handlers.reset(); }
  size_t Size() const { return _handlers ? _handlers->size() : 0; }
  explicit operator bool() const { return Size() != 0; }

 private:
  using List = std::vector<Handler>;

  /// Where the subscriptions find the event, wherever a move has put it.
  struct Life {
    explicit Life(Multicast* event) : event(event) {}
    Multicast* event;
  };

  void Remove(const Detail::DelegateBase& handler) {
    if (!handler) return;
    for (size_t i = Size(); i-- > 0;) {
      if (!(static_cast<const Detail::DelegateBase&>((*_handlers)[i]) == handler)) continue;
      List& handlers = Edit();
      handlers.erase(handlers.begin() + i);
      return;
    }
  }

  /// The list, copied first if a raise or another multicast shares it.
  List& Edit() {
    if (_handlers.use_count() != 1) {
      _handlers = std::shared_ptr<List>(_handlers ? new List(*_handlers) : new List);
    }
    return *_handlers;
  }

  std::shared_ptr<List> _handlers;
  std::shared_ptr<Life> _life;
  bool _keepsNone = false;
};

}  // namespace Tarnix
