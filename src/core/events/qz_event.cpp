#include "core/events/qz_event.h"

#include <utility>

#include "base/listeners.h"
#include "base/multicast.h"
#include "core/events/action_extensions.h"

namespace Tarnix::Core {

QzEventBase::QzEventBase() = default;
QzEventBase::~QzEventBase() = default;

void QzEventBase::Add(AnyHandler handler) {
  if (!_isInvoking) {
    _handlerSet.Add(std::move(handler));
    return;
  }
  _pendingDeleteHandlers.Remove(handler);
  _pendingAddHandlers.Add(std::move(handler));
}

void QzEventBase::Remove(const AnyHandler& handler) {
  if (!_isInvoking) {
    _handlerSet.Remove(handler);
    return;
  }
  _pendingAddHandlers.Remove(handler);
  _pendingDeleteHandlers.Add(handler);
}

Subscription QzEventBase::Subscribe(AnyHandler handler) {
  if (!handler) return {};
  Detail::DelegateKey key(handler);
  ++_subscriptionCounts[key.Find()];
  Add(std::move(handler));
  return Subscription(_source.Life(), [this, key = std::move(key)] { Unsubscribe(key); });
}

void QzEventBase::Unsubscribe(const Detail::DelegateKey& key) {
  const AnyHandler handler = key.Find();
  if (!handler) return;
  int* count = _subscriptionCounts.Find(handler);
  if (count && --*count > 0) return;
  _subscriptionCounts.Remove(handler);
  Remove(handler);
}

void QzEventBase::Raise(FunctionRef<void(const AnyHandler&)> call) {
  const bool outermost = !std::exchange(_isInvoking, true);
  try {
    // A handler's error is its own: it is logged, and the rest still hear.
    TellEach(_handlerSet, [&](const AnyHandler& handler) {
      if (!ActionExtensions::IsInvalid(handler)) {
        call(handler);
      } else {
        _sawInvalid = true;
      }
    });
  } catch (...) {
    // Anything else that a handler throws ends the raise, which still ends for what changed during
    // it: a removal left waiting would be heard at the next raise, and until one came, would hold
    // its handler and whatever that holds.
    EndRaise(outermost);
    throw;
  }
  EndRaise(outermost);
}

void QzEventBase::EndRaise(bool outermost) {
  // A raise within a raise leaves the changes to the outer one, which still walks the handlers
  // in their places: applied now, they would move the handlers under it, so that it skipped one
  // or called one added after it began.
  if (!outermost) return;
  ApplyPendingChanges();
  _isInvoking = false;
}

void QzEventBase::ApplyPendingChanges() {
  if (std::exchange(_sawInvalid, false)) {
    for (const AnyHandler& handler : _handlerSet) _pendingAddHandlers.Add(handler);
    _handlerSet.Clear();
  }
  for (const AnyHandler& handler : _pendingAddHandlers) {
    if (!ActionExtensions::IsInvalid(handler)) _handlerSet.Add(handler);
  }
  _pendingAddHandlers.Clear();
  for (const AnyHandler& handler : _pendingDeleteHandlers) _handlerSet.Remove(handler);
  _pendingDeleteHandlers.Clear();
}

}  // namespace Tarnix::Core
