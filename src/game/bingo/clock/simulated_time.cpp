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

/// The handle of a delay that the budget covered while another such callback ran, and that waits
/// in line: stopped before its turn, its callback comes in turn with true, as a stopped wait's
/// does, where the owner's stop went unheard and the step it had called off ran as due.
class CoveredDelay final : public Core::ICoroutineHelper {
 public:
  void Pause() override {}
  void Resume() override {}
  bool IsPaused() const override { return false; }
  void Start() override {}
  void Stop() override { stopped = true; }
  bool IsRunning() const override { return !ran && !stopped; }

  bool stopped = false;
  bool ran = false;
};

struct CoveredCallback {
  Ref<CoveredDelay> handle;
  Delegate<void(bool)> callback;
};

/// The callbacks of the delays that the budget covered while another such callback ran.
struct CoveredCallbacks {
  bool running = false;
  std::deque<CoveredCallback> waiting;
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
Ref<Core::ICoroutineHelper> RunCovered(Delegate<void(bool)> callback) {
  if (!callback) return SimulatedTimeUtil::SilentNullCoroutineHelper::Instance();
  CoveredCallbacks& line = *covered;
  if (line.running) {
    const auto handle = New<CoveredDelay>();
    line.waiting.push_back({handle, std::move(callback)});
    return handle;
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
    const CoveredCallback next = std::move(line.waiting.front());
    line.waiting.pop_front();
    next.handle->ran = true;
    const Delegate<void(bool)> step[] = {next.callback};
    TellEach(step, [stopped = next.handle->stopped](const Delegate<void(bool)>& callback) {
      callback(stopped);
    });
  }
  if (failure) std::rethrow_exception(failure);
  return SimulatedTimeUtil::SilentNullCoroutineHelper::Instance();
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
    return RunCovered(std::move(callback));
  }
  SimulatedTime::ConsumeRemainingSimulatedTime();
  return Core::CoroutineHelper::StartCoroutine(WaitOnRoundClock(delay - budget),
                                               std::move(callback));
}

WaitForSecondsIncludingSimulated::WaitForSecondsIncludingSimulated(float time)
    : _endTime(ScaledRealtimeManager::Time() + time),
      _lastCheckedTime(ScaledRealtimeManager::Time()) {}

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
