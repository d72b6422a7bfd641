/*
 * Holds a number in one of four modes and works out its value for a moment of the cycle and a
 * random pick. Constants live in `_low` and `_high`, curves in `_lowCurve` and `_curve`, and the
 * mode decides which pair counts. The factories, `Read` and `SetChannels` each set the mode
 * together with the fields it needs.
 */
#include "engine/graphics/particle_value.h"

#include <algorithm>
#include <utility>

#include "base/numbers.h"
#include "engine/authoring/data.h"
#include "engine/authoring/value_traits.h"

namespace Tarnix {
namespace {

constexpr int kPeakSamples = 100;

}  // namespace

ParticleValue::ParticleValue(float low, float high)
    : _mode(Mode::TwoConstants), _low(low), _high(high) {}

ParticleValue ParticleValue::FromCurve(AnimationCurve curve, float multiplier) {
  ParticleValue value;
  value._mode = Mode::Curve;
  value._curve = std::move(curve);
  value._multiplier = multiplier;
  return value;
}

ParticleValue ParticleValue::BetweenCurves(AnimationCurve low, AnimationCurve high,
                                           float multiplier) {
  // The upper curve goes where a single curve would, so `Max` can treat both curve modes alike.
  ParticleValue value = FromCurve(std::move(high), multiplier);
  value._mode = Mode::TwoCurves;
  value._lowCurve = std::move(low);
  return value;
}

float ParticleValue::Evaluate(float time, float pick) const {
  switch (_mode) {
    case Mode::Constant:
    case Mode::TwoConstants:
      // A single constant has equal ends, so the pick makes no difference to it.
      return Lerp(_low, _high, pick);
    case Mode::Curve:
      return _curve.Evaluate(time) * _multiplier;
    case Mode::TwoCurves:
      // The multiplier applies after the blend: curves giving 1 and 3, a pick of 0.25 and a
      // multiplier of 0.5 make 1.5, then 0.75.
      return Lerp(_lowCurve.Evaluate(time), _curve.Evaluate(time), pick) * _multiplier;
  }
  return 0;
}

float ParticleValue::Max() const {
  if (!IsCurve()) return _high;
  float peak = _curve.Evaluate(0);
  for (int i = 1; i <= kPeakSamples; ++i) {
    peak = std::max(peak, _curve.Evaluate(static_cast<float>(i) / kPeakSamples));
  }
  // Samples are 0.01 apart, so a sharp peak at a key between two of them could be missed; the keys
  // within the cycle are checked as well.
  for (const Keyframe& key : _curve.Keys()) {
    if (key.time >= 0 && key.time <= 1) peak = std::max(peak, key.value);
  }
  return peak * _multiplier;
}

void ParticleValue::Read(const Data& data, ReadContext& context) {
  *this = {};
  if (!data.IsMap()) {
    std::vector<float> numbers;
    ReadValue(numbers, data, context);
    if (numbers.size() == 1) {
      *this = numbers[0];
    } else if (numbers.size() == 2) {
      *this = {numbers[0], numbers[1]};
    } else {
      context.Error(data,
                    "a particle value is a number, [low, high], {curve: ...} or {curves: "
                    "[low, high]}");
    }
    return;
  }

  const Data* curve = data.Find("curve");
  const Data* curves = data.Find("curves");
  for (const Data::Entry& entry : data.entries) {
    if (entry.key != "curve" && entry.key != "curves" && entry.key != "multiplier") {
      context.Error(entry.value, "a particle value has a curve, curves and a multiplier");
    }
  }
  if (const Data* multiplier = data.Find("multiplier"))
    ReadValue(_multiplier, *multiplier, context);
  // Equal tests mean that both were given or neither was, and each case is an error.
  if ((curve != nullptr) == (curves != nullptr)) {
    return context.Error(data, "a particle value has either a curve or two curves");
  }
  if (curve) {
    _mode = Mode::Curve;
    return _curve.Read(*curve, context);
  }
  if (!curves->IsList() || curves->items.size() != 2) {
    return context.Error(*curves, "the curves are [low, high]");
  }
  _mode = Mode::TwoCurves;
  _lowCurve.Read(curves->items[0], context);
  _curve.Read(curves->items[1], context);
}

// Assigning a whole new value also drops any curves and multiplier. Channels of 1 and 2 make a
// range, while 2 and 2 make a single constant.
void ParticleValue::SetChannels(Vector4 channels) {
  *this = {channels.x, channels.y};
  if (_low == _high) _mode = Mode::Constant;
}

}  // namespace Tarnix
