/*
 * Plays short motions, each posed from the share of its time that has passed. A start records the
 * time and duration, then every frame calls the pose until the time is up, when the rest pose ends
 * it. Jump and shake work from positions saved at their start, not from the last frame, so uneven
 * frames add up to no error.
 */
#include "ui/behaviours/procedural_animations.h"

#include "engine/runtime/random.h"
#include "engine/runtime/time.h"

namespace Tarnix::Game {

namespace {

float Wobble(float remaining) {
  // Zero at both 1 and 0, so a motion fed from 1 down to 0 begins and ends without a jolt;
  // between, it swings both ways: 0.25 at 0.5, about -0.19 at 0.25.
  return remaining * (1 - remaining) * std::cos(4 * kPi * remaining);
}

}  // namespace

REGISTER_TYPE(AnimationJump);
REGISTER_TYPE(AnimationShake);
REGISTER_TYPE(AnimationSqueeze);

void ProceduralAnimation::Start(float duration) {
  _startTime = Time::Now();
  _animationDuration = duration;
  _endTime = _startTime + duration;
  _animating = true;
}

void ProceduralAnimation::OnFrame() {
  if (!_animating) return;
  const float now = Time::Now();
  // Settled before the division, so a duration of zero goes straight to rest.
  _animating = now < _endTime;
  _animating ? Pose((now - _startTime) / _animationDuration) : Rest();
}

void AnimationJump::StartAnimation(Vector3 endPosition, float animationDuration, bool rotate,
                                   float jumpHeight) {
  _startPosition = Owner().Position();
  _endPosition = endPosition;
  _jumpHeight = jumpHeight;
  // A draw of 0 gives -1 and 1 gives +1, one full turn either way; 0 means no turning.
  _rotationCount = rotate ? Random::Range(0, 2) * 2 - 1 : 0;
  Start(animationDuration);
}

void AnimationJump::Pose(float progress) {
  // A parabola that peaks halfway: with a jump height of 0.5, the object is then 0.5 up and 1.5
  // times its size.
  const float height = 4 * progress * (1 - progress) * _jumpHeight;
  Owner().SetLocalScale(Vector3(1 + height));
  Owner().SetPosition(Lerp(_startPosition, _endPosition, progress) + Vector3(0, height, 0));
  if (_rotationCount != 0) Owner().SetEulerAngles({0, 0, progress * 360 * _rotationCount});
}

void AnimationJump::Rest() {
  // The last pose falls short of the end, so the exact place is set here.
  Owner().SetPosition(_endPosition);
  Owner().SetLocalScale(Vector3(1));
  Owner().SetLocalEulerAngles(Vector3(0));
}

void AnimationShake::StartAnimation(Ref<SceneObject> targetGameObject, float animationDuration,
                                    float magnitude) {
  // Started again before it has ended, it rests where it first found its object, not where the
  // shake had dropped it; an object it leaves for another is put back first.
  const bool again = IsAnimating() && _targetGameObject == targetGameObject;
  if (IsAnimating() && !again && _targetGameObject) _targetGameObject->SetPosition(_orgPosition);
  _targetGameObject = std::move(targetGameObject);
  if (!again) _orgPosition = _targetGameObject->Position();
  _magnitude = magnitude;
  Start(animationDuration);
}

void AnimationShake::Pose(float progress) {
  const Vector3 drop{0, Wobble(_magnitude * (1 - progress)), 0};
  if (_targetGameObject) _targetGameObject->SetPosition(_orgPosition - drop);
}

void AnimationShake::Rest() {
  if (_targetGameObject) _targetGameObject->SetPosition(_orgPosition);
}

void AnimationSqueeze::Pose(float progress) {
  const float squeeze = Wobble(1 - progress);
  Owner().SetLocalScale({1 + squeeze, 1 - squeeze, 1});
}

}  // namespace Tarnix::Game
