#pragma once

#include <string>
#include <vector>

#include "base/object.h"
#include "base/ordered_map.h"
#include "core/forward.h"

namespace Tarnix::StateMachines {

class IStateMachine;

class IStateMachineState : public virtual Object {
 public:
  virtual std::string StateName() const = 0;
  /// The machine owns its states, so a state keeps this as a `Weak`.
  virtual Ref<IStateMachine> GetStateMachine() const = 0;
  virtual void SetStateMachine(Weak<IStateMachine> stateMachine) = 0;
  virtual void OnStateEnter() = 0;
  virtual void OnStateExit() = 0;
  virtual void OnStateUpdate() = 0;
  virtual void Reset() = 0;
};

class IStateMachine : public virtual Object {
 public:
  virtual void AddState(const Ref<IStateMachineState>& state) = 0;
  virtual Ref<IStateMachineState> GetState(const std::string& stateName) const = 0;
  virtual std::vector<Ref<IStateMachineState>> GetAllStates() const = 0;
  virtual bool IsCurrentState(const std::string& stateName) const = 0;
  virtual void Start(const std::string& initialStateName) = 0;
  virtual void Stop() = 0;
  virtual void TransitionToState(const std::string& stateName) = 0;
};

/// Named states with a table of allowed transitions, for logic that has no animator. Each step
/// either takes the pending transition or updates the current state.
class StateMachine : public virtual IStateMachine {
 public:
  /// The key of the transitions that every state allows.
  static constexpr char kAnyState[] = "AnyState";

  /// From a state to those that may follow it. While it is empty, no state can be entered.
  OrderedMap<std::string, OrderedSet<std::string>> validTransitions;
  /// One step a frame. Without it, `Start` steps until a state stops the machine.
  bool addFrameDelayBetweenRuns = true;

  /// Ignores a state without a name; throws for a name that is taken.
  void AddState(const Ref<IStateMachineState>& state) override;
  Ref<IStateMachineState> GetState(const std::string& stateName) const override;
  std::vector<Ref<IStateMachineState>> GetAllStates() const override { return _states.Values(); }
  bool IsCurrentState(const std::string& stateName) const override;

  /// The first step runs inside this call.
  void Start(const std::string& initialStateName) override;
  /// Resets every state; the current one gets no exit.
  void Stop() override;
  /// Taken at the next step. One that isn't allowed is ignored.
  void TransitionToState(const std::string& stateName) override;

  void Run();

 private:
  bool Allows(const std::string& from, const std::string& to) const;
  void Step();
  void RunScheduled();

  OrderedMap<std::string, Ref<IStateMachineState>> _states;
  Ref<IStateMachineState> _currentState;
  Ref<IStateMachineState> _nextState;
  Ref<Core::CoroutineHelper> _scheduledRun;
  bool _enabled = false;
};

}  // namespace Tarnix::StateMachines
