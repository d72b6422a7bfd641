#pragma once

#include <exception>

#include "base/log.h"
#include "base/object.h"
#include "engine/forward.h"
#include "ui/subscriber_list.h"

namespace Tarnix::UI {

/// In the order of a view's life. A new view reads as started, not showing, during its first show.
enum class ViewState {
  ViewStateStarted,
  ViewStateShowing,
  ViewStateIdle,
  ViewStateHiding,
  ViewStateHidden,
  ViewStateDismissed,
  ViewStateDetached,
};

/// A subscriber implements any number of the six interfaces below.
class IViewEventSubscriber : public virtual Object {};

class IViewShowBeginSubscriber : public virtual IViewEventSubscriber {
 public:
  virtual void OnViewShowBegin(SceneObject& view) = 0;
};

class IViewShowEndSubscriber : public virtual IViewEventSubscriber {
 public:
  virtual void OnViewShowEnd(SceneObject& view) = 0;
};

class IViewHideBeginSubscriber : public virtual IViewEventSubscriber {
 public:
  virtual void OnViewHideBegin(SceneObject& view) = 0;
};

class IViewHideEndSubscriber : public virtual IViewEventSubscriber {
 public:
  virtual void OnViewHideEnd(SceneObject& view) = 0;
};

/// The end of a view for its controller. It also comes when the view is simply destroyed.
class IViewDismissSubscriber : public virtual IViewEventSubscriber {
 public:
  virtual void OnViewDismiss(SceneObject& view) = 0;
};

/// Follows the dismissal, once the view has left its view manager.
class IViewDetachedSubscriber : public virtual IViewEventSubscriber {
 public:
  virtual void OnViewDetached() = 0;
};

/// The subscribers of one view, which it keeps alive while their subscriptions last. One that
/// subscribes twice hears everything twice. Changes made during a broadcast count from the next
/// one.
class ViewEventSubscriptionManager {
 public:
  /// Until the subscription goes, or the view.
  Subscription Subscribe(Ref<IViewEventSubscriber> subscriber) {
    return _subscribers.Add(std::move(subscriber));
  }
  void Clear() { _subscribers.Clear(); }

  /// Tells each subscriber on its own: a dialog's end, the queue behind it and the frozen screen
  /// under it wait on these, so one that fails is logged and keeps none of the others from hearing.
  template <class Subscriber, class... Args>
  void BroadcastEvent(void (Subscriber::*event)(Args&...), Args&... args) const {
    _subscribers.ForEach([&](IViewEventSubscriber& each) {
      auto* subscriber = dynamic_cast<Subscriber*>(&each);
      if (!subscriber) return;
      try {
        (subscriber->*event)(args...);
      } catch (const std::exception& error) {
        Log::Exception(error, "a listener to a view's show or hide");
      }
    });
  }

 private:
  SubscriberList<IViewEventSubscriber> _subscribers;
};

}  // namespace Tarnix::UI
