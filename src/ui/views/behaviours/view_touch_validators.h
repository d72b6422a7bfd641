#pragma once

#include "input/touch/touch_validators.h"

// The touch validators that read the views: a view's rectangle, and whether a dialog is shown.
namespace Tarnix::Core {

/// Vetoes a touch inside a rectangle, its own unless another is given. With `autoEnable` it lists
/// itself while it is enabled.
class RectTransformTouchInvalidator final : public TouchValidator {
 public:
  static void Describe(Fields<RectTransformTouchInvalidator>& fields);

  /// A rectangle that has gone, or that it never had, vetoes nothing.
  bool IsTouchValid(Vector2 point) override {
    return !_rectTransform || !ScreenRect().Contains(point);
  }
  Rect ScreenRect();
  /// Empty on an overlay canvas. `Get`, as a member is named where its name is also a type's
  /// (`Camera` is one, which this class uses).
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
