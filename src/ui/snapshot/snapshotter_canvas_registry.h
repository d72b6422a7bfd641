#pragma once

#include <map>
#include <vector>

#include "base/ordered_map.h"
#include "engine/forward.h"
#include "ui/views/view_events.h"

namespace Tarnix::UI {

class Snapshotter;
class ViewShowHideHelper;

/// The canvas of one view.
struct RegistryData {
  void SetEnabled(bool enabled) const;

  Ref<Canvas> canvas;
  Ref<GraphicRaycaster> graphicRaycaster;
  Ref<ViewShowHideHelper> viewShowHideHelper;  // only for a dialog
};

/// Knows which dialog is on top. All other registered canvases are drawn into the snapshot, and
/// switched off while it shows.
class SnapshotterCanvasRegistry final : public IViewShowBeginSubscriber,
                                        public IViewHideBeginSubscriber {
 public:
  explicit SnapshotterCanvasRegistry(Snapshotter& snapshotter);

  void Register(const RegistryData& data);
  void Unregister(const RegistryData& data);

  /// The identity of the top dialog's object, or 0.
  int TopKey() const { return _keyStack.empty() ? 0 : _keyStack.back(); }
  Ref<Canvas> TopCanvas() const;
  /// Whether any canvas is registered: those under the top dialog are switched off in a picture.
  bool HoldsCanvases() const { return !_canvasData.empty(); }

  void PrepareCanvasesForSnapshot();
  void DisableHiddenCanvases();

  void OnViewShowBegin(SceneObject& view) override;
  void OnViewHideBegin(SceneObject& view) override;

 private:
  OrderedMap<int, RegistryData> _canvasData;
  std::map<int, Subscription> _viewEvents;
  std::vector<int> _keyStack;
  Ref<Snapshotter> _snapshotter;
};

}  // namespace Tarnix::UI
