#pragma once

#include "ui/views/view_owner.h"

namespace Tarnix::UI {

/// A whole screen. One is current at a time, under all other views.
class IRootView : public virtual Object {
 public:
  virtual Ref<ViewManager> ParentViewManager() = 0;
  virtual Ref<ViewShowHideHelper> ShowHideHelper() = 0;
  virtual SceneObject& ViewObject() = 0;
};

namespace IRootViewExtensions {

/// Shows the root view and hides the current one. Does nothing if it is the current one.
void ReplaceRoot(IRootView& rootView);
void Hide(IRootView& rootView);

}  // namespace IRootViewExtensions

/// What the two kinds of root view share, which differ only in what becomes of the view after its
/// hide.
class RootViewBase : public SnapshottedViewOwner, public IRootView {
 public:
  // One answer for the owner and the root view alike.
  Ref<ViewManager> ParentViewManager() override = 0;
  Ref<ViewShowHideHelper> ShowHideHelper() override = 0;
  SceneObject& ViewObject() override { return Owner(); }

  void MoveAboveRoot(const Ref<SceneObject>& viewToMove);
};

/// The root views' answers and waking over the fields that each keeps as its own:
/// `_viewShowHideHelper`, `_disableCanvasSnapshotting` and `_parentViewManager`, in the order of
/// each.
template <class Self>
class RootViewOf : public ViewOwnerOf<Self, RootViewBase> {
 public:
  static void Describe(Fields<Self>& fields) {
    ViewOwnerOf<Self, RootViewBase>::Describe(fields);
    fields.Optional("disableCanvasSnapshotting", &Self::_disableCanvasSnapshotting);
  }

  bool ShouldSnapshotUI() const override {
    return SnapshottedViewOwner::SnapshotsUI(
        static_cast<const Self&>(*this)._disableCanvasSnapshotting);
  }

  /// Readies the snapshot, and hears its own view.
  void OnWake() override {
    this->PrepareSnapshot();
    ViewOwnerOf<Self, RootViewBase>::OnWake();
  }
};

/// A root view that is destroyed once hidden or, with `destroyAfterHiding: false`, left inactive.
class RootView final : public RootViewOf<RootView> {
 public:
  static void Describe(Fields<RootView>& fields);

 private:
  friend ViewOwnerOf<RootView, RootViewBase>;
  friend RootViewOf<RootView>;

  void Release(SceneObject& view) override;

  Ref<ViewShowHideHelper> _viewShowHideHelper;
  bool _destroyAfterHiding = true;
  bool _disableCanvasSnapshotting = false;
  Ref<ViewManager> _parentViewManager;
  Subscription _ownEvents;
  bool _discardWhenHidden = false;
};

/// A root view that goes to its manager's pool once hidden.
class ReusableRootView final : public RootViewOf<ReusableRootView> {
 private:
  friend ViewOwnerOf<ReusableRootView, RootViewBase>;
  friend RootViewOf<ReusableRootView>;

  void Release(SceneObject& view) override { StoreForReuse(view); }

  Ref<ViewShowHideHelper> _viewShowHideHelper;
  bool _disableCanvasSnapshotting = false;
  Ref<ViewManager> _parentViewManager;
  Subscription _ownEvents;
  bool _discardWhenHidden = false;
};

}  // namespace Tarnix::UI
