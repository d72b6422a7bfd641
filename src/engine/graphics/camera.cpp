/*
 * Keeps a shared list of the enabled cameras and converts points between world, view, viewport and
 * screen space. OnEnable and OnDisable maintain the list, and Sorted puts it in drawing order each
 * time Main or All reads it. The conversions rest on ViewSizeAt, which handles both kinds of
 * projection, so points, rays and the orthographic matrix agree. No matrix is cached: a changed
 * field or a moved object shows in the next call.
 */
#include "engine/graphics/camera.h"

#include <glm/ext/matrix_clip_space.hpp>

#include <algorithm>
#include <cmath>

#include "base/static.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/frame_renderer.h"
#include "engine/graphics/render_texture.h"
#include "engine/graphics/screen.h"
#include "engine/scene/scene_object.h"

namespace Tarnix {
namespace {

// Holds plain pointers, so a camera has to leave in OnDisable before it goes away.
Static<std::vector<Camera*>> enabledCameras;

}  // namespace

REGISTER_TYPE(Camera);

void Camera::Describe(Fields<Camera>& fields) {
  fields.Optional("orthographic", &Camera::_orthographic);
  fields.Optional("size", &Camera::_orthographicSize);
  fields.Optional("fieldOfView", &Camera::_fieldOfView);
  fields.Optional("near", &Camera::_nearClip);
  fields.Optional("far", &Camera::_farClip);
  fields.Optional("depth", &Camera::_depth);
  fields.Optional("clear", &Camera::_clearMode);
  fields.Optional("background", &Camera::_backgroundColor);
  fields.Optional("layers", &Camera::_cullingMask);
}

Ref<Camera> Camera::Main() {
  for (Camera* camera : Sorted()) {
    if (camera->Owner().Tag() == "MainCamera") return camera;
  }
  return nullptr;
}

std::vector<Ref<Camera>> Camera::All() {
  const std::span<Camera* const> cameras = Sorted();
  return {cameras.begin(), cameras.end()};
}

float Camera::Aspect() const {
  return _aspect.value_or(static_cast<float>(PixelWidth()) / PixelHeight());
}

int Camera::PixelWidth() const {
  return _targetTexture ? _targetTexture->Width() : Screen::Width();
}

int Camera::PixelHeight() const {
  return _targetTexture ? _targetTexture->Height() : Screen::Height();
}

void Camera::Render() {
  FrameRenderer::Instance().DrawCamera(*this);
}

Matrix4 Camera::WorldToView() const {
  Matrix4 view = glm::mat4_cast(glm::conjugate(Owner().Rotation()));
  // The right side still reads the fourth column as (0, 0, 0, 1), so w stays 1. An unturned camera
  // at z -10 puts the world's origin at view z 10.
  view[3] = view * Vector4(-Owner().Position(), 1);
  return view;
}

Matrix4 Camera::Projection() const {
  if (!_orthographic) {
    return glm::perspectiveLH_NO(_fieldOfView * kDegToRad, Aspect(), _nearClip, _farClip);
  }
  // An orthographic view ignores the distance, so 0 will do. Size 5 at aspect 2 gives a view of 20
  // by 10 and halves of 10 and 5.
  const Vector2 half = ViewSizeAt(0) / 2.f;
  return glm::orthoLH_NO(-half.x, half.x, -half.y, half.y, _nearClip, _farClip);
}

Vector2 Camera::ViewSizeAt(float distance) const {
  const float halfHeight =
      _orthographic ? _orthographicSize : distance * std::tan(_fieldOfView * kDegToRad / 2);
  return Vector2(Aspect(), 1) * (2 * halfHeight);
}

float Camera::DistanceTo(Vector3 worldPoint) const {
  return glm::dot(worldPoint - Owner().Position(), Owner().Forward());
}

Vector3 Camera::WorldToViewportPoint(Vector3 point) const {
  const Vector3 seen = glm::conjugate(Owner().Rotation()) * (point - Owner().Position());
  const Vector2 size = ViewSizeAt(seen.z);
  // A perspective view has no size at distance 0, and dividing by it would give infinities or NaN.
  if (size.y == 0) return {0, 0, seen.z};
  return {Vector2(seen) / size + 0.5f, seen.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 point) const {
  const Vector3 seen((Vector2(point) - 0.5f) * ViewSizeAt(point.z), point.z);
  return Owner().Position() + Owner().Rotation() * seen;
}

Vector3 Camera::WorldToScreenPoint(Vector3 point) const {
  return ViewportToScreenPoint(WorldToViewportPoint(point));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 point) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(point));
}

Vector3 Camera::ScreenToViewportPoint(Vector3 point) const {
  return point / Vector3(PixelWidth(), PixelHeight(), 1);
}

Vector3 Camera::ViewportToScreenPoint(Vector3 point) const {
  return point * Vector3(PixelWidth(), PixelHeight(), 1);
}

Ray Camera::ViewportPointToRay(Vector2 point) const {
  // How far the ray moves sideways for each unit forward; orthographic rays all run parallel to
  // the camera's axis.
  const Vector2 slant = _orthographic ? Vector2(0) : (point - 0.5f) * ViewSizeAt(1);
  return {ViewportToWorldPoint({point, _nearClip}),
          Owner().Rotation() * Normalized(Vector3(slant, 1))};
}

Ray Camera::ScreenPointToRay(Vector2 point) const {
  return ViewportPointToRay(ScreenToViewportPoint({point, 0}));
}

Camera::Planes Camera::FrustumPlanes() const {
  // Each side of the view is the last row of the matrix plus or minus one of the others.
  const Matrix4 rows = glm::transpose(WorldToClip());
  Planes planes;
  for (int axis = 0; axis < 3; ++axis) {
    // Clip space keeps -w <= x <= w, and so for y and z; x + w >= 0 is the left side and w - x >=
    // 0 the right.
    planes[2 * axis] = rows[3] + rows[axis];
    planes[2 * axis + 1] = rows[3] - rows[axis];
  }
  return planes;
}

bool Camera::IsInside(const Planes& planes, const Bounds& worldBounds) {
  for (const Vector4& plane : planes) {
    // The farthest the box extends along the plane's normal. Both terms scale with the normal's
    // length, so the planes need no normalizing. A box near a corner of the view may pass although
    // it lies outside.
    const float reach = glm::dot(glm::abs(Vector3(plane)), worldBounds.Extents());
    if (glm::dot(plane, Vector4(worldBounds.center, 1)) + reach < 0) return false;
  }
  return true;
}

std::span<Camera* const> Camera::Sorted() {
  // Sorted on every call because a depth may have changed since; equal depths fall back to the
  // object's id, which keeps their order steady. The span returned is good until a camera is
  // enabled or disabled.
  std::ranges::sort(*enabledCameras, {}, [](const Camera* camera) {
    return std::pair(camera->_depth, camera->Owner().Id());
  });
  return *enabledCameras;
}

void Camera::OnEnable() {
  enabledCameras->push_back(this);
}

void Camera::OnDisable() {
  std::erase(*enabledCameras, this);
}

}  // namespace Tarnix
