#include "features/tutorials/tutorial_action_queue.h"

#include <algorithm>
#include <exception>

#include "base/log.h"
#include "engine/runtime/time.h"
#include "engine/ui/selectable.h"

namespace Tarnix::Tutorials {

void TutorialActionQueue::AddAction(Ref<ITutorialAction> action) {
  _pendingActions.push_back(std::move(action));
}

int TutorialActionQueue::ActionCount() const {
  return static_cast<int>(_pendingActions.size() + _processedActions.size()) +
         (_currentAction ? 1 : 0);
}

void TutorialActionQueue::StartProcessing() {
  if (_pendingActions.empty()) {
    // Nothing would ever finish such a step, and the tutorial would hang on it.
    Log::Warning("A tutorial step without actions finishes at once.");
    _currentState = State::FinishedProcessing;
    return;
  }
  _currentState = State::TransitioningToNextAction;
}

void TutorialActionQueue::Update() {
  switch (_currentState) {
    case State::TransitioningToNextAction:
      if (_currentAction) _processedActions.push_back(std::exchange(_currentAction, nullptr));
      _currentActionStarted = false;
      if (_pendingActions.empty()) {
        _currentState = State::FinishedProcessing;
        return;
      }
      _currentAction = _pendingActions.front();
      _pendingActions.pop_front();
      _stopWatch = Time::Real();
      _currentState = State::WaitingForActionDelay;
      return;
    case State::WaitingForActionDelay:
      if ((Time::Real() - _stopWatch) * 1000 < _currentAction->DelayMs()) return;
      _currentActionStarted = true;
      _currentState = State::WaitingForActionFinishedLoading;
      // One that fails as it starts does nothing from then on, as one of a type no kind has: the
      // step would otherwise wait for good on an action that will never load, holding every touch.
      // It is ended with the others, for what it may have put up before it failed.
      if (!Log::Guard("starting a tutorial action", [&] { _currentAction->OnActionStarted(); })) {
        _failedActions.push_back(_currentAction);
        _currentState = State::TransitioningToNextAction;
      }
      return;
    case State::WaitingForActionFinishedLoading:
      if (_currentAction->IsFinishedLoading()) _currentState = State::TransitioningToNextAction;
      return;
    case State::Idle:
    case State::FinishedProcessing:
      return;
  }
}

std::vector<Ref<Selectable>> TutorialActionQueue::ControlsAwaited() const {
  std::vector<Ref<Selectable>> controls;
  const auto add = [&](const Ref<ITutorialAction>& action) {
    if (!action) return;
    for (Ref<Selectable>& control : action->ControlsAwaited())
      controls.push_back(std::move(control));
  };
  for (const Ref<ITutorialAction>& action : _processedActions) add(action);
  add(_currentAction);
  for (const Ref<ITutorialAction>& action : _pendingActions) add(action);
  return controls;
}

bool TutorialActionQueue::AreAllExitConditionsMet() const {
  if (_currentState != State::FinishedProcessing) return false;
  for (const Ref<ITutorialAction>& action : _processedActions) {
    if (!HasFailed(action) && !action->IsExitConditionMet()) return false;
  }
  return true;
}

bool TutorialActionQueue::HasFailed(const Ref<ITutorialAction>& action) const {
  return std::ranges::find(_failedActions, action) != _failedActions.end();
}

// Walked on a copy: an action told may reach the queue before the walk is over, as a guide does
// whose going lets the next dialog show at once, whose coming ends the step and so this queue's
// pass. Each action taken at the start is told once all the same.
void TutorialActionQueue::HandleStepFinished() {
  const std::deque<Ref<ITutorialAction>> told = _processedActions;
  for (const Ref<ITutorialAction>& action : told) action->OnStepFinished();
}

void TutorialActionQueue::End(ITutorialAction& action) {
  try {
    if (action.RevertsOnEnded()) action.OnActionEnded();
  } catch (...) {
    action.NotifyOnActionEnded();
    throw;
  }
  action.NotifyOnActionEnded();
}

// An action still in flight has been started once its delay ran out, and a gate it put up would
// stay up if it were dropped here; so it ends with the others and goes back in its place.
// An action that throws as it ends stops neither the others' ends nor their return to the queue:
// its error comes once the queue is whole again.
void TutorialActionQueue::FinishProcessing() {
  std::deque<Ref<ITutorialAction>> ended = std::move(_processedActions);
  _processedActions.clear();
  std::exception_ptr error;
  const auto end = [&error](ITutorialAction& action) {
    try {
      End(action);
    } catch (...) {
      if (!error) error = std::current_exception();
    }
  };
  for (const Ref<ITutorialAction>& action : ended) end(*action);
  if (_currentAction) {
    if (_currentActionStarted) end(*_currentAction);
    ended.push_back(std::exchange(_currentAction, nullptr));
  }
  _currentActionStarted = false;
  // A replay gives each another start.
  _failedActions.clear();
  // A started or waiting action goes before those never reached, in the order they were started.
  for (auto each = ended.rbegin(); each != ended.rend(); ++each) _pendingActions.push_front(*each);
  // Idle, so that a replay waits for its own start instead of reading the last pass as finished.
  _currentState = State::Idle;
  if (error) std::rethrow_exception(error);
}

}  // namespace Tarnix::Tutorials
