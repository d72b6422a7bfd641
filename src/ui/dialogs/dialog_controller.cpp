#include "ui/dialogs/dialog_controller.h"

#include "core/scene/game_object_extensions.h"
#include "ui/back_button/android_back_behaviours.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/snapshot/snapshot_behaviours.h"
#include "ui/snapshot/snapshotter.h"

namespace Tarnix::UI {

using Core::ComponentExtensions::AddComponentIfMissing;

ViewPresenter::ViewPresenter(std::string prefabName, bool shouldSnapshot)
    : _prefabName(std::move(prefabName)), _shouldSnapshot(shouldSnapshot) {}

void ViewPresenter::Present(const Ref<ViewPresenter>& controller, ViewPresentation type) {
  if (controller->Busy()) return;
  controller->_ended = false;
  ViewPresentationManagerExtensions::Push(ViewPresentationManager::Instance(),
                                          Bind(controller, &ViewPresenter::ShowView), type);
}

void ViewPresenter::PushAction(const Ref<IPresentationAction>& action, ViewPresentation type) {
  ViewPresentationManager::Instance()->Push(action, type);
}

void ViewPresenter::ShowView() {
  if (Busy()) return;
  _loading = true;
  _ended = false;
  if (_shouldSnapshot) Snapshotter::FreezeMainCanvas();
  _viewLoadRequest = Load();
}

void ViewPresenter::OnLoaded(ViewOwner& view) {
  _loading = false;
  _viewLoadRequest = nullptr;
  _view = &view;
  view.SubscribeToViewEvents(this);
  if (_shouldSnapshot) AddComponentIfMissing<SnapshotRemovalBehavior>(view);
  try {
    Configure(view);
  } catch (...) {
    // It would never show, and so never let go of the queue and the snapshot.
    _view = nullptr;
    view.UnsubscribeToViewEvents(this);
    ReleaseSnapshot();
    LeaveQueue();
    EndOnce();
    throw;
  }
  // Configuring may have dismissed it.
  if (!_view) return;
  BindBackButton(view);
  ShowLoaded(view);
}

void ViewPresenter::BindBackButton(ViewOwner& view) {
  AddComponentIfMissing<AndroidBackDefaultHideBehavior>(view);
}

void ViewPresenter::OnLoadFailed() {
  _loading = false;
  _viewLoadRequest = nullptr;
  ReleaseSnapshot();
  LeaveQueue();
  EndOnce();
}

void ViewPresenter::Hide() {
  if (const auto view = _view) view->ShowHideHelper()->DoHideView();
}

void ViewPresenter::Dismiss() {
  if (std::exchange(_loading, false)) {
    if (const auto request = std::exchange(_viewLoadRequest, nullptr)) request->Cancel();
    ReleaseSnapshot();
  }
  LeaveQueue();
  if (_view) return Hide();
  EndOnce();
}

void ViewPresenter::OnViewDismiss(SceneObject& view) {
  if (const auto owner = std::exchange(_view, nullptr)) owner->UnsubscribeToViewEvents(this);
  LeaveQueue();
  EndOnce();
}

void ViewPresenter::LeaveQueue() {
  if (!ViewPresentationManager::IsInstantiated()) return;
  ViewPresentationManagerExtensions::Remove(ViewPresentationManager::Instance(),
                                            Bind(this, &ViewPresenter::ShowView));
}

void ViewPresenter::ReleaseSnapshot() {
  if (!_shouldSnapshot) return;
  SnapshotRemovalBehavior::ProcessSnapshotRemovals(ViewManagerRegistry::MainViewManager());
}

void ViewPresenter::EndOnce() {
  if (std::exchange(_ended, true)) return;
  OnDismissed();
}

}  // namespace Tarnix::UI
