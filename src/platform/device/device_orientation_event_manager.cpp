#include "platform/device/device_orientation_event_manager.h"

#include <algorithm>
#include <cmath>

#include "base/log.h"
#include "core/routines/coroutine_helper.h"
#include "platform/device/device_constants.h"
#include "platform/device/device_utils.h"
#include "platform/diagnostics/crash_reporter.h"

namespace Tarnix::Core {
namespace {

constexpr float kCheckInterval = 0.5f;
// No rotation takes longer to settle: a served delay of days would leave every screen in the shape
// it had before the first flip, for days.
constexpr float kLongestRotationDelay = 10;

// The server's delay, unless it is one that would stop the checks for good.
float RotationDelay() {
  if (!DeviceConstants::IsAvailable()) return DeviceOrientationEventManager::kDeviceRotationDelay;
  const float delay = DeviceConstants::Instance()->DeviceRotationDelay();
  if (!std::isfinite(delay)) return DeviceOrientationEventManager::kDeviceRotationDelay;
  return std::clamp(delay, 0.0f, kLongestRotationDelay);
}

}  // namespace

void DeviceOrientationEventManager::OnStart() {
  _isPortrait = DeviceUtils::IsGamePortraitOrientation();
  CoroutineHelper::StartCoroutineWithBehaviour(OrientationCheck(), this);
}

Routine DeviceOrientationEventManager::OrientationCheck() {
  while (true) {
    co_await WaitSeconds(_extraRotationDelay + kCheckInterval);
    _extraRotationDelay = 0;
    if (DeviceUtils::IsGamePortraitOrientation() == _isPortrait) continue;

    // Not the screen's own shape: that can differ from the game's for good, and would then count
    // as a flip at every check.
    _isPortrait = !_isPortrait;
    _extraRotationDelay = RotationDelay();
    CrashReporterController::Instance()->LeaveBreadcrumb("Rotating");
    // Heard inside the checks' routine: a listener that failed would end it, and no flip would be
    // heard again until the next start.
    DeviceOrientationChanged.RaiseEach(
        [](const std::exception& error) { Log::Exception(error, "a listener to the flips"); });
  }
}

}  // namespace Tarnix::Core
