#include "ui/widgets/floating/follow_ui_object.h"

#include "base/log.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/screen.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_conversions.h"
#include "platform/device/device_orientation_event_manager.h"

namespace Tarnix::UI {
namespace {

/// Fills `canvas` and its rectangle while they are empty, and returns whether it is a canvas that
/// things can be placed on. A canvas found anew brings its own rectangle.
bool FindCanvas(const Component& follower, Ref<Canvas>& canvas, Ref<RectTransform>& canvasRect) {
  if (!canvas) {
    canvas = follower.GetComponentInParent<Canvas>(Inactive::Include);
    canvasRect = nullptr;
  }
  if (canvas && !canvasRect) canvasRect = canvas->Owner().GetRectTransform();
  return static_cast<bool>(canvasRect);
}

std::optional<Vector3> PointOn(Canvas& canvas, const RectTransform& canvasRect,
                               Vector2 screenPoint) {
  return ScreenPointToWorldPointInRectangle(canvasRect, screenPoint, canvas.WorldCamera().Get());
}

}  // namespace

void FollowTransformUIObject::Describe(Fields<FollowTransformUIObject>& fields) {
  fields.Optional("changeScaleWhenZoom", &FollowTransformUIObject::changeScaleWhenZoom);
  fields.Optional("zoomBaseScale", &FollowTransformUIObject::zoomBaseScale);
  fields.Optional("followRotation", &FollowTransformUIObject::followRotation);
  fields.Optional("hasZoomLimit", &FollowTransformUIObject::hasZoomLimit);
  fields.Optional("zoomLimit", &FollowTransformUIObject::zoomLimit);
  fields.Optional("target", &FollowTransformUIObject::_targetTransform);
  fields.Optional("offset", &FollowTransformUIObject::_offset);
  fields.Optional("worldSpaceOffset", &FollowTransformUIObject::_worldSpaceOffset);
  fields.Optional("destroyIfTargetLost", &FollowTransformUIObject::_destroyIfTargetLost);
}
REGISTER_TYPE(FollowTransformUIObject);

void FollowTransformUIObject::SetOffset(Vector3 offset) {
  // Not before it has a target, or the order of the setters would decide whether it survives.
  if (std::exchange(_offset, offset) != offset && _targetTransform) UpdatePosition();
}

void FollowTransformUIObject::SetWorldSpaceOffset(Vector3 offset) {
  if (offset == _worldSpaceOffset) return;
  _worldSpaceOffset = offset;
  if (_targetTransform) UpdatePosition();
}

void FollowTransformUIObject::OnWake() {
  RefreshScreenSize();
  _orientationChanged =
      Core::DeviceOrientationEventManager::Instance()->DeviceOrientationChanged.Subscribe(
          Bind(this, &FollowTransformUIObject::RefreshScreenSize));
}

void FollowTransformUIObject::RefreshScreenSize() {
  _screenWidth = Screen::Width();
  _screenHeight = Screen::Height();
}

/// More than a screen beyond an edge. A window can take a new size with no turn of the device, and
/// bounds kept from the smaller one would leave a label behind a target on screen.
bool FollowTransformUIObject::IsOutsideSafeScreenBounds(Vector2 point) {
  if (Screen::Width() != _screenWidth || Screen::Height() != _screenHeight) RefreshScreenSize();
  const auto width = static_cast<float>(_screenWidth);
  const auto height = static_cast<float>(_screenHeight);
  return point.x < -width || point.x > 2 * width || point.y < -height || point.y > 2 * height;
}

void FollowTransformUIObject::OnEnable() {
  _mainCamera = Camera::Main();
  if (!_mainCamera || !TargetTransform()) return;
  if (IsOutsideSafeScreenBounds(TargetOnScreen())) MoveObjectOffscreen();
}

void FollowTransformUIObject::UpdatePosition() {
  if (!FindCanvas(*this, _uiCanvas, _canvasRect)) return Destroy(Owner());
  if (!_targetTransform || !_targetTransform->IsActiveInHierarchy()) {
    // The report is its listener's own: one that throws still takes the object along.
    Log::Guard("a follower's lost target report", [&] { targetLostCallback(); });
    if (DestroyIfTargetLost()) Destroy(Owner());
    return;
  }
  if (!_mainCamera) return;

  const Vector2 screenPoint = TargetOnScreen();
  if (IsOutsideSafeScreenBounds(screenPoint)) return;
  const std::optional<Vector3> point = PointOn(*_uiCanvas, *_canvasRect, screenPoint);
  if (!point) return;

  Owner().SetPosition(*point + Offset());
  if (followRotation) Owner().SetRotation(TargetTransform()->Rotation());
  if (changeScaleWhenZoom) ScaleWithZoom(screenPoint);
}

Vector2 FollowTransformUIObject::TargetOnScreen() const {
  return _mainCamera->WorldToScreenPoint(TargetTransform()->Position() + WorldSpaceOffset());
}

void FollowTransformUIObject::ScaleWithZoom(Vector2 screenPoint) {
  const Vector2 unitToTheRight =
      _mainCamera->WorldToScreenPoint(TargetTransform()->Position() + _mainCamera->Owner().Right());
  const float scale = glm::length((unitToTheRight - screenPoint) / Screen::Size()) * zoomBaseScale;
  Owner().SetLocalScale(Vector3(hasZoomLimit ? std::min(scale, zoomLimit) : scale));
}

void FollowTransformUIObject::MoveObjectOffscreen() {
  if (!FindCanvas(*this, _uiCanvas, _canvasRect)) return;
  if (const auto point = PointOn(*_uiCanvas, *_canvasRect, -Screen::Size())) {
    Owner().SetPosition(*point);
  }
}

void FollowRectTransformUIObject::Describe(Fields<FollowRectTransformUIObject>& fields) {
  fields.Optional("target", &FollowRectTransformUIObject::_targetTransform);
  fields.Optional("offset", &FollowRectTransformUIObject::_offset);
  fields.Optional("worldSpaceOffset", &FollowRectTransformUIObject::_worldSpaceOffset);
  fields.Optional("destroyIfTargetLost", &FollowRectTransformUIObject::_destroyIfTargetLost);
}
REGISTER_TYPE(FollowRectTransformUIObject);

void FollowRectTransformUIObject::SetOffset(Vector3 offset) {
  // As the other follower: not before it has a target.
  if (std::exchange(_offset, offset) != offset && _targetTransform) UpdatePosition();
}

void FollowRectTransformUIObject::UpdatePosition() {
  if (_targetTransform && _targetTransform->IsActiveInHierarchy()) {
    // An object of a canvas without a rectangle of its own is placed all the same.
    if (!_rectTransform) _rectTransform = Owner().GetRectTransform();
    SceneObject& placed = _rectTransform ? _rectTransform->Owner() : Owner();
    placed.SetPosition(TargetTransform()->Position() + Offset());
  } else if (DestroyIfTargetLost()) {
    Destroy(Owner());
  }
}

void FollowWorldPositionUIObject::Describe(Fields<FollowWorldPositionUIObject>& fields) {
  fields.Optional("worldPosition", &FollowWorldPositionUIObject::WorldPosition);
  fields.Optional("offset", &FollowWorldPositionUIObject::_offset);
}
REGISTER_TYPE(FollowWorldPositionUIObject);

void FollowWorldPositionUIObject::OnStart() {
  FindCanvas(*this, _uiCanvas, _canvasRect);
}

void FollowWorldPositionUIObject::OnLateFrame() {
  if (!FindCanvas(*this, _uiCanvas, _canvasRect)) return Destroy(Owner());
  const Ref<Camera> camera = Camera::Main();
  if (!camera) return;
  if (const auto point =
          PointOn(*_uiCanvas, *_canvasRect, camera->WorldToScreenPoint(WorldPosition))) {
    Owner().SetPosition(*point + _offset);
  }
}

}  // namespace Tarnix::UI
