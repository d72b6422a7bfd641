/*
 * Shows a view either directly or through the presenter's queue, sets or removes its timer once
 * the view is created, and moves it to one end of the main view manager's order as it begins to
 * show.
 */
#include "ui/dialogs/touch_eating_view_controller.h"

#include "core/scene/game_object_extensions.h"
#include "ui/views/behaviours/timed_hiding.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_owner.h"

namespace Tarnix::UI {

TouchEatingViewController::TouchEatingViewController(
    Type blockingType, float dismissAfterDelay, std::optional<ViewPresentation> presentationType)
    : DialogPresenter("TouchEatingView", false),
      _blockingType(blockingType),
      _dismissAfterDelay(dismissAfterDelay),
      _viewPresentationType(presentationType) {}

void TouchEatingViewController::Present(const Ref<TouchEatingViewController>& controller) {
  if (!controller->_viewPresentationType) return controller->ShowView();
  ViewPresenter::Present(controller, *controller->_viewPresentationType);
}

void TouchEatingViewController::OnViewCreated(ReusableView& view) {
  if (_dismissAfterDelay > 0) {
    Core::ComponentExtensions::GetOrAddComponent<DismissViewAfterDelay>(view)->SetDismissDelay(
        _dismissAfterDelay);
  } else {
    // A reusable view may still carry the timer of an earlier use, which would take this one down
    // though it was given no delay.
    DestroyImmediate(view.GetComponent<DismissViewAfterDelay>());
  }
}

void TouchEatingViewController::OnViewShowBegin(SceneObject& view) {
  const Ref<ViewManager> manager = ViewManagerRegistry::MainViewManager();
  // Without a main view manager the view stays where it was placed.
  if (!manager) return;
  if (_blockingType == Type::BelowUI) {
    manager->MoveToBottom(&view);
  } else {
    manager->MoveToTop(&view);
  }
}

}  // namespace Tarnix::UI
