#include "ui/snapshot/snapshotter_canvas_registry.h"

#include "base/lists.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic_raycaster.h"
#include "ui/snapshot/snapshotter.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::UI {

namespace {

int GetKey(const RegistryData& data) {
  return data.canvas->Owner().Id();
}

}  // namespace

void RegistryData::SetEnabled(bool enabled) const {
  if (canvas) canvas->SetEnabled(enabled);
  if (graphicRaycaster) graphicRaycaster->SetEnabled(enabled);
}

SnapshotterCanvasRegistry::SnapshotterCanvasRegistry(Snapshotter& snapshotter)
    : _snapshotter(&snapshotter) {}

void SnapshotterCanvasRegistry::Register(const RegistryData& data) {
  if (!_canvasData.TryAdd(GetKey(data), data)) return;
  if (data.viewShowHideHelper) data.viewShowHideHelper->Subscribe(this);
}

void SnapshotterCanvasRegistry::Unregister(const RegistryData& data) {
  if (!_canvasData.Remove(GetKey(data))) return;
  RemoveFirst(_keyStack, GetKey(data));
  if (data.viewShowHideHelper) data.viewShowHideHelper->Unsubscribe(this);
}

Ref<Canvas> SnapshotterCanvasRegistry::TopCanvas() const {
  return _canvasData.GetOr(TopKey()).canvas;
}

void SnapshotterCanvasRegistry::PrepareCanvasesForSnapshot() {
  for (const auto& [key, data] : _canvasData) data.SetEnabled(key != TopKey());
}

void SnapshotterCanvasRegistry::DisableHiddenCanvases() {
  for (const auto& [key, data] : _canvasData) {
    if (data.canvas && data.canvas->Owner().IsActiveInHierarchy()) data.SetEnabled(key == TopKey());
  }
}

void SnapshotterCanvasRegistry::OnViewShowBegin(SceneObject& view) {
  const bool wasShowing = RemoveFirst(_keyStack, view.Id());
  _keyStack.push_back(view.Id());
  if (wasShowing || !_snapshotter) return;

  if (const auto manager = _snapshotter->ParentViewmanager()) {
    manager->MoveBelowView(&_snapshotter->Owner(), &view);
  }
  // The first dialog's controller has usually just taken the picture.
  if (_keyStack.size() > 1 || !_snapshotter->CamerasPaused()) {
    PrepareCanvasesForSnapshot();
    _snapshotter->PauseAndDisplay(true);
  }
  _canvasData.GetOr(view.Id()).SetEnabled(true);
}

void SnapshotterCanvasRegistry::OnViewHideBegin(SceneObject& view) {
  RemoveFirst(_keyStack, view.Id());
}

}  // namespace Tarnix::UI
