#pragma once

#include <optional>
#include <vector>

#include "engine/forward.h"
#include "engine/scene/component.h"
#include "ui/forward.h"

namespace Tarnix::UI {

/// Keeps its view above all the others of its manager.
class TopMostView final : public Behaviour {
 public:
  void OnFrame() override;
  void OnParentChanged() override { _parentViewManager = nullptr; }

 private:
  /// Found at first use, and again after a move of the view, which may have put it under another.
  Ref<ViewManager> ParentViewManager();

  Ref<ViewManager> _parentViewManager;
};

/// Holds one view at a time: while that exists, any other that it is given is destroyed. Given the
/// one it holds again, it keeps it: destroying the view given would then leave it holding a view
/// that is gone, and the screen without the one that was to stay.
class UniqueChildViewHolder final : public Behaviour {
 public:
  const Ref<SceneObject>& UniqueView() const { return _uniqueView; }
  void UpdateUniqueView(const Ref<SceneObject>& uniqueView);

 private:
  Ref<SceneObject> _uniqueView;
};

/// Lifts its element to the top of the view manager, where it goes on following the place that it
/// came from. Lift it with `PushParentData`, put it back with `RemoveParentData(0)`; either takes
/// effect at `RefreshInHierarchy`.
class ViewReparentStackBehaviour final : public Behaviour {
 public:
  static void Describe(Fields<ViewReparentStackBehaviour>& fields);

  void PushParentData();
  void RemoveParentData(int index);
  void RefreshInHierarchy();

  /// Its step runs each frame while it is enabled.
  void OnEnable() override;
  void OnDisable() override;
  void OnParentChanged() override;

 private:
  /// Moves the element as the place that it came from has moved.
  void HandleUpdate();
  struct ParentData {
    int siblingIndex = 0;
    Ref<RectTransform> parent;
    Vector2 anchoredPosition;
  };

  std::optional<Vector2> FollowedCorner() const;
  void StartFollowingFront();
  // Each found at first use; the manager and the canvas again after a move of the element or of
  // what holds it, which may have put it under others.

  RectTransform& OwnRectTransform();
  Ref<ViewManager> ParentViewManager();
  Ref<Canvas> ParentCanvas();

  std::vector<ParentData> _parentDataList;  // newest first
  std::optional<ParentData> _moveTarget;
  Ref<RectTransform> _rectTransform;
  Ref<ViewManager> _parentViewManager;
  Ref<Canvas> _parentCanvas;
  Vector2 _previousPosition;
  bool _warnedOffCanvas = false;
};

}  // namespace Tarnix::UI
