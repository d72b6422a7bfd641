#pragma once

#include <vector>

#include "base/object.h"

namespace Tarnix {
class SceneObject;
}  // namespace Tarnix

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

/// The subscribers of one view, which it keeps alive. One that subscribes twice hears everything
/// twice. Changes made during a broadcast count from the next one.
class ViewEventSubscriptionManager {
 public:
  void Subscribe(Ref<IViewEventSubscriber> subscriber);
  void Unsubscribe(const Ref<IViewEventSubscriber>& subscriber);
  void Clear() { _subscribers.clear(); }

  template <class Subscriber, class... Args>
  void BroadcastEvent(void (Subscriber::*event)(Args&...), Args&... args) const {
    for (const Ref<IViewEventSubscriber>& each : std::vector(_subscribers)) {
      if (auto* subscriber = dynamic_cast<Subscriber*>(each.Get())) (subscriber->*event)(args...);
    }
  }

 private:
  std::vector<Ref<IViewEventSubscriber>> _subscribers;
};

}  // namespace Tarnix::UI
