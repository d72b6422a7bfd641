#pragma once

#include "engine/scene/component.h"

namespace Tarnix::Game {

/// Base of the little motions that code starts. Starting again restarts from where it is.
/// The three keep their clock here, once (`_animationDuration`, `_animating`, `_startTime`,
/// `_endTime`): they differ only in the pose that a moment of it gives, and in where they come to
/// rest, so each holds only what its own pose needs. Copied into each, the same four fields and
/// the same frame's step would have to stay alike in three places.
class ProceduralAnimation : public Behaviour {
 public:
  void OnFrame() override;

 protected:
  void Start(float duration);
  bool IsAnimating() const { return _animating; }

 private:
  /// `progress` runs from 0 to just below 1.
  virtual void Pose(float progress) = 0;
  virtual void Rest() = 0;

  float _startTime = 0;
  float _endTime = 0;
  float _animationDuration = 0;
  bool _animating = false;
};

/// An arc to another place in the world. It grows as it rises, and may turn over once.
class AnimationJump final : public ProceduralAnimation {
 public:
  void StartAnimation(Vector3 endPosition, float animationDuration, bool rotate, float jumpHeight);

 private:
  void Pose(float progress) override;
  void Rest() override;

  Vector3 _startPosition;
  Vector3 _endPosition;
  float _jumpHeight = 0;
  int _rotationCount = 0;
};

/// Shakes an object up and down, less and less.
class AnimationShake final : public ProceduralAnimation {
 public:
  void StartAnimation(Ref<SceneObject> targetGameObject, float animationDuration, float magnitude);

 private:
  void Pose(float progress) override;
  void Rest() override;

  Ref<SceneObject> _targetGameObject;
  Vector3 _orgPosition;
  float _magnitude = 0;
};

/// Squashes and stretches its object.
class AnimationSqueeze final : public ProceduralAnimation {
 public:
  void StartAnimation(float animationDuration) { Start(animationDuration); }

 private:
  void Pose(float progress) override;
  void Rest() override { Owner().SetLocalScale(Vector3(1)); }
};

}  // namespace Tarnix::Game
