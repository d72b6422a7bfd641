#include "ui/snapshot/snapshot_behaviours.h"

#include "core/scene/game_object_extensions.h"
#include "engine/ui/canvas.h"
#include "input/touch/raycast_result_filter.h"
#include "ui/snapshot/pause_camera_when_showing_view.h"
#include "ui/snapshot/snapshotter.h"
#include "ui/views/dialog.h"
#include "ui/views/view_manager.h"

namespace Tarnix::UI {

namespace {

using Core::ComponentExtensions::GetOrAddComponent;

}  // namespace

REGISTER_TYPE(UISnapshotterBehaviour);
REGISTER_TYPE(SnapshotRemovalBehavior);

void UISnapshotterBehaviour::Describe(Fields<UISnapshotterBehaviour>& fields) {
  fields.Optional("canvas", &UISnapshotterBehaviour::_canvas);
  fields.Optional("graphicRaycaster", &UISnapshotterBehaviour::_graphicRaycaster);
}

RegistryData UISnapshotterBehaviour::Record() const {
  return {_canvas, _graphicRaycaster, _isDialog ? _viewShowHideHelper : nullptr};
}

void UISnapshotterBehaviour::OnWake() {
  if (!Snapshotter::FreezesInterface()) return Destroy(*this);

  _isDialog = static_cast<bool>(GetComponent<IDialog>());
  _viewShowHideHelper = GetOrAddComponent<ViewShowHideHelper>(*this);
  if (!_canvas) _canvas = GetOrAddComponent<Canvas>(*this);
  if (!_graphicRaycaster)
    _graphicRaycaster = GetOrAddComponent<Core::FilteredGraphicRaycaster>(*this);

  if (const auto snapshotter = Snapshotter::MainCanvasSnapshotter()) {
    snapshotter->CanvasRegistry().Register(Record());
  }
  _viewEvents = _viewShowHideHelper->Subscribe(this);
}

void UISnapshotterBehaviour::OnViewShowBegin(SceneObject&) {
  if (const auto manager = _viewShowHideHelper->ParentViewManager()) {
    Core::GameObjectExtensions::SetLayerRecursively(Owner(), manager->Owner().Layer());
  }
  if (_isDialog) GetOrAddComponent<SnapshotRemovalBehavior>(*this);
}

void UISnapshotterBehaviour::OnDestroy() {
  if (!_viewShowHideHelper) return;
  const auto snapshotter = Snapshotter::MainCanvasSnapshotter();
  if (snapshotter && _canvas) snapshotter->CanvasRegistry().Unregister(Record());
}

bool SnapshotRemovalBehavior::IsSnapshotNeeded(const Ref<ViewManager>& viewManager,
                                               const SnapshotRemovalBehavior* leaving) {
  // A view that froze the world behind it stands on the one picture too, in any manager or none.
  if (Core::PauseCameraWhenShowingView::AnyHoldsTheWorld()) return true;
  return viewManager &&
         std::ranges::any_of(
             viewManager->GetViewComponents<SnapshotRemovalBehavior>(),
             [&](const auto& view) { return view.Get() != leaving && !view->Owner().IsDoomed(); });
}

void SnapshotRemovalBehavior::ProcessSnapshotRemovals(const Ref<ViewManager>& viewManager) {
  if (!viewManager || IsSnapshotNeeded(viewManager)) return;
  if (const auto snapshotter = viewManager->GetComponentInChildren<Snapshotter>()) {
    snapshotter->ResumeAndHide();
  }
}

void SnapshotRemovalBehavior::OnWake() {
  _viewShowHideHelper = GetOrAddComponent<ViewShowHideHelper>(*this);
  _viewEvents = _viewShowHideHelper->Subscribe(this);
}

void SnapshotRemovalBehavior::OnDestroy() {
  if (!_viewShowHideHelper) return;
  if (_viewShowHideHelper->CurrentState() != ViewState::ViewStateDetached) AttemptSnapshotRemoval();
}

void SnapshotRemovalBehavior::AttemptSnapshotRemoval() {
  const auto manager = _viewShowHideHelper->ParentViewManager();
  const auto snapshotter = Snapshotter::MainCanvasSnapshotter();
  if (!manager || !snapshotter) return;

  // A dialog that is destroyed while it shows is still on the registry's stack.
  snapshotter->CanvasRegistry().OnViewHideBegin(Owner());
  if (!IsSnapshotNeeded(manager, this)) {
    snapshotter->ResumeAndHide();
  } else if (Snapshotter::FreezesInterface() || snapshotter->CanvasRegistry().HoldsCanvases()) {
    // The canvases registered while the server froze the interface are still switched off under
    // the top dialog, after it stopped: the picture is taken again for the dialogs that stay, and
    // the new top one is live.
    snapshotter->PauseAndDisplay(true);
  }
}

}  // namespace Tarnix::UI
