#pragma once

#include <exception>
#include <memory>
#include <typeindex>
#include <vector>

#include "base/log.h"
#include "base/object.h"
#include "base/ordered_map.h"
#include "engine/forward.h"
#include "ui/subscriber_list.h"

namespace Tarnix::UI {

/// In the order of a view's life. A new view reads as started, not showing, during its first show.
/// It is `ViewShowHideHelper::ViewState`, declared out here beside the events so that what reads a
/// view's state (a dialog's `DialogViewState`, a controller that waits on it) needs no more than
/// this header.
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

/// The subscribers of one view, which it keeps alive while their subscriptions last, in a list for
/// each of the six interfaces that they implement. One that subscribes twice hears everything
/// twice. Changes made during a broadcast count from the next one.
///
/// There is no `Unsubscribe`: a subscriber leaves by letting its `Subscription` go, as every
/// handler of this game does, so a call forgotten on one path can't leave it behind. Until then the
/// view holds it, as a dialog's controller is often held by nothing but its view while that shows,
/// and must live to hear the view's end.
class ViewEventSubscriptionManager {
 public:
  /// Until the subscription goes, or the view.
  Subscription Subscribe(const Ref<IViewEventSubscriber>& subscriber) {
    if (!subscriber) return {};
    auto lists = std::make_shared<std::vector<Subscription>>();
    Add<IViewShowBeginSubscriber>(subscriber, *lists);
    Add<IViewShowEndSubscriber>(subscriber, *lists);
    Add<IViewHideBeginSubscriber>(subscriber, *lists);
    Add<IViewHideEndSubscriber>(subscriber, *lists);
    Add<IViewDismissSubscriber>(subscriber, *lists);
    Add<IViewDetachedSubscriber>(subscriber, *lists);
    return Subscription(lists, [lists] { lists->clear(); });
  }
  void Clear() { _subscribers.Clear(); }

  /// Tells each subscriber on its own: a dialog's end, the queue behind it and the frozen screen
  /// under it wait on these, so one that fails is logged and keeps none of the others from hearing.
  template <class Subscriber, class... Args>
  void BroadcastEvent(void (Subscriber::*event)(Args&...), Args&... args) const {
    const auto* list = _subscribers.Find(std::type_index(typeid(Subscriber)));
    if (!list) return;
    (*list)->ForEach([&](IViewEventSubscriber& each) {
      try {
        (dynamic_cast<Subscriber&>(each).*event)(args...);
      } catch (const std::exception& error) {
        Log::Exception(error, "a listener to a view's show or hide");
      }
    });
  }

 private:
  /// Puts the subscriber in the list of `Subscriber`, made when its first subscriber comes, when
  /// it is one.
  template <class Subscriber>
  void Add(const Ref<IViewEventSubscriber>& subscriber, std::vector<Subscription>& lists) {
    const auto one = As<Subscriber>(subscriber);
    if (!one) return;
    auto& list = _subscribers[std::type_index(typeid(Subscriber))];
    if (!list) list = std::make_unique<SubscriberList<IViewEventSubscriber>>();
    lists.push_back(list->Add(subscriber));
  }

  // Each list stays where it was made, as its subscriptions find it there.
  OrderedMap<std::type_index, std::unique_ptr<SubscriberList<IViewEventSubscriber>>> _subscribers;
};

}  // namespace Tarnix::UI
