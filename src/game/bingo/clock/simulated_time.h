#pragma once

#include "base/multicast.h"
#include "base/static.h"
#include "core/routines/coroutine_helper.h"
#include "core/rules/criteria.h"

// A round goes on while the game is in the background. On the return its clock jumps ahead, and
// whatever fell into the pause happens at once and in silence.
namespace Tarnix::Game::Bingo {

/// The round clock: game time plus all the time spent away, in seconds.
class ScaledRealtimeManager final {
 public:
  ScaledRealtimeManager() = delete;

  static void Initialize();
  static float Time();

 private:
  /// Beyond this, the engine's own clock went on while the app was away, and already holds it.
  static constexpr float kEngineTimePassedThreshold = 1.0f;

  static void Depart();
  static void Return();
  static void HandleFocusChanged(bool hasFocus);
  static void HandlePauseChanged(bool paused);

  /// The real time of every absence counted, in seconds.
  static inline Static<float> _totalPausedRealtimePassed;
  /// Real time since start-up at the last departure.
  static inline Static<float> _pauseStartTime;
  /// The engine's game time at the last departure.
  static inline Static<float> _enginePauseStartTime;
  /// Set on a departure, cleared by the first return after it.
  static inline Static<bool> _didLeaveApp;
};

/// The catch-up after a pause. For two frames there is a budget as long as the pause, from which
/// the round's delays are paid instead of being waited for.
class SimulatedTime final {
 public:
  SimulatedTime() = delete;

  static void Initialize();
  static bool IsActive();
  static Multicast<void(bool)>& IsActiveChanged();
  static float SimulatedTimeLeftThisFrame();
  /// An amount below none, or no number, takes nothing: it would add to the budget, or spoil it.
  static void ConsumeSimulatedTime(float amountToConsume);
  static void ConsumeRemainingSimulatedTime();

 private:
  static void SetActive(bool active);
  static void EndCatchUp();
  static void HandleApplicationWillPauseOrResume(bool paused);

  /// It starts with no handler: raised to nobody, an event does nothing.
  static inline Static<Multicast<void(bool)>> _isActiveChanged;
  static inline Static<bool> _isActive;
  /// Before `Initialize` the budget reads 0 and nothing is taken from it.
  static inline Static<bool> _initialized;
  /// Real time since start-up when the app last paused.
  static inline Static<float> _pauseStartTime;
  /// The catch-up budget, in seconds.
  static inline Static<float> _simulatedTimeLeftThisFrame;
};

namespace SimulatedTimeUtil {

/// The handle of a delay that the catch-up budget covered and that has run already: it does
/// nothing, and reads as running, as a delay just begun would.
class SilentNullCoroutineHelper final : public Core::ICoroutineHelper {
 public:
  static Ref<SilentNullCoroutineHelper> Instance();

  void Pause() override {}
  void Resume() override {}
  bool IsPaused() const override { return false; }
  void Start() override {}
  void Stop() override {}
  bool IsRunning() const override { return true; }
};

/// The delay for every timed step of a round. One that the budget covers calls back inside this
/// call, or, when it is armed from the callback of another, once that callback has returned: its
/// handle, stopped before then, has it come with true. The callback's argument is whether the
/// handle was stopped.
Ref<Core::ICoroutineHelper> DoAfterDelay(float delay, Delegate<void(bool)> callback);

}  // namespace SimulatedTimeUtil

/// A wait on the round clock, for `co_await`.
class WaitForSecondsIncludingSimulated final : public IWaitable {
 public:
  explicit WaitForSecondsIncludingSimulated(float time);

  bool KeepWaiting() override;

 private:
  float _endTime;
  float _lastCheckedTime;
};

/// Of the entity type of `ParticleManager`'s rule, which start-up narrows with it.
class CriterionSimulatedTimeIsActive final : public Core::ICriterion<Ref<Object>> {
 public:
  bool IsCriterionMet(const Ref<Object>&) const override { return SimulatedTime::IsActive(); }
};

/// Silences the sound effects while catching up.
class DisableSFXDuringSimulatedTimeManager final {
 public:
  DisableSFXDuringSimulatedTimeManager() = delete;

  static void Initialize();

 private:
  static void HandleSimulatedTimeActiveChanged(bool active);

  /// Whether this silenced the effects, and has their volume to give back.
  static inline Static<bool> _muted;
  /// The effects' master volume from before the catch-up.
  static inline Static<float> _oldVolume;
};

}  // namespace Tarnix::Game::Bingo
