#include "ui/dialogs/dialog_controller.h"

#include "core/scene/game_object_extensions.h"
#include "ui/back_button/android_back_behaviours.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/snapshot/snapshot_behaviours.h"
#include "ui/snapshot/snapshotter.h"
#include "ui/views/view_manager_extensions.h"

namespace Tarnix::UI {

using Core::ComponentExtensions::AddComponentIfMissing;

void DialogController::Present(const Ref<DialogController>& controller, ViewPresentation type) {
  if (controller->_loading) return;
  ViewPresentationManagerExtensions::Push(ViewPresentationManager::Instance(),
                                          Bind(controller, &DialogController::ShowView), type);
}

void DialogController::ShowView() {
  _loading = true;
  if (_shouldSnapshot) Snapshotter::FreezeMainCanvas();
  _viewLoadRequest = ViewManagerExtensions::Create<Dialog>(
      ViewManagerRegistry::MainViewManager(), _prefabName,
      Bind(this, &DialogController::ShowDialog), Bind(this, &DialogController::OnLoadFailed));
}

void DialogController::ShowDialog(Dialog& dialog) {
  _loading = false;
  _dialog = &dialog;
  dialog.SubscribeToViewEvents(this);
  if (_shouldSnapshot) AddComponentIfMissing<SnapshotRemovalBehavior>(dialog);
  try {
    OnViewCreated(dialog);
  } catch (...) {
    // It would never show, and so never let go of the queue and the snapshot.
    dialog.Hide();
    SnapshotRemovalBehavior::ProcessSnapshotRemovals(dialog.ParentViewManager());
    throw;
  }
  if (!_dialog) return SnapshotRemovalBehavior::ProcessSnapshotRemovals(dialog.ParentViewManager());
  BindBackButton(dialog);
  dialog.Show();
}

void DialogController::BindBackButton(Dialog& dialog) {
  AddComponentIfMissing<AndroidBackDefaultHideBehavior>(dialog);
}

void DialogController::OnLoadFailed() {
  _loading = false;
  OnDismissed();
}

void DialogController::Hide() {
  if (_dialog) _dialog->Hide();
}

void DialogController::Dismiss() {
  if (std::exchange(_loading, false)) {
    _viewLoadRequest->Cancel();
    SnapshotRemovalBehavior::ProcessSnapshotRemovals(ViewManagerRegistry::MainViewManager());
  }
  LeaveQueue();
  Hide();
}

void DialogController::OnViewDismiss(SceneObject& view) {
  if (_dialog && &_dialog->Owner() == &view) _dialog = nullptr;
  LeaveQueue();
  view.GetComponent<ViewShowHideHelper>()->Unsubscribe(this);
  OnDismissed();
}

void DialogController::LeaveQueue() {
  if (!ViewPresentationManager::IsInstantiated()) return;
  ViewPresentationManagerExtensions::Remove(ViewPresentationManager::Instance(),
                                            Bind(this, &DialogController::ShowView));
}

}  // namespace Tarnix::UI
