/*
 * Keeps one of two objects active according to the game's orientation, once on waking and again at
 * each change that the manager reports.
 */
#include "ui/widgets/behaviours/device_orientation_game_object_switcher.h"

#include "platform/device/device_orientation_event_manager.h"
#include "platform/device/device_utils.h"

namespace Tarnix::UI {

void DeviceOrientationGameObjectSwitcher::Describe(
    Fields<DeviceOrientationGameObjectSwitcher>& fields) {
  fields.Required("landscape", &DeviceOrientationGameObjectSwitcher::_landscapeObject);
  fields.Required("portrait", &DeviceOrientationGameObjectSwitcher::_portraitObject);
}
REGISTER_TYPE(DeviceOrientationGameObjectSwitcher);

void DeviceOrientationGameObjectSwitcher::OnWake() {
  _orientationChanged =
      Core::DeviceOrientationEventManager::Instance()->DeviceOrientationChanged.Subscribe(
          Bind(this, &DeviceOrientationGameObjectSwitcher::OnDeviceOrientationChanged));
  // The subscription only tells of later changes, so the present orientation is applied by hand.
  OnDeviceOrientationChanged();
}

void DeviceOrientationGameObjectSwitcher::OnDeviceOrientationChanged() {
  // Read afresh rather than taken from the event, so the call from OnWake works too.
  const bool isPortrait = Core::DeviceUtils::IsGamePortraitOrientation();
  _portraitObject->SetActive(isPortrait);
  _landscapeObject->SetActive(!isPortrait);
}

}  // namespace Tarnix::UI
