#pragma once

#include <string>

#include "engine/scene/component.h"

namespace Tarnix::UI {

/// Pulses one float property over everything its object draws, between two values, until told to
/// put the look back.
class MaterialPropertyPulse final : public Behaviour {
 public:
  static void Describe(Fields<MaterialPropertyPulse>& fields);

  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

  /// Switches everything under the object to the shader and starts pulsing.
  void Animate();
  /// Stops, and gives everything its look from before.
  void Restore();

 private:
  std::string _shader = "Sprites/Adjusted";
  std::string _property = "_Brightness";
  float _low = 0.25f;
  float _high = 1;
  float _speed = 0.5f;
};

}  // namespace Tarnix::UI
