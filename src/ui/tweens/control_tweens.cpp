/*
 * Tweens that act at a point of the clip instead of blending a value: one raises events, one
 * removes its object, one starts particles. Since updates arrive in steps that can jump past the
 * exact moment, they test for a time crossed or reached, and keep flags so that later updates do
 * not repeat the action. Resets, or a clip time of 0, arm them again.
 */
#include "ui/tweens/control_tweens.h"

#include "assets/pools/object_pool.h"
#include "base/numbers.h"
#include "engine/graphics/particle_system.h"
#include "ui/tweens/tween_controller.h"

namespace Tarnix::UI {

void TweenEvent::Describe(Fields<TweenEvent>& fields) {
  fields.Inherit<TweenBase>();
  fields.Optional("triggerTime", &TweenEvent::_triggerTime);
  fields.Optional("direction", &TweenEvent::_direction);
  fields.Optional("repeatMode", &TweenEvent::_repeatMode);
  fields.Optional("onTriggered", &TweenEvent::_triggeredEvent);
  fields.Optional("onReset", &TweenEvent::_onReset);
}
REGISTER_TYPE(TweenEvent);

void TweenEvent::HandleControllerChanged() {
  _reset.Reset();
  if (ParentController())
    _reset = ParentController()->OnResetEvent.Subscribe(Bind(this, &TweenEvent::HandleReset));
}

void TweenEvent::OnEnable() {
  // `Once` outlasts switching the object off and on; only a reset of the controller arms it again.
  if (_repeatMode != RepeatMode::Once) _triggered = false;
}

void TweenEvent::HandleReset() {
  _triggered = false;
  _resetting = true;
  _onReset.Invoke();
}

void TweenEvent::UpdateTween(float clipTime) {
  HandleUpdate(clipTime);
  // Stored after the check, which needs the old value, and even when the check returns early, so
  // that the next step starts from here.
  _previousClipTime = clipTime;
}

void TweenEvent::HandleUpdate(float clipTime) {
  // A reset's jump back to the start is no crossing.
  if (std::exchange(_resetting, false)) return;
  if (_triggered && _repeatMode != RepeatMode::Always) return;
  if (Approximately(clipTime, _previousClipTime)) return;
  if (_direction != Direction::Both && _direction != GetDirection(clipTime)) return;

  // Sorted so that one test serves both directions, ends included. A trigger at 0.5 fires on a
  // step from 0.4 to 0.6, and on one from 0.6 to 0.4 if the direction allows it.
  const auto [earlier, later] = std::minmax(_previousClipTime, clipTime);
  if (_triggerTime < earlier || _triggerTime > later) return;
  _triggered = true;
  _triggeredEvent.Invoke();
}

TweenEvent::Direction TweenEvent::GetDirection(float clipTime) const {
  return _previousClipTime < clipTime ? Direction::Forward : Direction::Backwards;
}

void TweenDestroy::Describe(Fields<TweenDestroy>& fields) {
  fields.Inherit<TweenBase>();
  fields.Optional("poolingPrefabName", &TweenDestroy::_poolingPrefabName);
  fields.Optional("poolingLimit", &TweenDestroy::_poolingLimit);
}
REGISTER_TYPE(TweenDestroy);

void TweenDestroy::UpdateTween(float clipTime) {
  if (clipTime < 1) return;
  if (_poolingPrefabName.empty()) return Destroy(Owner());
  // A pooled object still exists, so another update at the end could hand it over twice.
  if (!Owner().IsActiveSelf()) return;  // pooled already

  Core::IObjectPoolExtensions::PoolOrDestroy(*Core::ObjectPoolFactory::GetObjectPool(), &Owner(),
                                             _poolingPrefabName, _poolingLimit);
}

void TweenParticleSystem::Describe(Fields<TweenParticleSystem>& fields) {
  fields.Inherit<TweenBase>();
  fields.Optional("triggerTime", &TweenParticleSystem::TriggerTime);
}
REGISTER_TYPE(TweenParticleSystem);

void TweenParticleSystem::OnWake() {
  TweenBase::OnWake();
  _cachePS = GetComponent<ParticleSystem>();
}

void TweenParticleSystem::UpdateTween(float clipTime) {
  if (!_cachePS) return;
  // Stopping comes before the trigger test, so a trigger time of 0 still plays in this same
  // update.
  if (clipTime == 0) {
    _alreadyPlayed = false;
    _cachePS->Stop();
  }
  // The flag is set only once the time is reached, as `&&` skips the exchange before that. With a
  // trigger at 0.5, updates at 0.3, 0.6 and 0.9 play once, at 0.6.
  if (clipTime >= TriggerTime && !std::exchange(_alreadyPlayed, true)) _cachePS->Play();
}

}  // namespace Tarnix::UI
