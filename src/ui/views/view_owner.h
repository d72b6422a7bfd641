#pragma once

#include <string_view>

#include "engine/scene/component.h"
#include "ui/views/view_events.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::UI {

class ViewManager;

/// Base of the component that decides what becomes of its view when the hide has ended. Every view
/// template has one. It keeps nothing itself: each owner keeps its own fields, in its own order,
/// and `ViewOwnerOf` writes once what they all do with them.
class ViewOwner : public Behaviour, public IViewHideEndSubscriber {
 public:
  /// The same as its helper's `Subscribe`.
  Subscription SubscribeToViewEvents(Ref<IViewEventSubscriber> subscriber);
  /// Ends what `SubscribeToViewEvents` began: the subscriber hears no more of the view, and is no
  /// longer kept by it.
  static void UnsubscribeToViewEvents(Subscription& subscription) { subscription.Reset(); }

  /// The template's, else the one on the view, added when it has none; found at first need and
  /// kept.
  virtual Ref<ViewShowHideHelper> ShowHideHelper() = 0;
  virtual Ref<ViewManager> ParentViewManager() = 0;

  /// When its hide ends it is destroyed, whatever its kind: for a view that came without what it
  /// shows, which a pool would only hand out again as broken as it came.
  virtual void DiscardWhenHidden() = 0;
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

  /// Dismisses the view, lets it go by `Release` (or destroys it, when it is to be discarded) and
  /// detaches it.
  void EndHide(SceneObject& view, bool discard);
  void UnmanageAndDestroy(SceneObject& view);
  void StoreForReuse(SceneObject& view);
  /// The view's own helper, added when it has none.
  Ref<ViewShowHideHelper> FindShowHideHelper();
};

/// What every owner does with the fields that it keeps as its own: `_viewShowHideHelper` and
/// `_parentViewManager`, each found at first need and kept, the subscription to its own view's
/// events, `_ownEvents`, and `_discardWhenHidden`. An owner names this among its bases, over the
/// base of its kind, and makes it its friend.
template <class Self, class Base = ViewOwner>
class ViewOwnerOf : public Base {
 public:
  /// The template may name the helper.
  static void Describe(Fields<Self>& fields) {
    fields.Optional("viewShowHideHelper", &Self::_viewShowHideHelper);
  }

  Ref<ViewShowHideHelper> ShowHideHelper() override {
    Self& self = Me();
    if (!self._viewShowHideHelper) self._viewShowHideHelper = this->FindShowHideHelper();
    return self._viewShowHideHelper;
  }
  // The manager that its helper found as the view came under it: a view on its way out, taken from
  // the manager's canvas before its hide has ended, still goes back to that manager's pool.
  Ref<ViewManager> ParentViewManager() override {
    Self& self = Me();
    if (!self._parentViewManager) self._parentViewManager = ShowHideHelper()->ParentViewManager();
    return self._parentViewManager;
  }
  void DiscardWhenHidden() override { Me()._discardWhenHidden = true; }

  void OnViewHideEnd(SceneObject& view) override { this->EndHide(view, Me()._discardWhenHidden); }
  void OnWake() override { Me()._ownEvents = this->SubscribeToViewEvents(this); }

 private:
  Self& Me() { return static_cast<Self&>(*this); }
};

/// Subscribes a component of a view to the showing it goes by: `helper` when its template names
/// one, else the one on its own object, else its view owner's, else one of its own, added; `helper`
/// is left naming it. The subscriber is kept until the subscription goes.
Subscription HearShowHideHelper(Behaviour& component, Ref<ViewShowHideHelper>& helper,
                                Ref<IViewEventSubscriber> subscriber);

/// A view that is destroyed once hidden.
class Popup final : public ViewOwnerOf<Popup> {
 public:
  void Show() { ShowHideHelper()->DoShowView(); }
  void Hide() { ShowHideHelper()->DoHideView(); }

 private:
  friend ViewOwnerOf<Popup>;

  void Release(SceneObject& view) override { UnmanageAndDestroy(view); }

  Ref<ViewShowHideHelper> _viewShowHideHelper;
  Ref<ViewManager> _parentViewManager;
  Subscription _ownEvents;
  bool _discardWhenHidden = false;
};

/// A view that goes to its manager's pool once hidden, with its fields and subscribers.
class ReusableView final : public ViewOwnerOf<ReusableView> {
 public:
  void Show() { ShowHideHelper()->DoShowView(); }
  void Hide() { ShowHideHelper()->DoHideView(); }

 private:
  friend ViewOwnerOf<ReusableView>;

  void Release(SceneObject& view) override { StoreForReuse(view); }

  Ref<ViewShowHideHelper> _viewShowHideHelper;
  Ref<ViewManager> _parentViewManager;
  Subscription _ownEvents;
  bool _discardWhenHidden = false;
};

/// Base of the owners whose views can be frozen into the snapshot behind a dialog: the dialogs and
/// the root views, each of which keeps the template's switch, `_disableCanvasSnapshotting`.
class SnapshottedViewOwner : public ViewOwner {
 public:
  /// False when the template switches it off or the server's constants haven't come; otherwise
  /// what the server says.
  virtual bool ShouldSnapshotUI() const = 0;

 protected:
  static bool SnapshotsUI(bool disableCanvasSnapshotting);
  /// When it is to be snapshotted, readies its view for that.
  void PrepareSnapshot();
};

}  // namespace Tarnix::UI
