#include "game/bingo/clock/priority_action_after_delay_handler.h"

#include "core/routines/coroutine_helper.h"

namespace Tarnix::Game::Bingo {

Ref<PriorityActionAfterDelayHandler> PriorityActionAfterDelayHandler::CreateWaitOneFrameHandler() {
  return New<PriorityActionAfterDelayHandler>(
      Closure([](Delegate<void()> action) -> Ref<Core::ICoroutineHelper> {
        return Core::CoroutineHelper::WaitOneFrame(std::move(action));
      }));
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
  if (const auto action = std::exchange(_delayedAction, nullptr)) action();
  // The priority stays: with nothing held, the next offer is taken anyway.
  if (const auto coroutine = std::exchange(_coroutine, nullptr)) coroutine->Stop();
}

void PriorityActionAfterDelayHandler::CleanupCoroutine() {
  if (const auto coroutine = std::exchange(_coroutine, nullptr)) coroutine->Stop();
}

}  // namespace Tarnix::Game::Bingo
