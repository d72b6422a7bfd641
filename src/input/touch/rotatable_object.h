#pragma once

#include "engine/animation/animation_curve.h"
#include "engine/scene/component.h"

namespace Tarnix::Core {

/// Turns about the vertical in eased quarter turns, also by the arrow keys, and then sends
/// "OnObjectRotated" to its listener, or to its own object. If it has a child "Pivot", only that
/// turns on the way.
class RotatableObject : public Behaviour {
 public:
  static void Describe(Fields<RotatableObject>& fields);

  /// Degrees; it ends on a multiple of 90. Ignored during a turn.
  void RotateObject(float angle);
  /// Ends the turn in progress at once.
  void SnapToTarget();
  void NotifyListener();

  void OnStart() override { _rotationPivot = Owner().FindChild(kPivotName); }
  void OnFrame() override;

  // The fields stand in the order of the component's design, its settings public among them.
  Ref<SceneObject> listener;
  float rotateSpeed = 7;  // turns a second
  AnimationCurve rotateCurve = AnimationCurve::EaseInOut();

 private:
  bool _rotating = false;
  float _startAngle = 0;
  float _targetAngle = 0;
  float _lerp = 0;

 public:
  static constexpr char kPivotName[] = "Pivot";

 private:
  Ref<SceneObject> _rotationPivot;
};

}  // namespace Tarnix::Core
