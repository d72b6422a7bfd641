#pragma once

#include "base/geometry.h"
#include "engine/animation/animation_curve.h"

namespace Tarnix {

/// A number that a particle system draws when it starts or emits: one constant, a range between
/// two, a curve over the system's cycle, or a range between two curves. Content writes
///
///     lifetime: 1.2                                  # one constant
///     lifetime: [0.8, 1.6]                           # drawn between the two
///     lifetime: {curve: {0: 2, 1: 0.5}}              # the curve at the point of the cycle
///     lifetime: {curves: [outQuad, {0: 1, 1: 3}], multiplier: 0.5}
///
/// where a curve is written as for any other curve, and the multiplier (1 unless given) scales
/// what the curves give.
class ParticleValue {
 public:
  enum class Mode { Constant, TwoConstants, Curve, TwoCurves };

  ParticleValue() = default;
  ParticleValue(float constant) : _low(constant), _high(constant) {}  // NOLINT: a plain number
  ParticleValue(float low, float high);
  static ParticleValue FromCurve(AnimationCurve curve, float multiplier = 1);
  static ParticleValue BetweenCurves(AnimationCurve low, AnimationCurve high, float multiplier = 1);

  Mode GetMode() const { return _mode; }
  bool IsCurve() const { return _mode == Mode::Curve || _mode == Mode::TwoCurves; }
  /// The constant itself when there is only one.
  float ConstantMin() const { return _low; }
  float ConstantMax() const { return _high; }
  /// The curve itself when there is only one.
  const AnimationCurve& CurveMin() const { return _mode == Mode::TwoCurves ? _lowCurve : _curve; }
  const AnimationCurve& CurveMax() const { return _curve; }
  float Multiplier() const { return _multiplier; }

  /// `time` is the point of the system's cycle, from 0 to 1; `pick`, from 0 to 1, chooses within
  /// a range, and is the same for a range of constants or of curves.
  float Evaluate(float time, float pick) const;
  /// The most it gives anywhere in the cycle: the upper constant, or the upper curve's peak.
  float Max() const;

  void Read(const Data& data, ReadContext& context);

  /// An animation drives the two constants, and leaves the value a range of them.
  static constexpr int kChannels = 2;
  Vector4 Channels() const { return {_low, _high, 0, 0}; }
  void SetChannels(Vector4 channels);

 private:
  Mode _mode = Mode::Constant;
  float _low = 0;
  float _high = 0;
  AnimationCurve _lowCurve;  // only with two curves
  AnimationCurve _curve;     // the upper one, or the only one
  float _multiplier = 1;
};

}  // namespace Tarnix
