#pragma once

#include <array>
#include <string>

#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::Core {

/// How the client runs on this device: its class, memory, screen and safe area, and the readings
/// of the system's temperature, clock and battery files. It looks again every 60th frame.
class DebugDeviceInfoView final : public Behaviour {
 public:
  struct Reading {
    const char* label;
    const char* file;
  };
  static const std::array<Reading, 8> kReadings;

  static void Describe(Fields<DebugDeviceInfoView>& fields);

  /// The whole file without the white space around it, or "N/A".
  static std::string ReadFile(const std::string& path);
  std::string MakeText() const;
  void TogglePowerMode() {}

  void OnEnable() override;
  void OnFrame() override;

 private:
  Ref<TextGraphic> _traceText;
  /// Nothing here switches the device's power mode.
  Ref<Button> _togglePowerButton;
};

}  // namespace Tarnix::Core
