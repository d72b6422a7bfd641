#pragma once

#include <string>

#include "base/color.h"
#include "core/curves/base_curve.h"
#include "engine/forward.h"
#include "ui/tweens/tween_base.h"

// Tweens of a label: its fade, its tint and a number that counts on it. One whose object has no
// label does nothing.

namespace Tarnix::UI {

class FontController;

/// Its curve is the alpha of the label.
class TweenTextAlpha final : public TweenBase {
 public:
  static void Describe(Fields<TweenTextAlpha>& fields);

  void UpdateTween(float clipTime) override;
  void OnWake() override;

 private:
  Ref<FontController> _text;

 public:
  AnimationCurve AlphaCurve = AnimationCurve::Linear();
};

/// Evenly from the colour that the label had when it woke, leaving its alpha alone.
class TweenTextColor final : public TweenBase {
 public:
  static void Describe(Fields<TweenTextColor>& fields);

  void UpdateTween(float clipTime) override;
  void OnWake() override;

 private:
  Color _defaultColor = kWhite;

 public:
  Color TargetColor = kBlack;

 private:
  Ref<FontController> _text;
};

/// Takes the number in a double, which holds every count exactly; a float would round any past
/// seven digits.
using TextFormatterDelegate = Delegate<std::string(double)>;

/// Shows a whole number on a label, in plain digits unless it has a formatter, and as the {0} of a
/// localised text if it has a key.
class TweenTextNumber final : public TweenBase, public Core::ITargetable<int> {
 public:
  static void Describe(Fields<TweenTextNumber>& fields);

  int Source() const override { return _source; }
  void SetSource(int source) override { _source = source; }
  int Target() const override { return _target; }
  void SetTarget(int target) override { _target = target; }

  void UpdateTween(float clipTime) override;

 private:
  Ref<FontController> _text;
  AnimationCurve _curve = AnimationCurve::Linear();
  int _source = 0;
  int _target = 0;
  StringKey _appStringKey;

 public:
  TextFormatterDelegate textFormatter;
};

}  // namespace Tarnix::UI
