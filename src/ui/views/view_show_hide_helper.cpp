#include "ui/views/view_show_hide_helper.h"

#include <utility>

#include "core/routines/coroutine_helper.h"
#include "engine/authoring/fields.h"
#include "engine/ui/canvas_group.h"
#include "ui/views/view_manager.h"

namespace Tarnix::UI {

REGISTER_TYPE(ViewShowHideHelper);

void ViewShowHideHelper::Describe(Fields<ViewShowHideHelper>& fields) {
  // A view that a scene holds from the start can be shown and hidden by its buttons.
  fields.Method("DoShowView", &ViewShowHideHelper::DoShowView);
  fields.Method("DoHideView", &ViewShowHideHelper::DoHideView);
}

Subscription ViewShowHideHelper::Subscribe(const Ref<IViewEventSubscriber>& subscriber) {
  return _viewEventSubscriptionManager.Subscribe(subscriber);
}

Ref<IViewShowHideDelegate> ViewShowHideHelper::ViewShowHideDelegate() const {
  if (!_viewShowHideDelegate) _viewShowHideDelegate = GetComponent<IViewShowHideDelegate>();
  return _viewShowHideDelegate;
}

Ref<ViewManager> ViewShowHideHelper::ParentViewManager() {
  if (!_parentViewManager) _parentViewManager = ViewManager::GetParentViewManager(Owner());
  return _parentViewManager;
}

void ViewShowHideHelper::DoShowView() {
  if (const auto manager = ParentViewManager()) manager->AttachView(&Owner());
  // The end of a hide that its switching off cut short has nothing left to end: it would put the
  // view away as it shows.
  StopHideWait();
  _hideUnderWay = false;
  ViewShowBegin();
  _showInternalCoroutine.Stop();
  // It takes no tap until its show has ended: one pressed on it as it comes in would be cut off
  // as the show begins.
  SetInteractable(false);
  // A dialog's container loads in its own time, and its view comes into the scene with it.
  _showStepOwed = true;
  if (IsActiveAndEnabled()) _showInternalCoroutine = StartRoutine(ShowNextFrame());
}

Routine ViewShowHideHelper::ShowNextFrame() {
  co_await NextFrame();
  _showStepOwed = false;
  SetInteractable(false);
  if (const auto delegate = ViewShowHideDelegate()) {
    // A view that came into the scene this frame may begin before its start: it hears the end
    // of its show all the same.
    BindDelegate(*delegate);
    delegate->BeginViewDelegateShow();
  } else {
    OnShowComplete();
  }
}

void ViewShowHideHelper::BindDelegate(IViewShowHideDelegate& delegate) {
  if (std::exchange(_delegateBound, true)) return;
  delegate.SetOnViewDelegateShowComplete(Bind(this, &ViewShowHideHelper::OnShowComplete));
  delegate.SetOnViewDelegateHideComplete(Bind(this, &ViewShowHideHelper::OnHideComplete));
}

void ViewShowHideHelper::OnShowComplete() {
  // A show cut short by a hide that has ended since has nothing left to end: a graph that comes
  // back with its show still asked for plays it anew, and the hidden view read as shown again.
  if (_currentState >= ViewState::ViewStateHidden) return;
  // A graph that leaves its show for a hide tells of the show's end as the hide plays: the view
  // still ends its show, but the hide has taken its taps, and they stay taken.
  if (_currentState < ViewState::ViewStateHiding) SetInteractable(true);
  ViewShowEnd();
}

// A destroyed helper is never asked: references to it read as empty, and callbacks bound to it
// are skipped, so it needs no test of its own for that.
void ViewShowHideHelper::DoHideView() {
  _showInternalCoroutine.Stop();
  _showStepOwed = false;
  _hideUnderWay = true;
  ViewHideBegin();
  SetInteractable(false);

  // Nothing animates out of sight, and an animation that never ends would leave the view hiding
  // for ever: a view that can't be seen, on its own or through its canvas, ends its hide at once.
  const auto delegate = ViewShowHideDelegate();
  if (delegate && ParentViewManager() && Owner().IsActiveInHierarchy()) {
    // Bound first: a view hidden before its first frame may hear the end as the hide begins.
    BindDelegate(*delegate);
    delegate->BeginViewDelegateHide(_currentState != ViewState::ViewStateShowing);
  } else {
    OnHideComplete();
  }
}

void ViewShowHideHelper::OnHideComplete() {
  // The end of a hide that a show has taken over since, or that has ended already: it would put
  // away the view as it shows, and tell its owner of a hide that isn't so.
  if (!_hideUnderWay) return;
  if (const auto manager = ParentViewManager()) manager->DetachView(&Owner());
  ViewHideEnd();
}

void ViewShowHideHelper::ViewShowBegin() {
  _currentState = ViewState::ViewStateShowing;
  _viewEventSubscriptionManager.BroadcastEvent(&IViewShowBeginSubscriber::OnViewShowBegin, Owner());
}

void ViewShowHideHelper::ViewShowEnd() {
  // Heard as a hide plays, the show's end leaves the view hiding: read as idle, it would take a
  // second close for a new hide, and a reuse would take it as it goes.
  if (!_hideUnderWay) _currentState = ViewState::ViewStateIdle;
  _viewEventSubscriptionManager.BroadcastEvent(&IViewShowEndSubscriber::OnViewShowEnd, Owner());
}

void ViewShowHideHelper::ViewHideBegin() {
  _currentState = ViewState::ViewStateHiding;
  _viewEventSubscriptionManager.BroadcastEvent(&IViewHideBeginSubscriber::OnViewHideBegin, Owner());
}

void ViewShowHideHelper::ViewHideEnd() {
  _hideUnderWay = false;
  _currentState = ViewState::ViewStateHidden;
  StopHideWait();
  _viewEventSubscriptionManager.BroadcastEvent(&IViewHideEndSubscriber::OnViewHideEnd, Owner());
}

void ViewShowHideHelper::ViewDismiss() {
  _currentState = ViewState::ViewStateDismissed;
  _viewEventSubscriptionManager.BroadcastEvent(&IViewDismissSubscriber::OnViewDismiss, Owner());
}

void ViewShowHideHelper::ViewDetached() {
  _currentState = ViewState::ViewStateDetached;
  _viewEventSubscriptionManager.BroadcastEvent(&IViewDetachedSubscriber::OnViewDetached);
}

void ViewShowHideHelper::SetInteractable(bool interactable) {
  if (!_canvasGroup) _canvasGroup = GetComponent<CanvasGroup>();
  if (_canvasGroup) _canvasGroup->SetInteractable(interactable);
}

void ViewShowHideHelper::StopHideWait() {
  if (const auto wait = std::exchange(_viewHideCoroutine, nullptr)) wait->Stop();
}

void ViewShowHideHelper::OnStart() {
  // A view that was hidden before its first frame must not read as alive again.
  if (_currentState < ViewState::ViewStateHiding) _currentState = ViewState::ViewStateStarted;
  if (const auto delegate = ViewShowHideDelegate()) BindDelegate(*delegate);
}

// The show asked for while the view waited out of the scene begins as it comes in: until then the
// screen stood frozen behind a view that no one could see, and took every tap. So does one whose
// step the view's putting away ended before it ran, which left the view showing for good.
void ViewShowHideHelper::OnEnable() {
  if (!_showStepOwed || _showInternalCoroutine.IsRunning()) return;
  if (_currentState > ViewState::ViewStateShowing) {
    _showStepOwed = false;
    return;
  }
  _showInternalCoroutine = StartRoutine(ShowNextFrame());
}

void ViewShowHideHelper::OnDisable() {
  // The hide animation can no longer finish.
  // A view hidden as it showed may have heard its show end since: it still hides. One wait
  // is enough: a second, started while the first still runs, would end the hide twice.
  if (!_hideUnderWay || _viewHideCoroutine) return;
  if (Owner().IsDoomed()) return;
  // Its end puts the view away as any hide's does: ended alone, the view stood in sight again
  // once its canvas was back, hidden and taking no tap.
  _viewHideCoroutine =
      Core::CoroutineHelper::WaitOneFrame(Bind(this, &ViewShowHideHelper::OnHideComplete));
}

void ViewShowHideHelper::OnDestroy() {
  StopHideWait();
  if (_currentState >= ViewState::ViewStateDismissed) return;
  ViewDismiss();
  ViewDetached();
}

}  // namespace Tarnix::UI
