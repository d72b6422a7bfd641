#include "game/bingo/clock/priority_action_after_delay_handler.h"

#include "core/routines/coroutine_helper.h"

namespace Tarnix::Game::Bingo {

namespace {

/// The one wait that every one-frame handler shares.
Ref<Core::ICoroutineHelper> WaitOneFrame(Delegate<void()> action) {
  return Core::CoroutineHelper::WaitOneFrame(std::move(action));
}

}  // namespace

Ref<PriorityActionAfterDelayHandler> PriorityActionAfterDelayHandler::CreateWaitOneFrameHandler() {
  return New<PriorityActionAfterDelayHandler>(&WaitOneFrame);
}

void PriorityActionAfterDelayHandler::UpdateDelayedActionWithPriority(int priority,
                                                                      Delegate<void()> newAction) {
  if (_delayedAction && _delayedActionPriority >= priority) return;
  _delayedAction = std::move(newAction);
  _delayedActionPriority = priority;
  if (!_coroutine) {
    _coroutine =
        _coroutineProvider(BindWeak(this, &PriorityActionAfterDelayHandler::EvaluateDelayedAction));
  }
}

void PriorityActionAfterDelayHandler::EvaluateDelayedAction() {
  // The wait that runs this has ended, and is forgotten before the action runs: an action that
  // fails, or an offer made from within it, leaves the next offer a wait of its own, where the
  // ended one would hold that offer for good.
  const auto coroutine = std::exchange(_coroutine, nullptr);
  // The priority stays: with nothing held, the next offer is taken anyway.
  if (const auto action = std::exchange(_delayedAction, nullptr)) action();
  if (coroutine) coroutine->Stop();
}

void PriorityActionAfterDelayHandler::CleanupCoroutine() {
  if (const auto coroutine = std::exchange(_coroutine, nullptr)) coroutine->Stop();
}

}  // namespace Tarnix::Game::Bingo
