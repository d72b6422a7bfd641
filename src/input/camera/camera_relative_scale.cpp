/*
 * Scales objects in proportion to their depth from the main camera, which keeps their apparent
 * size steady. Components register with a shared manager as they wake. Its late frame rescales the
 * whole set at intervals, while newcomers are handled in the next late frame instead of waiting
 * for the interval.
 */
#include "input/camera/camera_relative_scale.h"

#include <cmath>

#include "engine/graphics/camera.h"
#include "engine/runtime/time.h"

namespace Tarnix::Core {

REGISTER_TYPE(CameraRelativeScale);
REGISTER_TYPE(CameraRelativeScaleManager);

// One object's scale.

void CameraRelativeScale::Describe(Fields<CameraRelativeScale>& fields) {
  fields.Optional("hasZoomLimit", &CameraRelativeScale::hasZoomLimit);
  fields.Optional("zoomLimit", &CameraRelativeScale::zoomLimit);
  fields.Optional("objectScale", &CameraRelativeScale::objectScale);
}

void CameraRelativeScale::OnWake() {
  CameraRelativeScaleManager::Instance()->RegisterScaleScript(this);
}

void CameraRelativeScale::OnDestroy() {
  if (CameraRelativeScaleManager::IsInstantiated()) {
    CameraRelativeScaleManager::Instance()->UnregisterScaleScript(this);
  }
}

void CameraRelativeScale::UpdateScale(const Plane& cameraPlane) {
  if (!isActive) return;
  float depth = cameraPlane.SignedDistance(Owner().Position());
  // Caps the growth: with objectScale 0.1 and a limit of 30, a depth of 50 gives scale 3, not 5.
  if (hasZoomLimit) depth = std::min(zoomLimit, depth);
  Owner().SetLocalScale(Vector3(objectScale * depth));
}

// All of them.

void CameraRelativeScaleManager::OnWake() {
  _scaleScripts.emplace();
  _recentlyAddedScaleScripts.emplace();
  _timer.reset();
  _cameraPlane = {};
}

// The stopwatch counts whole milliseconds: the batch comes once it shows 46.
double CameraRelativeScaleManager::ElapsedMs() const {
  return _timer ? std::floor((Time::Real() - *_timer) * 1000) : 0;
}

void CameraRelativeScaleManager::RegisterScaleScript(const Ref<CameraRelativeScale>& billboard) {
  // The sets exist only once OnWake has run; an earlier registration is ignored.
  if (!_scaleScripts) return;
  // A script that is already registered isn't queued again.
  if (_scaleScripts->insert(billboard).second) _recentlyAddedScaleScripts->insert(billboard);
  if (_scaleScripts->size() == 1) _timer = Time::Real();
}

void CameraRelativeScaleManager::UnregisterScaleScript(const Ref<CameraRelativeScale>& billboard) {
  if (!_scaleScripts) return;
  _scaleScripts->erase(billboard);
  _recentlyAddedScaleScripts->erase(billboard);
  // With no scripts left the timer stops, and the next first registration restarts it.
  if (_scaleScripts->empty()) _timer.reset();
}

void CameraRelativeScaleManager::OnLateFrame() {
  if (!_scaleScripts) return;
  // Without a main camera, the last known plane stays in use.
  if (const Ref<Camera> main = Camera::Main()) {
    const SceneObject& eye = main->Owner();
    _cameraPlane = Plane::Through(eye.Forward(), eye.Position());
  }
  if (_timer && ElapsedMs() > kUpdateIntervalMs) {
    // Copied, since an update may end a component.
    for (const Ref<CameraRelativeScale>& script : Set(*_scaleScripts)) {
      if (script) script->UpdateScale(_cameraPlane);
    }
    _timer = Time::Real();
    // The batch has covered the newcomers too, so clearing them avoids a second update in the same
    // frame.
    _recentlyAddedScaleScripts->clear();
  }
  if (!_recentlyAddedScaleScripts->empty()) {
    for (const Ref<CameraRelativeScale>& script : Set(*_recentlyAddedScaleScripts)) {
      if (script) script->UpdateScale(_cameraPlane);
    }
    _recentlyAddedScaleScripts->clear();
  }
}

}  // namespace Tarnix::Core
