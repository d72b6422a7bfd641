/*
 * Keeps track of which listed camera is current and moves that role to another one by name. Waking
 * registers the switcher with the locator and picks the starting camera; each switch then turns
 * the current camera off before the next one on.
 */
#include "game_data/navigation/camera_switcher.h"

#include <algorithm>

#include "ui/cameras/camera_utils.h"

namespace Tarnix::Game {

void CameraSwitcher::Describe(Fields<CameraSwitcher>& fields) {
  fields.Optional("defaultFallbackCamera", &CameraSwitcher::_defaultFallbackCamera);
  fields.Required("cameraList", &CameraSwitcher::_cameraList);
}
REGISTER_TYPE(CameraSwitcher);

void CameraSwitcher::OnWake() {
  CameraSwitcherLocator::SetCameraSwitcher(this);
  const auto active = std::ranges::find_if(_cameraList, [](const Ref<Camera>& camera) {
    return camera && camera->Owner().IsActiveSelf();
  });
  // With several cameras active, the first in list order becomes the current one.
  _currentActiveCamera = active != _cameraList.end() ? *active : _defaultFallbackCamera;
}

void CameraSwitcher::SwitchToCameraWithName(std::string_view gameObjectName) {
  const auto hasTheName = [&](const Ref<Camera>& camera) {
    return camera && camera->Name() == gameObjectName;
  };
  if (hasTheName(_currentActiveCamera)) return;
  const auto next = std::ranges::find_if(_cameraList, hasTheName);
  // Leaving before anything is turned off keeps the current camera running when no listed camera
  // has the name.
  if (next == _cameraList.end()) return;

  _newActiveCamera = *next;
  if (_currentActiveCamera) {
    // A snapshot may have paused it, and would never resume one that is off.
    Tarnix::UI::CameraExtensions::Resume(_currentActiveCamera);
    _currentActiveCamera->Owner().SetActive(false);
  }
  _newActiveCamera->Owner().SetActive(true);
  _currentActiveCamera = _newActiveCamera;
}

void CameraSwitcherLocator::SetCameraSwitcher(Ref<ICameraSwitcher> switcher) {
  *_switcher = std::move(switcher);
}

Ref<ICameraSwitcher> CameraSwitcherLocator::GetCameraSwitcher() {
  if (*_switcher) return *_switcher;
  return New<NullCameraSwitcher>();
}

}  // namespace Tarnix::Game
