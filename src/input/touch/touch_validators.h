#pragma once

#include "engine/scene/layers.h"
#include "input/touch/touch_input.h"

namespace Tarnix {
class GraphicRaycaster;
}  // namespace Tarnix

namespace Tarnix::Core {

/// Vetoes every touch.
class NullTouchValidator final : public TouchValidator {
 public:
  bool IsTouchValid(Vector2) override { return false; }
};

/// Vetoes a touch on one object.
class GameObjectSelectionTouchValidator final : public TouchValidator {
 public:
  static void Describe(Fields<GameObjectSelectionTouchValidator>& fields);

  bool IsTouchValid(Vector2 point) override;

  Ref<SceneObject> selectedGameObject;
};

/// Vetoes a touch on any graphic of one raycaster, but for those on the ignored layers.
class GraphicRaycasterTouchValidator final : public TouchValidator {
 public:
  static void Describe(Fields<GraphicRaycasterTouchValidator>& fields);

  bool IsTouchValid(Vector2 point) override;

  Ref<GraphicRaycaster> ignoreRaycaster;

 private:
  LayerMask _layersToIgnore;
};

/// Vetoes a touch inside a rectangle, its own unless another is given. With `autoEnable` it lists
/// itself while it is enabled.
class RectTransformTouchInvalidator final : public TouchValidator {
 public:
  static void Describe(Fields<RectTransformTouchInvalidator>& fields);

  bool IsTouchValid(Vector2 point) override { return !ScreenRect().Contains(point); }
  Rect ScreenRect();
  /// Empty on an overlay canvas.
  Ref<Camera> GetCamera();

  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<RectTransform> _rectTransform;
  bool _autoEnable = false;
  Ref<Camera> _camera;
};

/// Vetoes every touch while a dialog is shown or queued. It lists itself while it is enabled.
class SwipeRectTouchInvalidator final : public TouchValidator {
 public:
  bool IsTouchValid(Vector2 point) override;

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace Tarnix::Core
