#include "core/events/qz_event.h"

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
  _isInvoking = true;
  bool sawInvalid = false;
  try {
    for (const AnyHandler& handler : _handlerSet) {
      if (handler.IsCallable()) {
        call(handler);
      } else {
        sawInvalid = true;
      }
    }
  } catch (...) {
    // A handler that throws ends the raise, which still ends for what changed during it: a
    // removal left waiting would be heard at the next raise, and until one came, would hold its
    // handler and whatever that holds.
    ApplyPendingChanges(sawInvalid);
    _isInvoking = false;
    throw;
  }
  ApplyPendingChanges(sawInvalid);
  _isInvoking = false;
}

void QzEventBase::ApplyPendingChanges(bool sawInvalid) {
  if (sawInvalid) {
    for (const AnyHandler& handler : _handlerSet) _pendingAddHandlers.Add(handler);
    _handlerSet.Clear();
  }
  for (const AnyHandler& handler : _pendingAddHandlers) {
    if (handler.IsCallable()) _handlerSet.Add(handler);
  }
  _pendingAddHandlers.Clear();
  for (const AnyHandler& handler : _pendingDeleteHandlers) _handlerSet.Remove(handler);
  _pendingDeleteHandlers.Clear();
}

}  // namespace Tarnix::Core
