/*
 * Reads curves from authored data and evaluates them at a time. The keys stay sorted by time,
 * which the binary search in `Evaluate` relies on: the constructor sorts them and `AddKey` inserts
 * each in its place. `Read` replaces the whole curve, and reports bad input to the context while
 * it carries on with substitute values.
 */
#include "engine/animation/animation_curve.h"

#include <algorithm>

#include "base/format.h"
#include "base/lists.h"
#include "base/strings.h"
#include "engine/animation/key_time.h"
#include "engine/authoring/value_traits.h"

namespace Tarnix {

Easing ReadEasing(std::string_view name, const Data& at, ReadContext& context) {
  const Easing easing = FindEasing(name);
  if (!easing) context.Error(at, Format("unknown easing '{0}'", name));
  return easing;
}

KeyTime KeyTime::Read(const Data::Entry& key, ReadContext& context) {
  const std::string_view text = key.key;
  const size_t space = text.find(' ');
  // Without a space, `space` is npos and the whole text is the time. "0.3 outQuad" gives the time
  // 0.3 and the easing "outQuad".
  const std::optional<float> time = Detail::ParseFloatValue(text.substr(0, space));
  if (!time) context.Error(key.value, Format("'{0}' is not a time", text));

  KeyTime result{.time = time.value_or(0)};
  if (time && space != std::string_view::npos) {
    result.easing = ReadEasing(Trim(text.substr(space)), key.value, context);
  }
  return result;
}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : _keys(std::move(keys)) {
  // The sort is stable, so keys at the same time keep the order they came in, and the curve jumps
  // there to the last of them.
  StableSortBy(_keys, &Keyframe::time);
}

AnimationCurve AnimationCurve::Linear(float startTime, float startValue, float endTime,
                                      float endValue) {
  // A zero time span would divide by zero. With the slope of the chord at both ends, the cubic in
  // `Evaluate` becomes a straight line.
  const float slope = endTime == startTime ? 0 : (endValue - startValue) / (endTime - startTime);
  return AnimationCurve({{startTime, startValue, slope, slope}, {endTime, endValue, slope, slope}});
}

AnimationCurve AnimationCurve::EaseInOut(float startTime, float startValue, float endTime,
                                         float endValue) {
  return AnimationCurve({{startTime, startValue}, {endTime, endValue}});
}

AnimationCurve AnimationCurve::Constant(float value) {
  return EaseInOut(0, value, 1, value);
}

float AnimationCurve::Evaluate(float time) const {
  if (_keys.empty()) return 0;
  // `next` is the first key strictly later than `time`. Between two keys, `from.time <= time <
  // to.time` therefore holds and `span` is above 0.
  const auto next = std::ranges::upper_bound(_keys, time, {}, &Keyframe::time);
  if (next == _keys.begin()) return _keys.front().value;
  if (next == _keys.end()) return _keys.back().value;

  const Keyframe& from = *(next - 1);
  const Keyframe& to = *next;
  const float span = to.time - from.time;
  const float t = (time - from.time) / span;
  if (to.easing) return LerpUnclamped(from.value, to.value, to.easing(t));

  const float u = 1 - t;
  // Hermite basis in factored form. Tangents are in value per time, so `span` scales them to the
  // segment. From (0, 0) to (1, 1) with flat tangents, t = 0.25 gives 0.0625 * 2.5 = 0.15625.
  return LerpUnclamped(from.value, to.value, t * t * (3 - 2 * t)) +
         span * t * u * (u * from.outTangent - t * to.inTangent);
}

void AnimationCurve::AddKey(const Keyframe& key) {
  _keys.insert(std::ranges::upper_bound(_keys, key.time, {}, &Keyframe::time), key);
}

void AnimationCurve::Read(const Data& data, ReadContext& context) {
  _keys.clear();
  if (data.IsScalar()) {
    if (const std::optional<float> value = Detail::ParseFloatValue(data.text)) {
      *this = Constant(*value);
    } else {
      _keys = {{0, 0}, {.time = 1, .value = 1, .easing = ReadEasing(data.text, data, context)}};
    }
  }
  for (const Data::Entry& entry : data.entries) {
    const auto [time, easing] = KeyTime::Read(entry, context);
    // A null easing would make `Evaluate` use the tangents, so a key written without one gets
    // "linear" explicitly.
    Keyframe key{.time = time, .easing = easing ? easing : FindEasing("linear")};
    ReadValue(key.value, entry.value, context);
    AddKey(key);
  }
  for (const Data& item : data.items) {
    std::vector<float> numbers;
    ReadValue(numbers, item, context);
    if (numbers.size() != 2 && numbers.size() != 4) {
      context.Error(item, "a key is [time, value] or [time, value, in-tangent, out-tangent]");
    }
    // Fills absent tangents with 0, and makes the four indices below valid even after the error
    // above.
    numbers.resize(4);
    AddKey({numbers[0], numbers[1], numbers[2], numbers[3]});
  }
}

}  // namespace Tarnix
