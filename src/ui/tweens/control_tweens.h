#pragma once

#include <string>

#include "base/subscription.h"
#include "engine/forward.h"
#include "engine/scene/authored_event.h"
#include "ui/tweens/tween_base.h"

// Tweens that make something happen at a moment of the clip.

namespace Tarnix::UI {

/// Raises an event when the time passes the trigger time. A loop's wrap is a move backwards.
class TweenEvent final : public TweenBase {
 public:
  enum class Direction { Both, Forward, Backwards };
  enum class RepeatMode { Always, Once, OncePerEnable };

  static void Describe(Fields<TweenEvent>& fields);

  AuthoredEvent<>& TriggeredEvent() { return _triggeredEvent; }

  void UpdateTween(float clipTime) override;
  void OnEnable() override;

 private:
  void HandleControllerChanged() override;
  void HandleReset();
  void HandleUpdate(float clipTime);
  Direction GetDirection(float clipTime) const;

  float _triggerTime = 0;
  Direction _direction = Direction::Both;
  RepeatMode _repeatMode = RepeatMode::Always;
  AuthoredEvent<> _triggeredEvent;
  AuthoredEvent<> _onReset;
  float _previousClipTime = 0;
  bool _triggered = false;
  bool _resetting = false;
  Subscription _reset;
};

/// Destroys its object at the end, or pools it if it names a pool entry that has room.
class TweenDestroy final : public TweenBase {
 public:
  static void Describe(Fields<TweenDestroy>& fields);

  void UpdateTween(float clipTime) override;

 private:
  std::string _poolingPrefabName;
  int _poolingLimit = 5;
};

/// Plays its object's particle system at the trigger time, once after every reset.
class TweenParticleSystem final : public TweenBase {
 public:
  static void Describe(Fields<TweenParticleSystem>& fields);

  void UpdateTween(float clipTime) override;
  void OnWake() override;

  float TriggerTime = 0;

 private:
  Ref<ParticleSystem> _cachePS;
  bool _alreadyPlayed = false;
};

}  // namespace Tarnix::UI
