#pragma once

#include "engine/scene/component.h"
#include "ui/snapshot/snapshotter_canvas_registry.h"
#include "ui/views/view_events.h"

namespace Tarnix::UI {

class ViewManager;

/// Gives its view a canvas of its own and registers that with the main snapshotter. Dialogs and
/// root views add it themselves. Its view manager is the one that its show-hide helper finds and
/// keeps (`ParentViewManager`), so it keeps none of its own.
class UISnapshotterBehaviour final : public Behaviour, public IViewShowBeginSubscriber {
 public:
  static void Describe(Fields<UISnapshotterBehaviour>& fields);

  void OnViewShowBegin(SceneObject& view) override;
  void OnWake() override;
  void OnDestroy() override;

 private:
  RegistryData Record() const;

  Ref<Canvas> _canvas;
  Ref<GraphicRaycaster> _graphicRaycaster;
  Ref<ViewShowHideHelper> _viewShowHideHelper;
  bool _isDialog = false;
  Subscription _viewEvents;
};

/// When its dialog goes, removes the snapshot, or redraws it for the dialogs that remain. Its view
/// manager, as the other's, is its show-hide helper's.
class SnapshotRemovalBehavior final : public Behaviour, public IViewDetachedSubscriber {
 public:
  /// Removes the manager's snapshot unless a visible view needs it.
  static void ProcessSnapshotRemovals(const Ref<ViewManager>& viewManager);
  /// Whether a visible view of the manager, other than the one that is leaving, or a view that
  /// froze the world behind it, stands on its snapshot.
  static bool IsSnapshotNeeded(const Ref<ViewManager>& viewManager,
                               const SnapshotRemovalBehavior* leaving = nullptr);

  void OnViewDetached() override { AttemptSnapshotRemoval(); }
  void OnWake() override;
  void OnDestroy() override;

 private:
  void AttemptSnapshotRemoval();

  Ref<ViewShowHideHelper> _viewShowHideHelper;
  Subscription _viewEvents;
};

}  // namespace Tarnix::UI
