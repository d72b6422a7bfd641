/*
 * Swaps the root view of a view manager and settles what becomes of one after its hide.
 * `ReplaceRoot` first gives the new root its place among the manager's children, then hides the
 * current one and shows the new. `Release` destroys the view or leaves it be.
 */
#include "ui/views/root_view.h"

#include "base/log.h"
#include "ui/views/view_manager.h"

namespace Tarnix::UI {

REGISTER_TYPE(RootView);
REGISTER_TYPE(ReusableRootView);

void IRootViewExtensions::ReplaceRoot(IRootView& rootView) {
  const Ref<ViewManager> manager = rootView.ParentViewManager();
  if (!manager) {
    return Log::Warning("{0} is under no view manager, and is not shown as the root.",
                        rootView.ViewObject().Name());
  }
  const Ref<IRootView> current = manager->GetViewComponent<IRootView>();
  if (current == &rootView) return;

  if (current) {
    // Goes before the hide, as `MoveNextTo` moves nothing unless both share a parent. From
    // [current, dialog, new], the new root takes index 0 + 1: [current, new, dialog].
    manager->MoveAboveView(&rootView.ViewObject(), &current->ViewObject());
    Hide(*current);
  } else {
    manager->MoveToBottom(&rootView.ViewObject());
  }
  rootView.ShowHideHelper()->DoShowView();
}

void IRootViewExtensions::Hide(IRootView& rootView) {
  rootView.ShowHideHelper()->DoHideView();
}

void RootViewBase::MoveAboveRoot(const Ref<SceneObject>& viewToMove) {
  ParentViewManager()->MoveAboveView(viewToMove, &Owner());
}

void RootView::Describe(Fields<RootView>& fields) {
  RootViewOf::Describe(fields);
  fields.Optional("destroyAfterHiding", &RootView::_destroyAfterHiding);
}

void RootView::Release(SceneObject& view) {
  if (_destroyAfterHiding) UnmanageAndDestroy(view);
}

}  // namespace Tarnix::UI
