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

/// Where the view, or the container that holds it, lies among the manager's children; -1 if it
/// doesn't.
int PlaceOf(const SceneObject& view, const SceneObject& managerObject) {
  const SceneObject* placed = &view;
  while (placed->Parent() && placed->Parent() != &managerObject) placed = placed->Parent();
  return placed->Parent() == &managerObject ? placed->SiblingIndex() : -1;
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
  if (data.viewShowHideHelper) _viewEvents[GetKey(data)] = data.viewShowHideHelper->Subscribe(this);
}

void SnapshotterCanvasRegistry::Unregister(const RegistryData& data) {
  if (!_canvasData.Remove(GetKey(data))) return;
  RemoveFirst(_keyStack, GetKey(data));
  _viewEvents.erase(GetKey(data));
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

  const auto manager = _snapshotter->ParentViewmanager();
  if (manager) {
    // Templates load in their own time, so a dialog may begin to show after one that was asked
    // for later and lies over it; the one that lies on top stays the top, or it would be frozen
    // under the other's picture (the store's question under its own "One moment…", for ever).
    const auto place = [&](int key) {
      const RegistryData data = _canvasData.GetOr(key);
      return data.canvas ? PlaceOf(data.canvas->Owner(), manager->Owner()) : -1;
    };
    for (size_t at = _keyStack.size() - 1; at > 0; --at) {
      const int below = place(_keyStack[at - 1]);
      const int here = place(_keyStack[at]);
      if (below < 0 || here < 0 || below < here) break;
      std::swap(_keyStack[at - 1], _keyStack[at]);
    }
    const Ref<Canvas> top = TopCanvas();
    manager->MoveBelowView(&_snapshotter->Owner(), top ? &top->Owner() : &view);
  }
  // The first dialog's controller has usually just taken the picture.
  if (_keyStack.size() > 1 || !_snapshotter->CamerasPaused()) {
    PrepareCanvasesForSnapshot();
    _snapshotter->PauseAndDisplay(true);
  }
  _canvasData.GetOr(TopKey()).SetEnabled(true);
}

void SnapshotterCanvasRegistry::OnViewHideBegin(SceneObject& view) {
  RemoveFirst(_keyStack, view.Id());
}

}  // namespace Tarnix::UI
