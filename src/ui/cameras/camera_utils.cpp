/*
 * Keeps a registry of cameras by name and by type, and draws, pauses or resumes several at once.
 * The calls that take exclusions start from the engine's camera list, not from the registry.
 * Pausing stores a camera's clear mode and culling mask in two static caches and blanks both on
 * the camera; resuming puts them back. Layer changes work on the stored mask during a pause, so
 * they neither end it nor get lost.
 */
#include "ui/cameras/camera_utils.h"

#include <map>

#include "base/lists.h"
#include "base/static.h"
#include "engine/graphics/render_texture.h"

namespace Tarnix::UI {
namespace {

// Callers pass the result straight on as a span, which doesn't own it: the vector lives only until
// that call returns, so the span must not be kept.
std::vector<Ref<Camera>> EnabledCamerasExcept(CameraUtils::Cameras excluded) {
  std::vector<Ref<Camera>> cameras = Camera::All();
  std::erase_if(cameras, [&](const Ref<Camera>& camera) { return Contains(excluded, camera); });
  return cameras;
}

}  // namespace

void CameraUtils::RegisterCamera(const std::string& name, CameraType type,
                                 const Ref<Camera>& camera) {
  // Goes first because it throws for a taken name, which leaves the type's list untouched.
  _cameraMapByName->Add(name, camera);
  std::vector<Ref<Camera>>& ofType = (*_cameraMapByType)[type];
  if (!Contains(ofType, camera)) ofType.push_back(camera);
}

void CameraUtils::UnregisterCamera(const std::string& name, CameraType type) {
  // The name is looked up before its entry goes, since the lookup supplies the camera to take off
  // the list. The type must be the one it was registered with.
  RemoveFirst((*_cameraMapByType)[type], _cameraMapByName->At(name));
  _cameraMapByName->Remove(name);
}

Ref<Camera> CameraUtils::GetCameraByName(const std::string& name) {
  return _cameraMapByName->GetOr(name);
}

const std::vector<Ref<Camera>>& CameraUtils::GetAllCamerasByType(CameraType type) {
  // A type without cameras gets an empty list here. Later insertions into a `std::map` don't move
  // its values, so the reference stays good.
  return (*_cameraMapByType)[type];
}

void CameraUtils::RenderCameraToTexture(const Ref<Camera>& camera,
                                        const Ref<RenderTexture>& texture) {
  if (!camera || !camera->IsActiveAndEnabled()) return;
  const Ref<RenderTexture> ownTarget = camera->TargetTexture();
  camera->SetTargetTexture(texture);
  camera->Render();
  camera->SetTargetTexture(ownTarget);
}

void CameraUtils::RenderAllCamerasToTexture(const Ref<RenderTexture>& texture,
                                            Cameras excludedCameras) {
  RenderCamerasToTexture(texture, EnabledCamerasExcept(excludedCameras));
}

void CameraUtils::RenderCamerasToTexture(const Ref<RenderTexture>& texture,
                                         Cameras camerasToRender) {
  for (const Ref<Camera>& camera : camerasToRender) RenderCameraToTexture(camera, texture);
}

void CameraUtils::PauseAllCameras(Cameras excludedCameras) {
  PauseCameras(EnabledCamerasExcept(excludedCameras));
}

void CameraUtils::ResumeAllCameras(Cameras excludedCameras) {
  ResumeCameras(EnabledCamerasExcept(excludedCameras));
}

void CameraUtils::PauseCameras(Cameras camerasToPause) {
  for (const Ref<Camera>& camera : camerasToPause) CameraExtensions::Pause(camera);
}

void CameraUtils::ResumeCameras(Cameras camerasToResume) {
  for (const Ref<Camera>& camera : camerasToResume) CameraExtensions::Resume(camera);
}

Vector2 CameraUtils::GetViewportSize(const Camera& camera) {
  // Corners at (-8, -4.5) and (8, 4.5) give 16 by 9. A turned camera can make a difference
  // negative, hence the absolute value.
  return glm::abs(camera.ViewportToWorldPoint({1, 1, 0}) - camera.ViewportToWorldPoint({0, 0, 0}));
}

bool CameraUtils::IsOnScreen(const Camera& camera, Vector3 worldPosition) {
  const Vector3 point = camera.WorldToViewportPoint(worldPosition);
  return point.x > 0 && point.x < 1 && point.y > 0 && point.y < 1;
}

uint32_t CameraExtensions::MaskInEffect(const Ref<Camera>& cam) {
  const LayerMask* paused = _cullingMaskPauseCache->Find(cam);
  return (paused ? *paused : cam->CullingMask()).bits;
}

void CameraExtensions::SetMaskInEffect(const Ref<Camera>& cam, uint32_t bits) {
  // With 0b0101 stored, showing 0b0010 stores 0b0111, while the camera's own mask stays empty
  // until `Resume`.
  if (LayerMask* paused = _cullingMaskPauseCache->Find(cam)) {
    *paused = {bits};
  } else {
    cam->SetCullingMask({bits});
  }
}

void CameraExtensions::LayerCullingShow(const Ref<Camera>& cam, CullingLayers layers) {
  SetMaskInEffect(cam, MaskInEffect(cam) | layers.mask.bits);
}

void CameraExtensions::LayerCullingHide(const Ref<Camera>& cam, CullingLayers layers) {
  if (cam) SetMaskInEffect(cam, MaskInEffect(cam) & ~layers.mask.bits);
}

void CameraExtensions::LayerCullingToggle(const Ref<Camera>& cam, CullingLayers layers) {
  // Flips each layer by itself: 0b0011 toggled with 0b0110 becomes 0b0101.
  SetMaskInEffect(cam, MaskInEffect(cam) ^ layers.mask.bits);
}

void CameraExtensions::LayerCullingToggle(const Ref<Camera>& cam, CullingLayers layers, bool isOn) {
  if (LayerCullingIncludes(cam, layers) == isOn) return;
  if (isOn) return LayerCullingShow(cam, layers);
  LayerCullingHide(cam, layers);
}

bool CameraExtensions::LayerCullingIncludes(const Ref<Camera>& cam, CullingLayers layers) {
  return static_cast<int32_t>(MaskInEffect(cam) & layers.mask.bits) > 0;
}

void CameraExtensions::Pause(const Ref<Camera>& cam) {
  // A second pause would otherwise store the blanked values over the real ones, and resuming would
  // leave the camera blank.
  if (!cam || IsPaused(cam)) return;
  const auto forgetDestroyed = [](auto& cache) {
    for (const Ref<Camera>& other : cache.Keys()) {
      if (!other) cache.Remove(other);  // destroyed while it was paused
    }
  };
  // `Resume` turns away a destroyed camera, so its entries would stay in the caches for good if
  // they weren't dropped here.
  forgetDestroyed(*_clearFlagPauseCache);
  forgetDestroyed(*_cullingMaskPauseCache);
  _clearFlagPauseCache->Add(cam, cam->GetClearMode());
  _cullingMaskPauseCache->Add(cam, cam->CullingMask());
  cam->SetClearMode(ClearMode::Nothing);
  cam->SetCullingMask({});
}

void CameraExtensions::Resume(const Ref<Camera>& cam) {
  if (!cam || !cam->IsActiveAndEnabled()) return;
  // The pointer leads into the cache, so the value is put back before its entry is removed. A
  // camera that was never paused has no entry and keeps its settings.
  if (const ClearMode* clearMode = _clearFlagPauseCache->Find(cam)) {
    cam->SetClearMode(*clearMode);
    _clearFlagPauseCache->Remove(cam);
  }
  if (const LayerMask* cullingMask = _cullingMaskPauseCache->Find(cam)) {
    cam->SetCullingMask(*cullingMask);
    _cullingMaskPauseCache->Remove(cam);
  }
}

bool CameraExtensions::IsPaused(const Ref<Camera>& cam) {
  return _clearFlagPauseCache->Contains(cam) || _cullingMaskPauseCache->Contains(cam);
}

}  // namespace Tarnix::UI
