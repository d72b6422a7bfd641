#include "ui/dialogs/processing_dialog.h"

#include "base/static.h"
#include "core/routines/coroutine_helper.h"
#include "core/scene/game_object_extensions.h"
#include "ui/back_button/android_back_behaviours.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/snapshot/snapshot_behaviours.h"
#include "ui/snapshot/snapshotter.h"
#include "ui/views/dialog.h"
#include "ui/views/view_manager_extensions.h"

namespace Tarnix::UI {

namespace {

/// Weak, so that one whose action a restart has dropped doesn't hold the place for ever.
Static<Weak<ProcessingViewController>> current;

Routine HideAfter(Ref<Dialog> dialog, float seconds) {
  co_await WaitSeconds(std::max(seconds, 0.0f));
  if (dialog && dialog->DialogViewState() < ViewState::ViewStateHiding) dialog->Hide();
}

}  // namespace

void ProcessingViewController::Present(const Ref<ProcessingViewController>& controller,
                                       ViewPresentation type) {
  if (*current) return;
  *current = controller;
  controller->_doNotShow = false;
  ViewPresentationManagerExtensions::Push(ViewPresentationManager::Instance(),
                                          Bind(controller, &ProcessingViewController::ShowView),
                                          type);
}

void ProcessingViewController::Dismiss() {
  const Ref<ProcessingViewController> controller = current->Lock();
  if (!controller) return;
  if (controller->_dialog) {
    controller->_dialog->Hide();
  } else {
    controller->_doNotShow = true;
  }
}

void ProcessingViewController::ShowView() {
  Snapshotter::FreezeMainCanvas();
  ViewManagerExtensions::Create<Dialog>(ViewManagerRegistry::MainViewManager(), _dialogName,
                                        Bind(this, &ProcessingViewController::OnViewCreated),
                                        Bind(this, &ProcessingViewController::Finish));
}

void ProcessingViewController::OnViewCreated(Dialog& dialog) {
  using Core::ComponentExtensions::AddComponentIfMissing;

  if (_doNotShow) {
    SnapshotRemovalBehavior::ProcessSnapshotRemovals(ViewManagerRegistry::MainViewManager());
    dialog.Hide();
    return Finish();
  }

  _dialog = &dialog;
  dialog.SubscribeToViewEvents(this);
  AddComponentIfMissing<AndroidBackNoOpBehavior>(dialog);
  if (Snapshotter::MainCanvasSnapshotter()) AddComponentIfMissing<SnapshotRemovalBehavior>(dialog);
  dialog.Show();
}

void ProcessingViewController::OnViewShowBegin(SceneObject&) {
  if (!_autoDismissTime) return;
  Core::CoroutineHelper::StartCoroutine(HideAfter(_dialog, *_autoDismissTime));
}

void ProcessingViewController::OnViewDismiss(SceneObject&) {
  std::exchange(_dialog, nullptr)->UnsubscribeToViewEvents(this);
  Finish();
}

void ProcessingViewController::Finish() {
  if (current->Get() == this) *current = nullptr;
  if (!ViewPresentationManager::IsInstantiated()) return;
  ViewPresentationManagerExtensions::Remove(ViewPresentationManager::Instance(),
                                            Bind(this, &ProcessingViewController::ShowView));
}

}  // namespace Tarnix::UI
