#pragma once

#include "engine/scene/component.h"

namespace Tarnix::UI {

class FontController;

/// Shows a whole number, and counts to a new one at a steady rate.
class AnimatedNumberFontController final : public Behaviour {
 public:
  static void Describe(Fields<AnimatedNumberFontController>& fields);

  /// While it counts, this only moves the target.
  void SetTextValue(int value, bool animate);
  /// Stops the count where it is.
  void Reset() {
    _count.Stop();
    _animating = false;
  }
  /// Put away mid-count, it shows the number it was counting to.
  void OnDisable() override;

 private:
  /// What authored data binds in place of `SetTextValue`: an authored call passes one argument.
  void CountTo(int value) { SetTextValue(value, true); }
  Routine Count();
  void Show(int value);
  /// In units per second.
  double Rate() const { return static_cast<double>(_animationSpeed) * _step; }

  Ref<FontController> _fontController;
  float _animationSpeed = 0;
  int _step = 0;
  int _currentValue = 0;
  int _targetValue = 0;
  bool _animating = false;
  RoutineHandle _count;
};

}  // namespace Tarnix::UI
