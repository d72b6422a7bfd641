#pragma once

#include "base/multicast.h"
#include "core/routines/coroutine_helper.h"
#include "core/rules/criteria.h"

// A round goes on while the game is in the background. On the return its clock jumps ahead, and
// whatever fell into the pause happens at once and in silence.
namespace Tarnix::Game::Bingo {

/// The round clock: game time plus all the time spent away, in seconds.
namespace ScaledRealtimeManager {
void Initialize();
float Time();
}  // namespace ScaledRealtimeManager

/// The catch-up after a pause. For two frames there is a budget as long as the pause, from which
/// the round's delays are paid instead of being waited for.
namespace SimulatedTime {
void Initialize();
bool IsActive();
Multicast<void(bool)>& IsActiveChanged();
float SimulatedTimeLeftThisFrame();
void ConsumeSimulatedTime(float amountToConsume);
void ConsumeRemainingSimulatedTime();
}  // namespace SimulatedTime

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
/// call, or, when it is armed from the callback of another, once that callback has returned. The
/// callback's argument is whether the handle was stopped.
Ref<Core::ICoroutineHelper> DoAfterDelay(float delay, Delegate<void(bool)> callback);

}  // namespace SimulatedTimeUtil

/// A wait on the round clock, for `co_await`.
class WaitForSecondsIncludingSimulated final : public IWaitable {
 public:
  explicit WaitForSecondsIncludingSimulated(float time);

  bool KeepWaiting() override;

 private:
  float _lastCheckedTime;
  float _endTime;
};

/// Of the entity type of `ParticleManager`'s rule, which start-up narrows with it.
class CriterionSimulatedTimeIsActive final : public Core::ICriterion<Ref<Object>> {
 public:
  bool IsCriterionMet(const Ref<Object>&) const override { return SimulatedTime::IsActive(); }
};

/// Silences the sound effects while catching up.
namespace DisableSFXDuringSimulatedTimeManager {
void Initialize();
}

}  // namespace Tarnix::Game::Bingo
