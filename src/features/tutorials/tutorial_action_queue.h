#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "features/tutorials/tutorial_action.h"

namespace Tarnix::Tutorials {

/// Starts a step's actions one after the other, each after its delay of real time and once the one
/// before it has loaded, one transition a frame; and tells when every exit condition holds. The
/// actions are never dropped: they go back to the pending queue at each exit, so a step can be
/// played again.
class TutorialActionQueue final : public Object {
 public:
  enum class State : int32_t {
    Idle,
    TransitioningToNextAction,
    WaitingForActionDelay,
    WaitingForActionFinishedLoading,
    FinishedProcessing
  };

  void AddAction(Ref<ITutorialAction> action);
  /// A queue without actions finishes at once.
  void StartProcessing();
  /// One transition.
  void Update();
  /// Ends every started action, the one in flight too, and puts them back in start order ahead of
  /// those not yet started; the queue is idle again.
  void FinishProcessing();
  /// Tells each started action that the step's exit conditions are all met.
  void HandleStepFinished();
  bool AreAllExitConditionsMet() const;
  bool AreAllActionsFinishedLoading() const { return _currentState == State::FinishedProcessing; }

  /// Those of every action, started or not.
  std::vector<Ref<Selectable>> ControlsAwaited() const;

  State CurrentState() const { return _currentState; }
  int ActionCount() const;

 private:
  static void End(ITutorialAction& action);
  bool HasFailed(const Ref<ITutorialAction>& action) const;

  std::deque<Ref<ITutorialAction>> _pendingActions;
  std::deque<Ref<ITutorialAction>> _processedActions;
  Ref<ITutorialAction> _currentAction;
  /// Those of this pass that failed as they started, which no longer hold the step.
  std::vector<Ref<ITutorialAction>> _failedActions;
  bool _currentActionStarted = false;
  /// The real time at which the current action's delay began: real time runs on while the game's
  /// own is scaled or paused.
  double _stopWatch = 0;
  State _currentState = State::Idle;
};

}  // namespace Tarnix::Tutorials
