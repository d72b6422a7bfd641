#pragma once

#include "base/color.h"
#include "base/numbers.h"
#include "engine/scene/component.h"
#include "input/touch/selection_manager.h"

namespace Tarnix::Game {

/// Pulses the renderers below its object while that is selected.
class SelectionPulsingEffect final : public Behaviour, public Core::ISelectionSubscriber {
 public:
  static void Describe(Fields<SelectionPulsingEffect>& fields);

  bool IsPulsing() const { return isPulsing; }
  void SetIsPulsing(bool pulsing);

  void OnManagedSelection() override { SetIsPulsing(true); }
  void OnManagedDeselection() override { SetIsPulsing(false); }
  bool IsActive() const override { return IsEnabled(); }

  void OnStart() override;
  void OnFrame() override;

  /// Two pulses a second at a frequency of 1.
  static constexpr float pi4 = 4 * kPi;
  /// Raised by white as it starts: the tint runs from white up to half again as bright.
  Color colorStart = kBlack;
  Color colorEnd{0.5f, 0.5f, 0.5f, 1};
  float frequency = 1;  // pairs of pulses a second
  float disableSpeed = 0.75f;

 private:
  float timer = 0;
  bool isPulsing = false;
  float lerp = 0;
};

}  // namespace Tarnix::Game
