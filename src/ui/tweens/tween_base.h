#pragma once

#include "engine/animation/animation_curve.h"
#include "engine/scene/component.h"

namespace Tarnix::UI {

class TweenControllerBase;

/// Maps a time between 0 and 1 to one property of its object. The time comes from the nearest
/// `TweenController`, here or above; one is added when there is none.
class TweenBase : public Behaviour {
 public:
  static void Describe(Fields<TweenBase>& fields);

  const Ref<TweenControllerBase>& ParentController() const { return _controller; }
  void SetParentController(Ref<TweenControllerBase> controller);

  /// `clipTime` runs from 0 to 1 over the tween's window, and is not clamped.
  virtual void UpdateTween(float clipTime) {}

  // A subclass that overrides these calls them too.
  void OnWake() override;
  void OnDestroy() override;

  // The tween's window in its controller's clip. Outside it the tween is not updated, and so
  // keeps the value of its last frame inside, unless it is always evaluated.
  float DelayAnim = 0;
  float EndTime = 1;
  bool AlwaysEvaluate = false;

 protected:
  // The tweens' interpolations, which don't clamp `t`.
  static float LerpUnclamped(float from, float to, float t) { return to * t + (1 - t) * from; }
  static Vector3 LerpUnclamped(Vector3 a, Vector3 b, float value) { return a + (b - a) * value; }

  /// The default curve of some tweens, which starts a tenth of the way along.
  static AnimationCurve HeadStartLine() { return AnimationCurve::Linear(0.1f, 0.1f, 1, 1); }
  /// Each time the tween moves to another controller, or to none: what listens to the controller's
  /// events moves with it here, so that a tween handed to another controller hears that one alone.
  virtual void HandleControllerChanged() {}

 private:
  Ref<TweenControllerBase> _controller;
  Ref<TweenControllerBase> _controllerOverride;
};

}  // namespace Tarnix::UI
