#pragma once

#include <span>
#include <vector>

#include "engine/animation/easing.h"

namespace Tarnix {

struct Data;
class ReadContext;

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;  // slopes, in value per time
  float outTangent = 0;
  /// When set, it shapes the way from the key before to this one, in place of the tangents.
  Easing easing = nullptr;
};

/// A number that changes over time: cubic Hermite segments between keys, and level beyond them.
/// Content writes an easing's name for a curve from (0, 0) to (1, 1), or keys:
///
///     curve: outBack
///     curve: {0: 0, 0.3 outQuad: 1.2, 1 smooth: 1}
///     curve: [[0, 0, 0, 2], [1, 1, 0, 0]]   # time, value, in-tangent, out-tangent
class AnimationCurve {
 public:
  /// Without keys, it is 0 everywhere.
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Keyframe> keys);

  static AnimationCurve Linear(float startTime = 0, float startValue = 0, float endTime = 1,
                               float endValue = 1);
  /// Flat at both ends.
  static AnimationCurve EaseInOut(float startTime = 0, float startValue = 0, float endTime = 1,
                                  float endValue = 1);
  static AnimationCurve Constant(float value);

  float Evaluate(float time) const;

  /// In order of time.
  std::span<const Keyframe> Keys() const { return _keys; }
  void AddKey(const Keyframe& key);

  void Read(const Data& data, ReadContext& context);

 private:
  std::vector<Keyframe> _keys;
};

}  // namespace Tarnix
