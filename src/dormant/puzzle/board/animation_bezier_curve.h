#pragma once

#include "base/delegate.h"
#include "engine/scene/component.h"

namespace Tarnix::Puzzle {

/// Moves its object along a quadratic or cubic curve to a target in a given time, scaling it and
/// turning it about z on the way, and calls back on arrival. The start is taken at the first step
/// after construction or `Reset`: a caller that reuses the component resets it first, or the next
/// move bends from the old start.
class AnimationBezierCurve final : public Behaviour {
 public:
  static constexpr float kRotationSigmoidWeight = 0.5f;

  static void Describe(Fields<AnimationBezierCurve>& fields);

  /// Keeps the curve's shape as it was set; `animationDuration` is above 0.
  void StartAnimation(Vector3 endPosition, float animationDuration, float delay,
                      Delegate<void()> callback);
  void StartAnimation(Vector3 endPosition, float animationDuration, float curveFactor,
                      int numberOfControlPoints, float rotation);
  /// Four control points make the cubic curve, any other count the quadratic one.
  void StartAnimation(Vector3 endPosition, float animationDuration, float curveFactor,
                      int numberOfControlPoints, float rotation, Vector3 endScale);
  bool IsFinished() const;
  bool IsAnimating() const { return _animating; }
  void Reset();

  void OnFrame() override;

 private:
  void Step(float now);
  Vector3 CurrentPosition() const;
  void SetCurrentPosition(Vector3 position);

  float _arcOffsetRange = 3;
  float _animationDuration = 0;
  bool _animating = false;
  Vector3 _startPosition{0};
  Vector3 _endPosition{0};
  Vector3 _controlPoint{0};
  Vector3 _controlPoint2{0};
  float _endTime = 0;
  float _bezierParameter = 0;
  float _rotation = 0;  // degrees reached at the end; 0 turns nothing
  int _numberOfControlPoints = 3;
  float _curveFactor = 0;
  Delegate<void()> _callback;
  float _delay = 0;
  float _startTime = 0;
  Vector3 _startScale{1};
  Vector3 _endScale{1};

 public:
  /// Positions relative to the parent rather than the world.
  bool useLocalPosition = false;
};

}  // namespace Tarnix::Puzzle
