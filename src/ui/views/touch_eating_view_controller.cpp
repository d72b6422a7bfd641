/*
 * Runs one touch-blocking view from request to dismissal. `Present` calls `ShowView` directly or
 * pushes it to the presentation queue, and `OnViewCreated` then sets up, shows and places the view
 * that arrives. `Dismiss` hides that view or cancels its load, and either way the queued action is
 * to be removed.
 */
#include "ui/views/touch_eating_view_controller.h"

#include "core/scene/game_object_extensions.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/views/behaviours/timed_hiding.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"

namespace Tarnix::UI {

TouchEatingViewController::TouchEatingViewController(
    Type blockingType, float dismissAfterDelay, std::optional<ViewPresentation> presentationType)
    : _blockingType(blockingType),
      _dismissAfterDelay(dismissAfterDelay),
      _viewPresentationType(presentationType) {}

void TouchEatingViewController::Present(const Ref<TouchEatingViewController>& controller) {
  if (!controller->_viewPresentationType) return controller->ShowView();
  ViewPresentationManagerExtensions::Push(ViewPresentationManager::Instance(),
                                          Bind(controller, &TouchEatingViewController::ShowView),
                                          *controller->_viewPresentationType);
}

void TouchEatingViewController::ShowView() {
  // Kept so that `Dismiss` can cancel a load still under way.
  _viewLoadRequest = ViewManagerExtensions::ReuseOrCreate<ReusableView>(
      ViewManagerRegistry::MainViewManager(), "TouchEatingView",
      Bind(this, &TouchEatingViewController::OnViewCreated));
}

void TouchEatingViewController::OnViewCreated(ReusableView& view) {
  _touchEatingView = &view;
  if (_dismissAfterDelay > 0) {
    Core::ComponentExtensions::GetOrAddComponent<DismissViewAfterDelay>(view)->SetDismissDelay(
        _dismissAfterDelay);
  } else {
    // A reused view may still carry the timer of an earlier use, which would end this one by
    // itself.
    DestroyImmediate(view.GetComponent<DismissViewAfterDelay>());
  }
  view.SubscribeToViewEvents(this);
  view.Show();

  if (_blockingType == Type::BelowUI) {
    view.ParentViewManager()->MoveToBottom(&view.Owner());
  } else {
    view.ParentViewManager()->MoveToTop(&view.Owner());
  }
}

void TouchEatingViewController::Dismiss() {
  // The reference is cleared before the hide, so `IsViewShown` is false at once and a second call
  // can't hide the view again. The queued action waits for `OnViewDismiss`.
  if (const auto view = std::exchange(_touchEatingView, nullptr)) return view->Hide();

  // Otherwise the view would arrive with nobody left to dismiss it, and block the game for good.
  if (_viewLoadRequest && _viewLoadRequest->IsLoading()) {
    _viewLoadRequest->Cancel();
    // A cancelled load brings no view whose dismissal could do this.
    RemoveAction();
  }
}

void TouchEatingViewController::OnViewDismiss(SceneObject& view) {
  RemoveAction();
  view.GetComponent<ViewShowHideHelper>()->Unsubscribe(this);
  _touchEatingView = nullptr;
}

void TouchEatingViewController::RemoveAction() {
  // Without a presentation type nothing was pushed, so there is nothing to remove.
  if (!_viewPresentationType || !ViewPresentationManager::IsInstantiated()) return;
  ViewPresentationManagerExtensions::Remove(ViewPresentationManager::Instance(),
                                            Bind(this, &TouchEatingViewController::ShowView));
}

}  // namespace Tarnix::UI
