#pragma once

#include <string>

#include "core/curves/base_curve.h"
#include "engine/forward.h"
#include "ui/tweens/tween_base.h"

// Tweens that count from one number to another. The one of a label is with the text
// (ui/text/text_tweens.h).

namespace Tarnix::UI {

/// Moves a slider or a progress bar.
class TweenSliderValue final : public TweenBase, public Core::ITargetable<float> {
 public:
  static void Describe(Fields<TweenSliderValue>& fields);

  float Source() const override { return _source; }
  void SetSource(float source) override { _source = source; }
  float Target() const override { return _target; }
  void SetTarget(float target) override { _target = target; }

  const Ref<Slider>& TargetSlider() const { return _targetSlider; }
  void SetTargetSlider(Ref<Slider> slider) { _targetSlider = std::move(slider); }

  void UpdateTween(float clipTime) override;

 private:
  AnimationCurve _timingCurve = AnimationCurve::Linear();
  float _source = 0;
  float _target = 1;
  Ref<Slider> _targetSlider;
};

/// Writes any numeric field that a component describes. Where `component` names an object, its
/// first component that has the field is taken.
class TweenNumericProperty final : public TweenBase, public Core::ITargetable<float> {
 public:
  static void Describe(Fields<TweenNumericProperty>& fields);

  float Source() const override { return _source; }
  void SetSource(float source) override { _source = source; }
  float Target() const override { return _target; }
  void SetTarget(float target) override { _target = target; }

  /// Null while there is no such field.
  const Field* PropertyInfo();

  void UpdateTween(float clipTime) override;

 private:
  AnimationCurve _timingCurve = HeadStartLine();
  float _source = 0;
  float _target = 1;
  Ref<Component> _targetComponent;
  std::string _propertyName;
  const Field* _propertyInfo = nullptr;
};

}  // namespace Tarnix::UI
