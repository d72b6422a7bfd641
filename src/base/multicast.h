#pragma once

#include <memory>
#include <vector>

#include "base/delegate.h"
#include "base/subscription.h"

namespace Tarnix {

template <class Signature>
class Multicast;

/// The plain multicast callback. Handlers run in subscription order, as often as they were added.
/// A raise works on the list as it was when the raise began.
template <class... Args>
class Multicast<void(Args...)> {
 public:
  using Handler = Delegate<void(Args...)>;

  void operator+=(Handler handler) {
    if (!handler) return;
    List& handlers = Edit();
    std::erase_if(handlers, [](const Handler& old) { return !old.IsCallable(); });
    handlers.push_back(std::move(handler));
  }

  /// Adds the handler until the returned subscription goes.
  Subscription Subscribe(Handler handler) {
    if (!handler) return {};
    *this += handler;
    return Subscription(_source.Life(), [this, handler = std::move(handler)] { *this -= handler; });
  }

  /// Removes the latest subscription of the handler, if there is one.
  void operator-=(const Handler& handler) {
    for (size_t i = Size(); i-- > 0;) {
      if ((*_handlers)[i] != handler) continue;
      List& handlers = Edit();
      handlers.erase(handlers.begin() + i);
      return;
    }
  }

  void operator()(Args... args) const {
    if (!_handlers) return;
    const auto handlers = _handlers;
    for (const Handler& handler : *handlers) handler(args...);
  }

  void Clear() { _handlers.reset(); }
  size_t Size() const { return _handlers ? _handlers->size() : 0; }
  explicit operator bool() const { return Size() != 0; }

 private:
  using List = std::vector<Handler>;

  /// The list, copied first if a raise or another multicast shares it.
  List& Edit() {
    if (_handlers.use_count() != 1) {
      _handlers = std::shared_ptr<List>(_handlers ? new List(*_handlers) : new List);
    }
    return *_handlers;
  }

  std::shared_ptr<List> _handlers;
  SubscriptionSource _source;
};

}  // namespace Tarnix
