#include "core/routines/coroutine_helper.h"

#include <algorithm>

#include "base/format.h"
#include "base/log.h"

namespace Tarnix::Core {

namespace {

Static<Ref<NullCoroutineHelper>> nullHelper;

/// Drops an event's handlers however the routine that holds it ends.
struct ClearOnExit {
  ~ClearOnExit() { event.Clear(); }
  Multicast<void(bool)>& event;
};

Routine Delay(float seconds) {
  co_await WaitSeconds(seconds);
}

Routine CallNextFrame(Delegate<void()> callback) {
  co_await NextFrame();
  callback();
}

}  // namespace

Ref<NullCoroutineHelper> NullCoroutineHelper::Instance() {
  if (!*nullHelper) *nullHelper = New<NullCoroutineHelper>();
  return *nullHelper;
}

Ref<CoroutineHelper> CoroutineHelper::StartCoroutine(Routine coroutine,
                                                     CoroutineHelperFinished coroutineFinished,
                                                     bool manualStart) {
  return StartCoroutineWithBehaviour(std::move(coroutine), CoroutineManager::Instance(),
                                     std::move(coroutineFinished), manualStart);
}

Ref<CoroutineHelper> CoroutineHelper::StartCoroutineWithBehaviour(
    Routine coroutine, Ref<Behaviour> owningBehaviour, CoroutineHelperFinished coroutineFinished,
    bool manualStart) {
  auto helper = New<CoroutineHelper>(std::move(coroutine), std::move(owningBehaviour),
                                     std::move(coroutineFinished), manualStart);
  if (*_coroutines) (*_coroutines)->push_back(helper);
  if (*_allCoroutines) (*_allCoroutines)->push_back(helper);
  return helper;
}

Ref<CoroutineHelper> CoroutineHelper::DoAfterDelay(float delay, CoroutineHelperFinished callback) {
  return StartCoroutine(Delay(std::max(delay, 0.0f)), std::move(callback));
}

Ref<CoroutineHelper> CoroutineHelper::WaitOneFrame(Delegate<void()> callback) {
  return StartCoroutine(CallNextFrame(std::move(callback)));
}

void CoroutineHelper::EnableCoroutineTracking(bool trackAllCoroutines) {
  _coroutines->emplace();
  if (trackAllCoroutines) _allCoroutines->emplace();
}

std::vector<Ref<CoroutineHelper>> CoroutineHelper::GetTrackedCoroutines() {
  std::vector<Ref<CoroutineHelper>> alive;
  if (!*_coroutines) return alive;
  for (const Weak<CoroutineHelper>& helper : **_coroutines) {
    if (helper) alive.push_back(helper.Lock());
  }
  return alive;
}

CoroutineHelper::CoroutineHelper(Routine coroutine, Ref<Behaviour> behaviour,
                                 CoroutineHelperFinished coroutineFinished, bool manualStart)
    : _coroutine(std::move(coroutine)),
      _coroutineFinished(std::move(coroutineFinished)),
      _behaviour(std::move(behaviour)) {
  if (!manualStart) Start();
}

void CoroutineHelper::Start() {
  if (!_coroutine) return;
  _running = true;
  if (!_behaviour) {
    // An owner that has gone runs nothing, as an inactive one doesn't: the handle no longer runs,
    // so whoever awaits it goes on, and its caller goes on with what it was doing.
    Log::Warning("A routine cannot start: its owner has gone.");
    _started = true;
    _coroutine = {};
    _coroutineFinished = nullptr;
    CoroutineFinished.Clear();
    return;
  }
  _handle = _behaviour->StartRoutine(Drive(std::move(_coroutine), std::move(_coroutineFinished)));
  _started = true;
}

void CoroutineHelper::Stop() {
  _manualStop = true;
  _running = false;
  if (!_coroutine) return;

  // It was never started, and now never will be.
  _coroutine = {};
  _coroutineFinished = nullptr;
  CoroutineFinished.Clear();
}

std::string CoroutineHelper::ToString() const {
  const std::string owner = _behaviour ? _behaviour->Type().name : "";
  const char* state = _finished ? "finished" : IsRunning() ? "running" : "idle";
  return Format("[{0}] @{1} {2} [{3}]", owner, reinterpret_cast<uintptr_t>(this), state,
                _debugString);
}

Routine CoroutineHelper::Drive(Routine coroutine, CoroutineHelperFinished coroutineFinished) {
  const ClearOnExit release{CoroutineFinished};
  while (_running) {
    if (_paused) {
      co_await NextFrame();
    } else if (coroutine.Step()) {
      co_await coroutine.TakeWait();
    } else {
      _running = false;
    }
  }
  _finished = true;
  // How it ended is settled here: a callback that stops the handle it hears from, as one that
  // clears a list of handles does, changes nothing of what the others hear.
  const bool stopped = _manualStop;
  // The creator's callback is one listener of the end: a failure of it is its own, and the event's
  // handlers still hear.
  Log::Guard("a routine's completion callback", [&] { coroutineFinished(stopped); });
  CoroutineFinished(stopped);
}

}  // namespace Tarnix::Core
