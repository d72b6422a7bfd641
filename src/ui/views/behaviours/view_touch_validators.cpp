/*
 * Vetoes touches by a rectangle on the screen or by whether a view is being presented. The
 * rectangle's validator settles its rectangle on waking and its camera at first need, then
 * measures the rectangle anew for each query. Enabling lists a validator and disabling unlists it,
 * for the rectangle's one only if its flag says so.
 */
#include "ui/views/behaviours/view_touch_validators.h"

#include "engine/graphics/camera.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas.h"
#include "ui/layout/rect_transform_extensions.h"
#include "ui/presentation/view_presentation_manager.h"

namespace Tarnix::Core {

REGISTER_TYPE(RectTransformTouchInvalidator);
REGISTER_TYPE(SwipeRectTouchInvalidator);

void RectTransformTouchInvalidator::Describe(Fields<RectTransformTouchInvalidator>& fields) {
  fields.Optional("rectTransform", &RectTransformTouchInvalidator::_rectTransform);
  fields.Optional("autoEnable", &RectTransformTouchInvalidator::_autoEnable);
  fields.Optional("camera", &RectTransformTouchInvalidator::_camera);
}

Rect RectTransformTouchInvalidator::ScreenRect() {
  // The rectangle must exist here; `IsTouchValid` tests it before calling.
  return UI::RectTransformExtensions::GetScreenRect(*_rectTransform, GetCamera().Get());
}

Ref<Camera> RectTransformTouchInvalidator::GetCamera() {
  if (_camera) return _camera;
  // Only a camera that was found is kept, so without one each call searches again.
  if (const auto canvas = GetComponentInParent<Canvas>()) _camera = canvas->WorldCamera();
  return _camera;
}

void RectTransformTouchInvalidator::OnWake() {
  if (!_rectTransform) _rectTransform = Owner().GetRectTransform();
}

void RectTransformTouchInvalidator::OnEnable() {
  if (_autoEnable) ListTouchValidator(this);
}

void RectTransformTouchInvalidator::OnDisable() {
  // Tests the same flag as `OnEnable`, so a listing made by other code is left alone.
  if (_autoEnable) UnlistTouchValidator(this);
}

bool SwipeRectTouchInvalidator::IsTouchValid(Vector2) {
  return !UI::ViewPresentationManager::Instance()->IsPresenting();
}

void SwipeRectTouchInvalidator::OnEnable() {
  ListTouchValidator(this);
}

void SwipeRectTouchInvalidator::OnDisable() {
  UnlistTouchValidator(this);
}

}  // namespace Tarnix::Core
