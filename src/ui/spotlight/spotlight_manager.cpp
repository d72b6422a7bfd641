#include "ui/spotlight/spotlight_manager.h"

#include <algorithm>

#include "base/log.h"
#include "base/static.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/material.h"
#include "engine/graphics/render_texture.h"
#include "engine/ui/canvas.h"
#include "platform/device/device_orientation_event_manager.h"
#include "platform/device/device_utils.h"
#include "ui/cameras/camera_utils.h"

namespace Tarnix::Spotlight {

void SpotlightManagerConfig::Describe(Fields<SpotlightManagerConfig>& fields) {
  fields.Optional("spotlightCustomLayer", &SpotlightManagerConfig::spotlightCustomLayer);
  fields.Optional("spotlightCustomBackgroundColor",
                  &SpotlightManagerConfig::spotlightCustomBackgroundColor);
  fields.Optional("spotlightCamera", &SpotlightManagerConfig::spotlightCamera);
  fields.Optional("spotlightUICanvas", &SpotlightManagerConfig::spotlightUICanvas);
  fields.Optional("spotlightMaterial", &SpotlightManagerConfig::spotlightMaterial);
}

SpotlightManager::SpotlightManager() {
  CreateRenderTexture();
  _viewController = New<UI::SpotlightViewController>();
  _orientationChanges +=
      Core::DeviceOrientationEventManager::Instance()->DeviceOrientationChanged.Subscribe(
          Closure([this] { _viewController->Refresh(); }));
}

void SpotlightManager::Configure(const SpotlightManagerConfig& config) {
  _customLayer = config.spotlightCustomLayer;
  _customBackgroundColor = config.spotlightCustomBackgroundColor;
  _spotlightCamera = config.spotlightCamera;
  _uiCanvas = config.spotlightUICanvas;
  _viewController->SetSpotlightMaterial(config.spotlightMaterial);
}

void SpotlightManager::AddSpotlight(Ref<ISpotlightObject> spotlight) {
  DropGoneSpotlights();
  _spotlights.push_back(std::move(spotlight));
}

int SpotlightManager::CurrentSpotlightCount() const {
  return static_cast<int>(
      std::ranges::count_if(_spotlights, [](const auto& s) { return bool(s); }));
}

void SpotlightManager::DropGoneSpotlights() {
  // A hole destroyed with the object it lit (its target went first) can't be removed by whoever
  // added it, and would go on counting as something to show.
  std::erase_if(_spotlights, [](const auto& spotlight) { return !spotlight; });
}

void SpotlightManager::RemoveSpotlight(const Ref<ISpotlightObject>& spotlight) {
  const auto found = std::ranges::find(_spotlights, spotlight);
  if (found != _spotlights.end()) _spotlights.erase(found);
}

Ref<Texture> SpotlightManager::GetAndUpdateSpotlightTexture() {
  if (_renderTexture && (Core::DeviceUtils::ScreenWidth() != _cachedScreenWidth ||
                         Core::DeviceUtils::ScreenHeight() != _cachedScreenHeight)) {
    _renderTexture = nullptr;
  }
  CreateRenderTexture();
  DropGoneSpotlights();
  RenderSpotlightTexture();
  return _renderTexture;
}

void SpotlightManager::CreateRenderTexture() {
  if (_renderTexture) return;
  _cachedScreenWidth = Core::DeviceUtils::ScreenWidth();
  _cachedScreenHeight = Core::DeviceUtils::ScreenHeight();
  // The holes are flat images: the mask needs no depth or stencil buffer, and no alpha.
  _renderTexture =
      New<RenderTexture>(_cachedScreenWidth / kDownsizeFactor,
                         _cachedScreenHeight / kDownsizeFactor, 0, RenderTextureFormat::RGB565);
}

void SpotlightManager::RenderSpotlightTexture() {
  if (!_spotlightCamera || !_spotlightCamera->IsActiveAndEnabled() || !_uiCanvas) return;

  const Ref<Camera> canvasCamera = _uiCanvas->WorldCamera();
  const LayerMask cullingMask = _spotlightCamera->CullingMask();
  const Color backgroundColor = _spotlightCamera->BackgroundColor();
  const ClearMode clearMode = _spotlightCamera->GetClearMode();

  const int layer = _customLayer.valueIndex();
  _spotlightCamera->SetCullingMask(LayerMask::Only(layer));
  _spotlightCamera->SetClearMode(ClearMode::SolidColor);
  _spotlightCamera->SetBackgroundColor(_customBackgroundColor);
  _uiCanvas->SetWorldCamera(_spotlightCamera);

  // The scene's canvas is lent to the spotlight camera until the end: a hole that fails is said and
  // left out, so the canvas, the camera and the other holes end the render as they began.
  for (const auto& spotlight : _spotlights) {
    if (spotlight)
      Log::Guard("lighting a spotlight", [&] { spotlight->EnableSpotlight(layer, *_uiCanvas); });
  }
  UI::CameraUtils::RenderCameraToTexture(_spotlightCamera, _renderTexture);
  for (const auto& spotlight : _spotlights) {
    if (spotlight)
      Log::Guard("darkening a spotlight", [&] { spotlight->DisableSpotlight(layer, *_uiCanvas); });
  }

  _spotlightCamera->SetCullingMask(cullingMask);
  _spotlightCamera->SetClearMode(clearMode);
  _spotlightCamera->SetBackgroundColor(backgroundColor);
  _uiCanvas->SetWorldCamera(canvasCamera);
}

void SpotlightManagerFactory::SetManager(Ref<ISpotlightManager> spotlightManager) {
  *_spotlightManager = std::move(spotlightManager);
}

Ref<ISpotlightManager> SpotlightManagerFactory::GetManager() {
  return Installed(
      *_spotlightManager,
      "Manager not set for SpotlightManagerFactory. Please make sure to call SetManager on "
      "initialization.");
}

bool SpotlightManagerFactory::HasManager() {
  return static_cast<bool>(*_spotlightManager);
}

REGISTER_TYPE(SpotlightManagerConfiguration);

void SpotlightManagerConfiguration::Describe(Fields<SpotlightManagerConfiguration>& fields) {
  fields.Optional("configuration", &SpotlightManagerConfiguration::_configuration);
}

void SpotlightManagerConfiguration::OnWake() {
  _screenSize = {Core::DeviceUtils::ScreenWidth(), Core::DeviceUtils::ScreenHeight()};
  if (!_configuration.spotlightCamera || !_configuration.spotlightUICanvas) return;
  _manager = New<SpotlightManager>();
  _manager->Configure(_configuration);
  SpotlightManagerFactory::SetManager(_manager);
  // The overlay asks the scene's manager for its holes.
  UI::SpotlightViewController::SpotlightTextureHook() =
      Closure([] { return SpotlightManagerFactory::GetManager()->GetAndUpdateSpotlightTexture(); });
}

void SpotlightManagerConfiguration::OnLateFrame() {
  // A window takes a new size without the device turning, so no turn is heard: the overlay that is
  // up would go on stretching the holes drawn for the old size over the new screen, each one off
  // its target.
  const std::pair size{Core::DeviceUtils::ScreenWidth(), Core::DeviceUtils::ScreenHeight()};
  if (size == _screenSize) return;
  _screenSize = size;
  if (_manager) _manager->SpotlightViewController()->Refresh();
}

void SpotlightManagerConfiguration::OnDestroy() {
  if (!_manager) return;
  // Left installed, the disposed manager would go on answering the overlay's hook and every
  // caller of the factory until the next scene's configuration replaced it.
  if (SpotlightManagerFactory::HasManager() &&
      SpotlightManagerFactory::GetManager() == Ref<ISpotlightManager>(_manager)) {
    SpotlightManagerFactory::SetManager(nullptr);
    UI::SpotlightViewController::SpotlightTextureHook() = {};
  }
  _manager->Dispose();
  _manager = nullptr;
}

}  // namespace Tarnix::Spotlight
