#pragma once

#include <optional>

#include "core/curves/base_curve.h"
#include "ui/tweens/tween_base.h"

// Tweens that scale, turn and size their object.

namespace Tarnix::UI {

/// A scale over time: one curve for all axes, or one for each.
struct TweenScaleArgs {
  static constexpr float kDefaultMagnitude = 1;

  TweenScaleArgs() = default;
  explicit TweenScaleArgs(AnimationCurve uniform) : TweenCurveUniform(std::move(uniform)) {}
  TweenScaleArgs(AnimationCurve x, AnimationCurve y, AnimationCurve z)
      : TweenCurveX(std::move(x)), TweenCurveY(std::move(y)), TweenCurveZ(std::move(z)) {}

  TweenScaleArgs& WithMagnitude(float magnitude) {
    Magnitude = magnitude;
    return *this;
  }

  AnimationCurve TweenCurveX;
  AnimationCurve TweenCurveY;
  AnimationCurve TweenCurveZ;
  std::optional<AnimationCurve> TweenCurveUniform;
  float Magnitude = kDefaultMagnitude;
};

/// Its curves are the scale itself. The uniform one counts only with `tweenXYZ: false`.
class TweenScale final : public TweenBase {
 public:
  static void Describe(Fields<TweenScale>& fields);

  static Vector3 GetTweenedScale(float normalizedClipTime, const TweenScaleArgs& args);
  /// Makes changes to the curves and the magnitude count.
  void UpdateScaleArgs();

  void UpdateTween(float clipTime) override;
  void OnWake() override;
  void OnFieldsChanged() override;

  bool TweenXYZ = true;
  AnimationCurve TweenCurveUniform = AnimationCurve::Linear();
  AnimationCurve TweenCurveX = AnimationCurve::Linear();
  AnimationCurve TweenCurveY = AnimationCurve::Linear();
  AnimationCurve TweenCurveZ = AnimationCurve::Linear();
  float Magnitude = 1;

 private:
  TweenScaleArgs _scaleArgs;
};

/// Between two local rotations, in degrees. It never overshoots.
class TweenRotation final : public TweenBase {
 public:
  static void Describe(Fields<TweenRotation>& fields);

  void UpdateTween(float clipTime) override;

  AnimationCurve RotationCurve = AnimationCurve::Linear();
  Vector3 StartRotation{0};
  Vector3 TargetRotation{0};
  bool IsDisabled = false;
};

/// Between two sizes of its rectangle, relative to its anchors. It never overshoots.
class TweenRectSize final : public TweenBase, public Core::ITargetable<Vector3> {
 public:
  static void Describe(Fields<TweenRectSize>& fields);

  Vector3 Source() const override { return {StartingWidthHeight, 0}; }
  void SetSource(Vector3 source) override { StartingWidthHeight = source; }
  Vector3 Target() const override { return {TargetWidthHeight, 0}; }
  void SetTarget(Vector3 target) override { TargetWidthHeight = target; }

  void UpdateTween(float clipTime) override;
  void OnWake() override;

  AnimationCurve WidthCurve = AnimationCurve::Linear();
  AnimationCurve HeightCurve = AnimationCurve::Linear();
  Vector2 StartingWidthHeight{0};
  Vector2 TargetWidthHeight{0};

 private:
  /// The object's rectangle, taken when it wakes; without one it sizes nothing.
  Ref<RectTransform> _cacheRect;
};

}  // namespace Tarnix::UI
