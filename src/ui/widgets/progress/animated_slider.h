#pragma once

#include <vector>

#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::UI {

/// Lets a bar from 0 to 1 glide to its value, and switches decorations on as that passes their
/// thresholds. A glide goes on while the bar is hidden.
class AnimatedSlider final : public Behaviour {
 public:
  static void Describe(Fields<AnimatedSlider>& fields);

  /// A glide that is under way keeps its speed and heads for the new value.
  void SetSliderValue(float value, bool animate);
  void Reset();
  /// A value exactly on a threshold changes nothing.
  void SetVisibility(float value);
  void BringIndicatorToFront();

  // The fields in the order the type has always laid them out, settings among the state.
 private:
  Routine AnimateProgressBar();

  Ref<Slider> _slider;
  Ref<SceneObject> _indicator;

 public:
  std::vector<Ref<SceneObject>> enableObjects;
  std::vector<float> enableObjectPercent;

 private:
  float _progressBarSpeed = 0;  // bars per second
  float _animationDuration = 0;
  bool _useSpeed = true;
  float _value = 0;
  bool _progressBarMoving = false;  // while the glide runs
  RoutineHandle _glide;
};

}  // namespace Tarnix::UI
