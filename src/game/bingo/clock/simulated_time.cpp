#include "game/bingo/clock/simulated_time.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <exception>

#include "base/listeners.h"
#include "base/static.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "engine/runtime/time.h"
#include "input/audio/audio_controller.h"

namespace Tarnix::Game::Bingo {
namespace {

float RealTime() {
  return static_cast<float>(Time::Real());
}

// The wait is first looked at on the next frame. Looked at in the call, a wait that is already due
// would run its callback inside the call, and a callback that arms another such wait (a cooldown
// re-checked on a clock that hasn't moved) would never return.
Routine WaitOnRoundClock(float seconds) {
  const auto wait = New<WaitForSecondsIncludingSimulated>(seconds);
  do {
    co_await NextFrame();
  } while (wait->KeepWaiting());
}

}  // namespace

void ScaledRealtimeManager::Depart() {
  *_didLeaveApp = true;
  *_pauseStartTime = RealTime();
  *_enginePauseStartTime = Time::Now();
}

void ScaledRealtimeManager::Return() {
  if (!*_didLeaveApp) return;
  *_didLeaveApp = false;
  if (Time::Now() - *_enginePauseStartTime > kEngineTimePassedThreshold) return;
  *_totalPausedRealtimePassed += std::max(RealTime() - *_pauseStartTime, 0.0f);
}

void ScaledRealtimeManager::HandleFocusChanged(bool hasFocus) {
  hasFocus ? Return() : Depart();
}

void ScaledRealtimeManager::HandlePauseChanged(bool paused) {
  paused ? Depart() : Return();
}

void ScaledRealtimeManager::Initialize() {
  Core::ApplicationLifecycleUtils::RegisterForApplicationWillFocus(&HandleFocusChanged);
  Core::ApplicationLifecycleUtils::RegisterForApplicationWillPause(&HandlePauseChanged);
}

float ScaledRealtimeManager::Time() {
  return *_totalPausedRealtimePassed + Tarnix::Time::Now();
}

void SimulatedTime::SetActive(bool active) {
  *_isActive = active;
  (*_isActiveChanged)(active);
}

void SimulatedTime::EndCatchUp() {
  *_simulatedTimeLeftThisFrame = 0;
  SetActive(false);
}

void SimulatedTime::HandleApplicationWillPauseOrResume(bool paused) {
  if (paused) {
    *_pauseStartTime = RealTime();
    return;
  }
  *_simulatedTimeLeftThisFrame = std::max(RealTime() - *_pauseStartTime, 0.0f);
  SetActive(true);
  // The rest of this frame and the next; dropped in the one after, used or not.
  Core::CoroutineHelper::WaitOneFrame(
      Closure([] { Core::CoroutineHelper::WaitOneFrame(Closure([] { EndCatchUp(); })); }));
}

void SimulatedTime::Initialize() {
  *_initialized = true;
  Core::ApplicationLifecycleUtils::RegisterForApplicationWillPause(
      &HandleApplicationWillPauseOrResume);
}

bool SimulatedTime::IsActive() {
  return *_isActive;
}

Multicast<void(bool)>& SimulatedTime::IsActiveChanged() {
  return *_isActiveChanged;
}

float SimulatedTime::SimulatedTimeLeftThisFrame() {
  return *_initialized ? *_simulatedTimeLeftThisFrame : 0;
}

void SimulatedTime::ConsumeSimulatedTime(float amountToConsume) {
  if (!*_initialized || !(amountToConsume > 0)) return;
  *_simulatedTimeLeftThisFrame -= amountToConsume;
}

void SimulatedTime::ConsumeRemainingSimulatedTime() {
  ConsumeSimulatedTime(SimulatedTimeLeftThisFrame());
}

namespace {

Static<Ref<SimulatedTimeUtil::SilentNullCoroutineHelper>> silentHelper;

/// The callbacks of the delays that the budget covered while another such callback ran.
struct CoveredCallbacks {
  bool running = false;
  std::deque<Delegate<void(bool)>> waiting;
};
Static<CoveredCallbacks> covered;

// A step that arms the next from its own callback, as a countdown re-checked every 0.1 s does,
// would otherwise call the next inside itself, one call deeper for each step the budget covers: ten
// a second of absence, far more than the stack holds after a long one. A delay covered while a
// callback runs waits in line instead, and the first call runs the line, in the order the delays
// were armed, before it returns. Each in the line was armed before the call that armed it ended,
// and would have run inside it: one that throws is logged and the rest still run, since a step of
// another owner, a countdown's check say, would otherwise stand still for good. The first call's
// own failure reaches its caller once the line has run.
void RunCovered(Delegate<void(bool)> callback) {
  if (!callback) return;
  CoveredCallbacks& line = *covered;
  if (line.running) {
    line.waiting.push_back(std::move(callback));
    return;
  }
  line.running = true;
  struct EndOfLine {
    ~EndOfLine() {
      covered->running = false;
      covered->waiting.clear();
    }
  } end;
  std::exception_ptr failure;
  try {
    callback(false);
  } catch (...) {
    failure = std::current_exception();
  }
  while (!line.waiting.empty()) {
    const Delegate<void(bool)> next[] = {std::move(line.waiting.front())};
    line.waiting.pop_front();
    TellEach(next, [](const Delegate<void(bool)>& step) { step(false); });
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace

Ref<SimulatedTimeUtil::SilentNullCoroutineHelper>
SimulatedTimeUtil::SilentNullCoroutineHelper::Instance() {
  if (!*silentHelper) *silentHelper = New<SilentNullCoroutineHelper>();
  return *silentHelper;
}

Ref<Core::ICoroutineHelper> SimulatedTimeUtil::DoAfterDelay(float delay,
                                                            Delegate<void(bool)> callback) {
  // A delay below none, or no number, is none: consumed, it would add to the time to catch up.
  // One without end, from a spoiled setting, would hold what waits on it for good: none too.
  if (!(delay > 0) || std::isinf(delay)) delay = 0;
  const float budget = SimulatedTime::SimulatedTimeLeftThisFrame();
  if (budget > delay) {
    SimulatedTime::ConsumeSimulatedTime(delay);
    RunCovered(std::move(callback));
    return SilentNullCoroutineHelper::Instance();
  }
  SimulatedTime::ConsumeRemainingSimulatedTime();
  return Core::CoroutineHelper::StartCoroutine(WaitOnRoundClock(delay - budget),
                                               std::move(callback));
}

WaitForSecondsIncludingSimulated::WaitForSecondsIncludingSimulated(float time)
    : _lastCheckedTime(ScaledRealtimeManager::Time()),
      _endTime(ScaledRealtimeManager::Time() + time) {}

bool WaitForSecondsIncludingSimulated::KeepWaiting() {
  const float now = ScaledRealtimeManager::Time();
  const float open = _endTime - _lastCheckedTime;
  if (now >= _endTime && SimulatedTime::SimulatedTimeLeftThisFrame() > open) {
    SimulatedTime::ConsumeSimulatedTime(open);
  }
  _lastCheckedTime = ScaledRealtimeManager::Time();
  return now < _endTime;
}

void DisableSFXDuringSimulatedTimeManager::HandleSimulatedTimeActiveChanged(bool active) {
  auto audio = Core::AudioController::Instance();
  if (active) {
    // A second resume during a catch-up finds the effects already silent: the volume to come
    // back to is the one from before the first.
    if (*_muted) return;
    *_muted = true;
    *_oldVolume = audio->MasterVolumeSFX();
    audio->StopAllSFX();
    audio->SetMasterVolumeSFX(0);
    return;
  }
  if (!*_muted) return;
  *_muted = false;
  audio->SetMasterVolumeSFX(*_oldVolume);
}

void DisableSFXDuringSimulatedTimeManager::Initialize() {
  SimulatedTime::IsActiveChanged() += &HandleSimulatedTimeActiveChanged;
}

}  // namespace Tarnix::Game::Bingo
