#pragma once

#include <exception>

#include "base/delegate.h"
#include "base/function_ref.h"
#include "base/ordered_map.h"
#include "base/subscription.h"

namespace Tarnix::Core {

/// What events of every arity share: the handlers and the rules for changing them during a raise.
/// The three sets and the raising flag belong to each event; they are kept here, in the one class
/// below every arity, so that those rules are written and compiled once rather than once for each
/// list of arguments, and so that the bus's table of named events reaches them through this base.
class QzEventBase {
 public:
  virtual ~QzEventBase();
  QzEventBase(const QzEventBase&) = delete;
  QzEventBase& operator=(const QzEventBase&) = delete;

  size_t HandlerCount() const { return _handlerSet.size(); }

 protected:
  using AnyHandler = Detail::DelegateBase;

  QzEventBase();
  void Add(AnyHandler handler);
  void Remove(const AnyHandler& handler);
  void Raise(FunctionRef<void(const AnyHandler&)> call);
  /// Adds the handler for a subscription, whose end is `Unsubscribe`.
  Subscription Subscribe(AnyHandler handler);

 private:
  struct HandlerHash {
    size_t operator()(const AnyHandler& handler) const { return handler.Hash(); }
  };
  using HandlerSet = OrderedSet<AnyHandler, HandlerHash>;

  void Unsubscribe(const Detail::DelegateKey& key);

  /// Ends a raise; the outermost one of a nest applies what changed during all of them.
  void EndRaise(bool outermost);
  void ApplyPendingChanges();

  HandlerSet _handlerSet;
  HandlerSet _pendingAddHandlers;
  HandlerSet _pendingDeleteHandlers;
  /// True from the start to the end of a raise. A handler may raise the event again: the inner
  /// raise finds it set and leaves it to the outer one, which walks on through the same handlers.
  bool _isInvoking = false;
  /// A raise met a handler whose target has been destroyed.
  bool _sawInvalid = false;
  // How many living subscriptions share each handler, held weakly: the last one to end removes it.
  OrderedMap<AnyHandler, int, HandlerHash> _subscriptionCounts;
  SubscriptionSource _source;
};

/// The game's multicast event. A handler is registered at most once: subscriptions of one handler
/// share its place, and the last of them to end removes it. Additions and removals made during a
/// raise take effect when it ends, and a handler whose target has been destroyed is skipped and
/// dropped. A handler that throws is logged and the others still hear, as in a `Multicast`.
/// `QzEvent<>` is the form whose handlers take no argument. An event is a member that its
/// class holds by value, so it is never absent: adding or removing on it is always defined, and the
/// operators hand back the event itself, for the caller that chains or stores it.
///
///     userInfo.LevelUp += Bind(this, &Lobby::OnLevelUp);
template <class... Args>
class QzEvent final : public QzEventBase {
 public:
  using Handler = Delegate<void(Args...)>;

  QzEvent() = default;

  QzEvent& operator+=(Handler handler) {
    Add(std::move(handler));
    return *this;
  }
  QzEvent& operator-=(const Handler& handler) {
    Remove(handler);
    return *this;
  }

  /// Adds the handler until the returned subscription goes.
  Subscription Subscribe(Handler handler) { return QzEventBase::Subscribe(std::move(handler)); }

  void Invoke(Args... args) {
    Raise([&](const AnyHandler& handler) { Handler::Call(handler, args...); });
  }

  /// A raise in which a handler that throws is reported to `onThrow`, in the raiser's own words,
  /// and the others still run.
  template <class OnThrow>
  void InvokeEach(OnThrow&& onThrow, Args... args) {
    Raise([&](const AnyHandler& handler) {
      try {
        Handler::Call(handler, args...);
      } catch (const std::exception& error) {
        onThrow(error);
      }
    });
  }
};

}  // namespace Tarnix::Core
