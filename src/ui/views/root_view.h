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
  Ref<ViewManager> ParentViewManager() override { return ViewOwner::ParentViewManager(); }
  Ref<ViewShowHideHelper> ShowHideHelper() override { return ViewOwner::ShowHideHelper(); }
  SceneObject& ViewObject() override { return Owner(); }

  void MoveAboveRoot(const Ref<SceneObject>& viewToMove);
};

/// A root view that is destroyed once hidden or, with `destroyAfterHiding: false`, left inactive.
class RootView final : public RootViewBase {
 public:
  static void Describe(Fields<RootView>& fields);

 private:
  void Release(SceneObject& view) override;

  bool _destroyAfterHiding = true;
};

/// A root view that goes to its manager's pool once hidden.
class ReusableRootView final : public RootViewBase {
 private:
  void Release(SceneObject& view) override { StoreForReuse(view); }
};

}  // namespace Tarnix::UI
