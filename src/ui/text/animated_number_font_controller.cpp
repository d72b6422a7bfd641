#include "ui/text/animated_number_font_controller.h"

#include <utility>

#include "base/format.h"
#include "base/numbers.h"
#include "engine/runtime/time.h"
#include "ui/text/font_controller.h"

namespace Tarnix::UI {

void AnimatedNumberFontController::Describe(Fields<AnimatedNumberFontController>& fields) {
  fields.Required("label", &AnimatedNumberFontController::_fontController);
  fields.Required("animationSpeed", &AnimatedNumberFontController::_animationSpeed);
  fields.Required("step", &AnimatedNumberFontController::_step);
  fields.Method("CountTo", &AnimatedNumberFontController::CountTo);
  fields.Method("Reset", &AnimatedNumberFontController::Reset);
}
REGISTER_TYPE(AnimatedNumberFontController);

void AnimatedNumberFontController::SetTextValue(int value, bool animate) {
  _targetValue = value;
  if (_count.IsRunning()) return;

  // A rate of nothing would count for ever without moving, and a negative one away from the
  // target until the number wrapped; a label that is put away can run no routine. Each shows the
  // value at once instead.
  if (animate && Rate() > 0 && IsActiveAndEnabled()) {
    _animating = true;
    _count = StartRoutine(Count());
  } else {
    Show(value);
  }
}

Routine AnimatedNumberFontController::Count() {
  double earned = 0;  // the fraction carries over, so that a slow count arrives too
  while (_currentValue != _targetValue) {
    earned += Time::Delta() * Rate();
    const int64_t delta = FloorToInt(earned);
    earned -= static_cast<double>(delta);
    Show(static_cast<int>(
        Clamp<int64_t>(_targetValue, _currentValue - delta, _currentValue + delta)));
    co_await WaitForEndOfFrame();
  }
  _animating = false;
}

void AnimatedNumberFontController::OnDisable() {
  // Putting the label away ended the count for good: it would stand at a number on the way.
  if (!std::exchange(_animating, false) || !_fontController) return;
  Show(_targetValue);
}

void AnimatedNumberFontController::Show(int value) {
  _currentValue = value;
  _fontController->SetText(ToText(value, "n0"));
}

}  // namespace Tarnix::UI
