#include "ui/dialogs/processing_dialog.h"

#include "core/routines/coroutine_helper.h"
#include "core/scene/game_object_extensions.h"
#include "ui/back_button/android_back_behaviours.h"
#include "ui/views/dialog.h"

namespace Tarnix::UI {

namespace {

Routine HideAfter(Ref<Dialog> dialog, float seconds) {
  co_await WaitSeconds(std::max(seconds, 0.0f));
  if (dialog && dialog->DialogViewState() < ViewState::ViewStateHiding) dialog->Hide();
}

}  // namespace

void ProcessingViewController::Present(const Ref<ProcessingViewController>& controller,
                                       ViewPresentation type) {
  // One that a reset of the queue dropped before it could show holds the place no more: its flow
  // may wait for its answer, but nothing of it is left to show or to take down. Nor does one whose
  // end was asked for as it loaded or showed: it goes all the same, and the next flow's request
  // would run without its spinner, the game open to taps.
  if (const auto held = _instance->Lock(); held && held->UnderWay() && !held->_doNotShow) return;
  *_instance = controller;
  controller->_doNotShow = false;
  ViewPresenter::Present(controller, type);
}

void ProcessingViewController::Dismiss() {
  const Ref<ProcessingViewController> controller = _instance->Lock();
  if (!controller) return;
  controller->_doNotShow = true;
  if (controller->Showing()) return controller->Hide();
  // One whose template loads goes as it comes. One that only waits in the queue, behind other
  // dialogs or for the return of a screen that was left as it loaded, leaves it now: waiting for
  // its turn, it would keep every other flow's spinner from showing.
  if (!controller->Loading()) controller->ViewPresenter::Dismiss();
}

void ProcessingViewController::Dismiss(const Ref<ProcessingViewController>& controller) {
  if (controller && _instance->Lock() == controller) Dismiss();
}

void ProcessingViewController::OnViewCreated(Dialog& dialog) {
  // Its end was asked for while it loaded or waited: it goes at once.
  if (_doNotShow) ViewPresenter::Dismiss();
}

void ProcessingViewController::BindBackButton(ViewOwner& view) {
  Core::ComponentExtensions::AddComponentIfMissing<AndroidBackNoOpBehavior>(view);
}

void ProcessingViewController::OnViewShowBegin(SceneObject&) {
  if (!_autoDismissTime) return;
  // A second show starts the wait again rather than adding another.
  if (const auto running = std::exchange(_autoDismissHelper, nullptr)) running->Stop();
  _autoDismissHelper =
      Core::CoroutineHelper::StartCoroutine(HideAfter(GetDialog(), *_autoDismissTime));
}

void ProcessingViewController::OnDismissed() {
  if (const auto running = std::exchange(_autoDismissHelper, nullptr)) running->Stop();
  if (_instance->Get() == this) *_instance = nullptr;
}

bool ProcessingSpinner::IsUp() const {
  return _own && ProcessingViewController::_instance->Lock() == _own;
}

void ProcessingSpinner::Show() {
  if (IsUp()) return;
  _own = New<ProcessingViewController>("processing_view_dialog");
  ProcessingViewController::Present(_own, ViewPresentation::Immediate);
}

void ProcessingSpinner::Hide() {
  if (const auto own = std::exchange(_own, nullptr)) ProcessingViewController::Dismiss(own);
}

}  // namespace Tarnix::UI
