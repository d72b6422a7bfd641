#include "core/states/state_machine.h"

#include "base/log.h"
#include "core/routines/coroutine_helper.h"

namespace Tarnix::StateMachines {

void StateMachine::AddState(const Ref<IStateMachineState>& state) {
  if (!state || state->StateName().empty()) return;
  _states.Add(state->StateName(), state);
  state->SetStateMachine(this);
}

Ref<IStateMachineState> StateMachine::GetState(const std::string& stateName) const {
  return _states.GetOr(stateName);
}

bool StateMachine::IsCurrentState(const std::string& stateName) const {
  return _currentState && _currentState->StateName() == stateName;
}

void StateMachine::Start(const std::string& initialStateName) {
  TransitionToState(initialStateName);
  _enabled = true;
  Run();
}

void StateMachine::Stop() {
  _enabled = false;
  _currentState = nullptr;
  _nextState = nullptr;
  // Each state is reset whatever another's reset throws: one that failed left the rest as they
  // stood for the next start.
  for (const auto& [name, state] : _states)
    Log::Guard("resetting a state", [&] { state->Reset(); });
}

void StateMachine::TransitionToState(const std::string& stateName) {
  const Ref<IStateMachineState> state = GetState(stateName);
  if (!state || validTransitions.empty()) return;
  if (!_currentState || Allows(_currentState->StateName(), stateName) ||
      Allows(kAnyState, stateName)) {
    _nextState = state;
  }
}

void StateMachine::Run() {
  while (_enabled) {
    Step();
    if (!addFrameDelayBetweenRuns) continue;

    // Stopping and starting within one frame must not leave two chains of steps going. The next
    // step doesn't hold the machine: one that its owner let go of steps no more.
    if (!_scheduledRun || !_scheduledRun->Coroutine().IsRunning()) {
      _scheduledRun =
          Core::CoroutineHelper::WaitOneFrame(BindWeak(this, &StateMachine::RunScheduled));
    }
    return;
  }
}

bool StateMachine::Allows(const std::string& from, const std::string& to) const {
  const auto* targets = validTransitions.Find(from);
  return targets && targets->Contains(to);
}

void StateMachine::Step() {
  // Stepped once a frame, a state whose callback throws is logged and the machine goes on: let out
  // of here, the throw would end the chain of steps, and the machine would stand in that state for
  // good. Stepped in a loop within one call, the throw goes to that call's caller instead: caught
  // here, a state that throws at each update would keep the loop going for ever.
  const auto call = [this](std::string_view what, void (IStateMachineState::*callback)()) {
    const Ref<IStateMachineState> state = _currentState;
    if (!addFrameDelayBetweenRuns) return ((*state).*callback)();
    Log::Guard(what, [&] { ((*state).*callback)(); });
  };
  if (!_nextState) {
    if (_currentState) call("updating a state", &IStateMachineState::OnStateUpdate);
    return;
  }
  if (_currentState) call("leaving a state", &IStateMachineState::OnStateExit);
  _currentState = std::exchange(_nextState, nullptr);
  // Unless the exit stopped the machine.
  if (_currentState) call("entering a state", &IStateMachineState::OnStateEnter);
}

void StateMachine::RunScheduled() {
  _scheduledRun = nullptr;
  Run();
}

}  // namespace Tarnix::StateMachines
