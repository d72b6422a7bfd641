#pragma once

#include <string_view>

#include "engine/scene/component.h"
#include "ui/views/view_events.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::UI {

class ViewManager;

/// Base of the component that decides what becomes of its view when the hide has ended. Every view
/// template has one.
///
/// The six owners differ only in what their `Release` does, and the dialogs and root views in a
/// few fields of their own: what they all keep (the view's helper, found or added at first need,
/// and its manager) and the life that runs on it are written once here, rather than six times over
/// with the same fields and the same finding in each.
class ViewOwner : public Behaviour, public IViewHideEndSubscriber {
 public:
  static void Describe(Fields<ViewOwner>& fields);

  /// The same as its helper's `Subscribe`.
  Subscription SubscribeToViewEvents(Ref<IViewEventSubscriber> subscriber);
  /// Ends what `SubscribeToViewEvents` began: the subscriber hears no more of the view, and is no
  /// longer kept by it.
  static void UnsubscribeToViewEvents(Subscription& subscription) { subscription.Reset(); }

  virtual Ref<ViewShowHideHelper> ShowHideHelper();
  virtual Ref<ViewManager> ParentViewManager();

  void OnViewHideEnd(SceneObject& view) override;
  void OnWake() override;
  /// When its hide ends it is destroyed, whatever its kind: for a view that came without what it
  /// shows, which a pool would only hand out again as broken as it came.
  void DiscardWhenHidden() { _discardWhenHidden = true; }
  /// For a view whose template came without what it shows: says so, as "`what` "`templateName`"
  /// came without what it shows", and hides it to be destroyed rather than pooled, so that the next
  /// showing makes its view afresh.
  void HideAsBare(std::string_view what, std::string_view templateName);
  /// For a view that came to one who let it go while it loaded: hides it, and so puts it away,
  /// unless another has begun to show it meanwhile. One asked for again at once finds the same
  /// view as it loads, and would otherwise see it taken down by the one let go.
  void HideUnlessTaken();

 protected:
  /// Runs between the dismiss and the detached event.
  virtual void Release(SceneObject& view) = 0;

  void UnmanageAndDestroy(SceneObject& view);
  void StoreForReuse(SceneObject& view);

 private:
  Ref<ViewShowHideHelper> _viewShowHideHelper;
  /// Its helper's, taken at first need and kept.
  Ref<ViewManager> _parentViewManager;
  Subscription _ownEvents;
  bool _discardWhenHidden = false;
};

/// Subscribes a component of a view to the showing it goes by: `helper` when its template names
/// one, else the one on its own object, else its view owner's, else one of its own, added; `helper`
/// is left naming it. The subscriber is kept until the subscription goes.
Subscription HearShowHideHelper(Behaviour& component, Ref<ViewShowHideHelper>& helper,
                                Ref<IViewEventSubscriber> subscriber);

/// A view that is destroyed once hidden.
class Popup final : public ViewOwner {
 public:
  void Show() { ShowHideHelper()->DoShowView(); }
  void Hide() { ShowHideHelper()->DoHideView(); }

 private:
  void Release(SceneObject& view) override { UnmanageAndDestroy(view); }
};

/// A view that goes to its manager's pool once hidden, with its fields and subscribers.
class ReusableView final : public ViewOwner {
 public:
  void Show() { ShowHideHelper()->DoShowView(); }
  void Hide() { ShowHideHelper()->DoHideView(); }

 private:
  void Release(SceneObject& view) override { StoreForReuse(view); }
};

/// Base of the owners whose views can be frozen into the snapshot behind a dialog: the dialogs and
/// the root views, which alone have the template's switch, kept here once for the four of them.
class SnapshottedViewOwner : public ViewOwner {
 public:
  static void Describe(Fields<SnapshottedViewOwner>& fields);

  bool ShouldSnapshotUI() const;

  void OnWake() override;

 private:
  bool _disableCanvasSnapshotting = false;
};

}  // namespace Tarnix::UI
