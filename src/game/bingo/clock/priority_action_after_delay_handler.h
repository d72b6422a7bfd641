#pragma once

#include "base/delegate.h"
#include "core/forward.h"
#include "core/lifecycle/disposable.h"

namespace Tarnix::Game::Bingo {

/// Holds the most important of the actions offered during one wait, and runs it when the wait
/// ends: so that of two ends of a round in one frame, a win beats a loss.
class PriorityActionAfterDelayHandler final : public Core::IDisposable {
 public:
  /// Starts the wait, which runs the given action when it ends.
  using WaitProvider = Delegate<Ref<Core::ICoroutineHelper>(Delegate<void()>)>;

  /// Its wait is one frame.
  static Ref<PriorityActionAfterDelayHandler> CreateWaitOneFrameHandler();

  explicit PriorityActionAfterDelayHandler(WaitProvider coroutineProvider)
      : _coroutineProvider(std::move(coroutineProvider)) {}

  /// Of equal priorities the first wins. A replacement doesn't restart the wait.
  void UpdateDelayedActionWithPriority(int priority, Delegate<void()> newAction);
  void Dispose() override { CleanupCoroutine(); }

 private:
  void EvaluateDelayedAction();
  void CleanupCoroutine();

  Delegate<void()> _delayedAction;
  int _delayedActionPriority = 0;
  WaitProvider _coroutineProvider;
  Ref<Core::ICoroutineHelper> _coroutine;
};

}  // namespace Tarnix::Game::Bingo
