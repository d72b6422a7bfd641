#include "dormant/puzzle/board/animation_bezier_curve.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/curves/bezier_curve.h"
#include "engine/runtime/random.h"
#include "engine/runtime/time.h"

namespace Tarnix::Puzzle {

void AnimationBezierCurve::Describe(Fields<AnimationBezierCurve>& fields) {
  fields.Optional("useLocalPosition", &AnimationBezierCurve::useLocalPosition);
}

REGISTER_TYPE(AnimationBezierCurve);

void AnimationBezierCurve::StartAnimation(Vector3 endPosition, float animationDuration, float delay,
                                          Delegate<void()> callback) {
  // A delay of no number is none: with it the move would have no end to reach.
  if (std::isnan(delay)) delay = 0;
  const float now = Time::Now();
  _animating = true;
  _endPosition = endPosition;
  _animationDuration = animationDuration;
  _startTime = now;
  _endTime = now + delay + animationDuration;
  _callback = std::move(callback);
  _delay = delay;
}

void AnimationBezierCurve::StartAnimation(Vector3 endPosition, float animationDuration,
                                          float curveFactor, int numberOfControlPoints,
                                          float rotation) {
  StartAnimation(endPosition, animationDuration, curveFactor, numberOfControlPoints, rotation,
                 Vector3(1));
}

void AnimationBezierCurve::StartAnimation(Vector3 endPosition, float animationDuration,
                                          float curveFactor, int numberOfControlPoints,
                                          float rotation, Vector3 endScale) {
  _curveFactor = curveFactor;
  _rotation = rotation;
  _endScale = endScale;
  _numberOfControlPoints = numberOfControlPoints;
  StartAnimation(endPosition, animationDuration, 0, Delegate<void()>());
}

bool AnimationBezierCurve::IsFinished() const {
  return !_animating && Time::Now() > _endTime;
}

void AnimationBezierCurve::Reset() {
  _arcOffsetRange = 3;
  _animationDuration = 0;
  _animating = false;
  _startPosition = _endPosition = _controlPoint = _controlPoint2 = Vector3(0);
  _endTime = 0;
  _bezierParameter = 0;
  _rotation = 0;
  _numberOfControlPoints = 3;
  _curveFactor = 0;
  _callback = {};
  _delay = 0;
  _startTime = 0;
  _startScale = _endScale = Vector3(1);
}

void AnimationBezierCurve::OnFrame() {
  if (!_animating) return;
  const float now = Time::Now();
  if (now - _startTime < _delay) return;
  Step(now);
}

Vector3 AnimationBezierCurve::CurrentPosition() const {
  return useLocalPosition ? Owner().LocalPosition() : Owner().Position();
}

void AnimationBezierCurve::SetCurrentPosition(Vector3 position) {
  if (useLocalPosition) {
    Owner().SetLocalPosition(position);
  } else {
    Owner().SetPosition(position);
  }
}

void AnimationBezierCurve::Step(float now) {
  if (_bezierParameter == 0) {
    _startPosition = CurrentPosition();
    _startScale = Owner().LocalScale();
    if (_numberOfControlPoints == 4) {
      _controlPoint = {_startPosition.x + _curveFactor, _startPosition.y, 0};
      _controlPoint2 = {_endPosition.x + _curveFactor, _endPosition.y, 0};
    } else {
      const float rx = Random::Range(-_arcOffsetRange, _arcOffsetRange);
      const float ry = Random::Range(-_arcOffsetRange, _arcOffsetRange);
      _controlPoint = (_startPosition + _endPosition) * 0.5f + Vector3(rx, ry, 0);
    }
  }
  // A move of no time, of less, or of no number has no length to divide by: it is over at once,
  // where a division would hold it short of its target for good or give it no position at all.
  // One of endless time never leaves its start.
  float t = 1;
  if (std::isinf(_animationDuration) && _animationDuration > 0) {
    t = 0;
  } else if (_animationDuration > 0) {
    t = 1 - (_endTime - now) / _animationDuration;
  }
  _bezierParameter = t;

  const float clamped = std::clamp(t, 0.0f, 1.0f);
  Owner().SetLocalScale(_startScale + (_endScale - _startScale) * clamped);

  if (_rotation != 0) {
    const float sigmoid = 1 / (1 + std::exp(-(12 * t - 6)));
    const float angle =
        _rotation * kRotationSigmoidWeight * sigmoid + _rotation * (1 - kRotationSigmoidWeight) * t;
    Owner().SetRotation(FromEuler({0, 0, angle}));
  }

  const Vector3 position =
      _numberOfControlPoints == 4
          ? Core::Bezier::GetPoint(_startPosition, _controlPoint, _controlPoint2, _endPosition, t)
          : Core::Bezier::GetPoint(_startPosition, _controlPoint, _endPosition, t);
  if (glm::distance(position, _endPosition) < 0.001f) {
    SetCurrentPosition(_endPosition);
    _animating = false;
    // Called once, and let go of as it is: what it holds goes with it, not with the next start.
    // A move started from within the call keeps its own.
    if (const auto callback = std::exchange(_callback, {})) callback();
    return;
  }
  SetCurrentPosition(position);
}

}  // namespace Tarnix::Puzzle
