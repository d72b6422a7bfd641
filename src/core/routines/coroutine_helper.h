#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/multicast.h"
#include "base/static.h"
#include "core/lifecycle/singleton.h"
#include "core/routines/async_request.h"
#include "engine/forward.h"
#include "engine/scene/routine.h"

namespace Tarnix::Core {

/// A routine's remote control.
class ICoroutineHelper : public virtual Object {
 public:
  virtual void Pause() = 0;
  virtual void Resume() = 0;
  virtual bool IsPaused() const = 0;
  virtual void Start() = 0;
  virtual void Stop() = 0;
  virtual bool IsRunning() const = 0;
};

/// What an operation hands back when it had nothing to run.
class NullCoroutineHelper final : public ICoroutineHelper {
 public:
  static Ref<NullCoroutineHelper> Instance();

  void Pause() override {}
  void Resume() override {}
  bool IsPaused() const override { return false; }
  void Start() override {}
  void Stop() override {}
  bool IsRunning() const override { return false; }
};

/// A routine that can be started later, paused, stopped and awaited, and that reports its end.
/// If its owner is destroyed or inactive, or the routine throws, it never finishes and reports
/// nothing, but it no longer runs either: whoever awaits it goes on. A handle runs once, and then
/// lets go of its routine and callbacks. A callback of the end that throws is logged, and the
/// others still hear.
class CoroutineHelper final : public ICoroutineHelper, public IAsyncRequest, public IWaitable {
 public:
  /// The argument is whether it was stopped.
  using CoroutineHelperFinished = Delegate<void(bool)>;

  /// The owner of routines that belong to nobody. It survives scene loads.
  class CoroutineManager final : public Singleton<CoroutineManager> {
   public:
    using OuterClass = CoroutineHelper;
  };

  /// Unless `manualStart`, the first step runs inside these calls.
  static Ref<CoroutineHelper> StartCoroutine(Routine coroutine,
                                             CoroutineHelperFinished coroutineFinished = nullptr,
                                             bool manualStart = false);
  static Ref<CoroutineHelper> StartCoroutineWithBehaviour(
      Routine coroutine, Ref<Behaviour> owningBehaviour,
      CoroutineHelperFinished coroutineFinished = nullptr, bool manualStart = false);

  /// Calls back after `delay` seconds of game time, never in this frame. Stopping the handle does
  /// not cancel the callback: it comes at the same time, with true.
  static Ref<CoroutineHelper> DoAfterDelay(float delay, CoroutineHelperFinished callback);

  /// Stopping the handle cancels the callback.
  static Ref<CoroutineHelper> WaitOneFrame(Delegate<void()> callback);

  /// What a routine yields to go on at the end of this frame, once it has been drawn.
  static Wait WaitForEndOfFrame() { return Tarnix::WaitForEndOfFrame(); }
  /// What a routine yields to go on at the next fixed step.
  static Wait WaitForFixedUpdate() { return NextFixedStep(); }

  /// From now on handles are remembered: weakly, or with `trackAllCoroutines` for good.
  static void EnableCoroutineTracking(bool trackAllCoroutines);
  static std::vector<Ref<CoroutineHelper>> GetTrackedCoroutines();

  CoroutineHelper(Routine coroutine, Ref<Behaviour> behaviour,
                  CoroutineHelperFinished coroutineFinished = nullptr, bool manualStart = false);

  /// Raised after the creator's own callback.
  /// It starts with no handler: raised to nobody, an event does nothing.
  Multicast<void(bool)> CoroutineFinished;

  std::string ToString() const override;
  /// As a routine's wait: until the handle no longer runs.
  bool KeepWaiting() override { return IsRunning(); }
  void Pause() override { _paused = true; }
  void Resume() override { _paused = false; }
  bool IsPaused() const override { return _paused; }
  void Start() override;
  /// No further step runs. The end is reported when the wait in progress is over.
  void Stop() override;
  /// From the start until the end, a stop, or the engine's end of the routine.
  bool IsRunning() const override { return _running && (!_started || _handle.IsRunning()); }

  std::string Error() const override { return {}; }
  bool IsFinished() const override { return _finished; }
  float Progress() const override { return _finished ? 1 : 0; }

  /// The engine's own handle. Stopping that ends the routine at once, and reports nothing.
  const RoutineHandle& Coroutine() const { return _handle; }
  void SetCoroutine(RoutineHandle handle) { _handle = std::move(handle); }
  const std::string& DebugString() const { return _debugString; }
  void SetDebugString(std::string text) { _debugString = std::move(text); }

 private:
  Routine Drive(Routine coroutine, CoroutineHelperFinished coroutineFinished);

  // The first two move into `Drive`. Both usually refer to whoever holds this handle, so keeping
  // them here would be a cycle that outlasts the work.
  Routine _coroutine;
  CoroutineHelperFinished _coroutineFinished;
  Ref<Behaviour> _behaviour;
  RoutineHandle _handle;
  std::string _debugString;
  bool _manualStop = false;
  bool _running = false;
  /// The engine has the routine, and its handle says whether it still runs.
  bool _started = false;
  bool _paused = false;
  bool _finished = false;

  /// The handles made since tracking began, held weakly; none while it is off.
  static inline Static<std::optional<std::vector<Weak<CoroutineHelper>>>> _coroutines;
  /// Every handle made since tracking of all of them began, held for good; none until then.
  static inline Static<std::optional<std::vector<Ref<CoroutineHelper>>>> _allCoroutines;
};

namespace ICoroutineHelperExtensions {

/// Stops every handle and empties the list, before the first stop, so that a stop that calls back
/// into its owner finds the list empty. An empty handle, as a load that had nothing to do gives,
/// is passed over.
template <class Helper>
void ClearCoroutineHelpers(std::vector<Ref<Helper>>& helpers) {
  for (const Ref<Helper>& helper : std::exchange(helpers, {}))
    if (helper) helper->Stop();
}

}  // namespace ICoroutineHelperExtensions
}  // namespace Tarnix::Core
