#pragma once

#include <array>

#include "engine/animation/animation_curve.h"
#include "input/touch/selection_manager.h"
#include "ui/forward.h"

namespace Tarnix::UI {

/// A board cell as these effects see it: what takes its object out of the combined meshes while
/// they animate it, and puts it back, or none. The board's cells are these.
class ITapEffectCell : public virtual Object {
 public:
  virtual const Ref<MeshMergeControllerBase>& MeshMergeController() const = 0;
};

/// Makes its object taller, and a little wider, while it is selected.
class TapGrow final : public Behaviour, public Core::ISelectionSubscriber {
 public:
  static void Describe(Fields<TapGrow>& fields);

  void StartGrow();
  void StartShrink();
  void UpdateTransform(float scale);
  void StopAnimation();

  void OnManagedSelection() override { StartGrow(); }
  void OnManagedDeselection() override { StartShrink(); }
  bool IsActive() const override { return Owner().IsActiveSelf(); }
  void OnWake() override { TakeStartState(); }
  /// The scene's values are in by now: the curves are made again from them.
  void OnStart() override { TakeStartState(); }
  /// A change put away midway ends where it was going, as its routine goes with the object.
  void OnDisable() override;

  /// The curves' slopes at their ends.
  static constexpr float kTangentAngle = 0.5f;
  /// How much of the growth the object also takes in width and depth.
  static constexpr float kLocalScaleOffset = 0.25f;
  float growAmount = 0.55f;
  float growTime = 0.125f;
  float shrinkTime = 0.125f;
  /// Made again when it starts, from the grow amount of then, whatever the scene gave.
  AnimationCurve growScaleCurve;
  std::array<Keyframe, 2> growScaleCurveKs;
  AnimationCurve shrinkScaleCurve;
  std::array<Keyframe, 2> shrinkScaleCurveKs;

 private:
  void TakeStartState();
  void Animate(bool grows);
  Routine SmoothGrow();
  Routine SmoothShrink();
  Routine Smooth(bool grows);
  void Finish(bool grows);

  float startTime = 0;  // seconds of game time
  float endTime = 0;
  Vector3 startScale{1};
  Ref<ITapEffectCell> _cell;  // the board cell on its object, or none
  RoutineHandle _animation;
  bool _grows = false;
  bool _animating = false;  // its routine has yet to finish
};

/// Gives its object a short squash-and-stretch wobble when a `TappableObject` reports a tap. It is
/// enabled only meanwhile, and counts frames rather than seconds.
class TapBounce final : public Behaviour {
 public:
  static void Describe(Fields<TapBounce>& fields);

  void OnObjectTapEnded() { StartJiggle(); }
  void StartJiggle();
  void StopJiggle();
  void HandleUpdate();

  void OnStart() override;
  /// Heard each frame while enabled only, so that it costs nothing between wobbles.
  void OnEnable() override;
  void OnDisable() override;

  float jiggleAmount = 0;

 private:
  float _proceduralJiggle = 0;  // the energy that is left, from 1 to 0
  Vector3 startScale{1};

 public:
  float jiggleFadeSpeed = 0.08f;  // a frame
  float jiggleFrequency = 4 * kPi;
  float timeDelta = 0.01666f;
  float scaleX = 1;
  float scaleY = 1;
  float scaleZ = 1;

 private:
  Ref<ITapEffectCell> _cell;  // the board cell on its object, or none
};

}  // namespace Tarnix::UI
