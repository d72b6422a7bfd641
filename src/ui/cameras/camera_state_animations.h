#pragma once

#include <optional>

#include "base/delegate.h"
#include "engine/animation/animation_curve.h"
#include "engine/forward.h"
#include "input/camera/camera_controller.h"
#include "ui/forward.h"

namespace Tarnix::Core {

/// Flies the camera from one position, and if asked from one rotation, to another along curves,
/// and calls back when it arrives. It keeps the pose the camera had when the state was entered, so
/// that a move can be taken back. The tweens on its object do the moving, every frame.
class CameraStateAnimateTo final : public CameraStateBehaviour {
 public:
  using OnAnimationComplete = Delegate<void()>;

  static void Describe(Fields<CameraStateAnimateTo>& fields);

  CameraState GetStateID() const override { return CameraState::AnimateToPosition; }
  void OnEnterState() override;
  void OnExitState() override;
  void OnFixedUpdateState() override {}

  /// A duration not above the smallest positive float takes `AnimationDuration`. Starting a play
  /// ends the one in flight, whose callback then runs once.
  void PlayAnimationToPosition(Vector3 startingPos, Vector3 targetPos, float durationOverride);
  void PlayAnimationToPosition(Vector3 startingPos, Vector3 targetPos, OnAnimationComplete callback,
                               float durationOverride);
  /// The rotations are Euler angles in degrees.
  void PlayAnimationToPositionAndRotation(Vector3 startPos, Vector3 targetPos, Vector3 startRot,
                                          Vector3 targetRot, float durationOverride);
  void PlayAnimationToPositionAndRotation(Vector3 startPos, Vector3 targetPos, Vector3 startRot,
                                          Vector3 targetRot, OnAnimationComplete callback,
                                          float durationOverride);

  /// From the frame the last play's clip reached its end until the next play.
  bool HasReachedDestination() const;
  Vector3 CameraCachePosition() const { return _cameraCachePosition; }
  Vector3 CameraCacheRotation() const { return _cameraCacheRotation; }

 private:
  void TakeTweens();
  void HandleAnimationEnded();

  Vector3 _cameraCachePosition{0};
  Vector3 _cameraCacheRotation{0};
  Ref<UI::TweenController> _cachedController;
  Ref<UI::TweenTranslationPoints> _cachedTranslations;
  Ref<UI::TweenRotation> _cachedRotation;

 public:
  // The settings come between the tweens and the callback, in the order of the design.
  AnimationCurve TranslationCurve = AnimationCurve::Linear();
  AnimationCurve RotationCurve = AnimationCurve::Linear();
  float AnimationDuration = 1;  // seconds

 private:
  OnAnimationComplete _callback;
};

/// Hands the camera to its animator for the tutorial's entry animation, which is over when the
/// graph leaves its state "tutorialEntryAnimation".
class CameraStatePlayAnimation final : public CameraStateBehaviour {
 public:
  static constexpr char kEntryAnimationState[] = "tutorialEntryAnimation";

  static void Describe(Fields<CameraStatePlayAnimation>& fields);

  CameraState GetStateID() const override { return CameraState::PlayAnimation; }
  void OnEnterState() override {}
  void OnExitState() override {}
  void OnFixedUpdateState() override {}

  /// Starts the animator, whose graph begins the entry animation, from its start after a play that
  /// has ended. Without an animator, or once it has gone, there is nothing to wait for and the play
  /// is done at once.
  void Play();
  bool IsDoneAnimating() const { return _doneAnimating || !_animator; }

  void OnWake() override;

 private:
  void HandleEntryAnimationExit();

  Ref<Animator> _animator;
  bool _doneAnimating = false;
  Ref<UI::AnimatorStateMachineAdapter> _adapter;
};

/// Scrolls the board while a finger rests near an edge of the screen, for dragging an object
/// across it; pans and pinches don't move the camera meanwhile. The starting state keeps easing
/// the camera towards its target, which the scroll moves.
class CameraStateDragItem final : public CameraStateBehaviour {
 public:
  static void Describe(Fields<CameraStateDragItem>& fields);

  CameraState GetStateID() const override { return CameraState::DragScroll; }
  void OnEnterState() override;
  void OnExitState() override {}
  void OnFixedUpdateState() override;
  void UpdateTouchPosition(Vector2 touchPosition) override;

  void OnWake() override;

  Vector3 LastMovementVector() const { return _lastMovementVector; }

  /// Scales the scroll by how many pixels deep the finger is inside the edge band.
  float edgeMovementMagnitude = 0.06f;
  /// The width of the band along every edge, as a share of the screen's width.
  float scrollEdgeRatio = 0.15f;
  /// How long a scroll is held back, in seconds.
  float scrollEdgeDelay = 0.3f;

 private:
  Ref<Camera> _attachedCamera;
  std::optional<Vector2> _lastTouchPosition;  // none until this drag's first touch
  Ref<CameraStateBehaviour> _freeMotion;
  float _scrollEdgeTime = 0;
  Vector3 _lastMovementVector{0};
};

}  // namespace Tarnix::Core
