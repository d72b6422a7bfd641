#include "ui/widgets/progress/animated_slider.h"

#include <cmath>

#include "base/numbers.h"
#include "core/routines/coroutine_helper.h"
#include "engine/runtime/time.h"
#include "engine/ui/controls/slider.h"

namespace Tarnix::UI {

void AnimatedSlider::Describe(Fields<AnimatedSlider>& fields) {
  fields.Required("slider", &AnimatedSlider::_slider);
  fields.Optional("indicator", &AnimatedSlider::_indicator);
  fields.Optional("enableObjects", &AnimatedSlider::enableObjects);
  fields.Optional("enableObjectPercent", &AnimatedSlider::enableObjectPercent);
  fields.Optional("speed", &AnimatedSlider::_progressBarSpeed);
  fields.Optional("duration", &AnimatedSlider::_animationDuration);
  fields.Optional("useSpeed", &AnimatedSlider::_useSpeed);
  fields.Method("Reset", &AnimatedSlider::Reset);
  fields.Method("BringIndicatorToFront", &AnimatedSlider::BringIndicatorToFront);
}
REGISTER_TYPE(AnimatedSlider);

void AnimatedSlider::SetSliderValue(float value, bool animate) {
  // The bar could never reach a value outside its range, nor one that is no number: that shows
  // the bar's start, as the slider shows it, or the glide's speed would be no number for good.
  _value = std::isnan(value) ? _slider->MinValue()
                             : Clamp(value, _slider->MinValue(), _slider->MaxValue());
  SetVisibility(value);
  if (!animate || (!_useSpeed && _animationDuration <= 0)) {
    _slider->SetValue(value);
  } else if (!_glide.IsRunning()) {
    _glide =
        Core::CoroutineHelper::CoroutineManager::Instance()->StartRoutine(AnimateProgressBar());
  }
}

Routine AnimatedSlider::AnimateProgressBar() {
  _progressBarMoving = true;
  const float speed =
      _useSpeed ? _progressBarSpeed : std::abs(_slider->Value() - _value) / _animationDuration;
  // It ends the frame after the bar reached its value.
  while (_progressBarMoving && _slider) {
    if (_slider->Value() == _value) {
      _progressBarMoving = false;
    } else {
      _slider->SetValue(MoveTowards(_slider->Value(), _value, Time::Delta() * speed));
    }
    co_await WaitForEndOfFrame();
  }
  _progressBarMoving = false;
}

void AnimatedSlider::Reset() {
  _glide.Stop();
  _progressBarMoving = false;
  _slider->SetValue(0);
  SetVisibility(0);
}

void AnimatedSlider::SetVisibility(float value) {
  // Each threshold would read the object at its index: a shorter list of objects, an authoring
  // slip, would read past its end, so the thresholds without an object are passed over.
  for (size_t i = 0; i < std::min(enableObjects.size(), enableObjectPercent.size()); ++i) {
    const float threshold = enableObjectPercent[i] / 100;
    // A decoration that has gone is passed over, or the bar would stop short of its value.
    if (value != threshold && enableObjects[i]) enableObjects[i]->SetActive(value > threshold);
  }
}

void AnimatedSlider::BringIndicatorToFront() {
  if (_indicator) _indicator->SetAsLastSibling();
}

}  // namespace Tarnix::UI
