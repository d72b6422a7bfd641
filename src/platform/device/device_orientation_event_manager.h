#pragma once

#include "base/multicast.h"
#include "core/lifecycle/singleton.h"

namespace Tarnix::Core {

/// Tells screens when the game flips between portrait and landscape. It looks twice a second, and
/// after a flip gives the rotation time to settle before it looks again.
class DeviceOrientationEventManager final : public Singleton<DeviceOrientationEventManager> {
 public:
  /// Seconds, until the server's constants say otherwise.
  static constexpr float kDeviceRotationDelay = 1;

  /// It starts with no handler: raised to nobody, an event does nothing.
  Multicast<void()> DeviceOrientationChanged;
  /// For authoring tools; the game never raises it.
  Multicast<void()> EditorResolutionChanged;

  void OnStart() override;

 private:
  Routine OrientationCheck();

  bool _isPortrait = false;
  /// Seconds the next check waits beyond the usual half second: 0 but right after a flip.
  float _extraRotationDelay = 0;
};

}  // namespace Tarnix::Core
