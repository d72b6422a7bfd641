#pragma once

#include <cstdint>
#include <string>

#include "engine/animation/state_behaviour.h"

// State behaviours that set a parameter of their own animator.

namespace Tarnix::UI {

enum class SetParameterTiming {
  OnStateEnter,
  OnStateMachineEnter,
  OnStateExit,
  OnStateMachineExit
};
enum class ParameterType { Int, Float, Bool, Trigger };

/// Sets an authored value, at one of four moments.
class SetParamaterStateMachineBehaviour final : public StateBehaviour {
 public:
  static void Describe(Fields<SetParamaterStateMachineBehaviour>& fields);

  void OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) override;
  void OnStateExit(Animator& animator, const AnimatorStateInfo&, int) override;
  void OnStateMachineEnter(Animator& animator, int) override;
  void OnStateMachineExit(Animator& animator, int) override;

 private:
  void SetParameterIfNecessary(SetParameterTiming timing, Animator& animator) const;

  SetParameterTiming _timing = SetParameterTiming::OnStateEnter;
  ParameterType _parameterType = ParameterType::Int;
  std::string _parameterName;
  int _intValue = 0;
  float _floatValue = 0;
  bool _boolValue = false;
};

/// Sets a whole number from `minValue` to `maxValue`, both included, at one of four moments.
class RandomIntParameterStateMachineBehaviour final : public StateBehaviour {
 public:
  enum class SetParameterTiming { OnEnter, OnExit, OnStateMachineEnter, OnStateMachineExit };

  static void Describe(Fields<RandomIntParameterStateMachineBehaviour>& fields);

  void OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) override;
  void OnStateExit(Animator& animator, const AnimatorStateInfo&, int) override;
  void OnStateMachineEnter(Animator& animator, int) override;
  void OnStateMachineExit(Animator& animator, int) override;

 private:
  void SetRandomValue(SetParameterTiming timing, Animator& animator) const;

  std::string _parameterName;
  int _minValue = 0;
  int _maxValue = 0;
  SetParameterTiming _setTiming = SetParameterTiming::OnEnter;
};

/// Base of those that take a chance at intervals of real time, while their state lasts.
class RandomChanceStateMachineBehaviour : public StateBehaviour {
 public:
  void OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) override;
  void OnStateUpdate(Animator& animator, const AnimatorStateInfo&, int) override;

 protected:
  virtual void Fire(Animator& animator) = 0;

  std::string _parameterName;
  int _chancePercent = 0;
  int64_t _intervalMs = 1000;

 private:
  /// Whole milliseconds since the stopwatch was last started.
  int64_t ElapsedMilliseconds() const;

  double _stopwatch = 0;  // the real time at which it was last started: on entering, and at a draw
};

/// Only entering the state clears the parameter again.
class SetBoolRandomlyStateMachineBehaviour final : public RandomChanceStateMachineBehaviour {
 public:
  static void Describe(Fields<SetBoolRandomlyStateMachineBehaviour>& fields);

  void OnStateEnter(Animator& animator, const AnimatorStateInfo& state, int layer) override;

 private:
  void Fire(Animator& animator) override;
};

class SetTriggerRandomlyStateMachineBehaviour final : public RandomChanceStateMachineBehaviour {
 public:
  static void Describe(Fields<SetTriggerRandomlyStateMachineBehaviour>& fields);

 private:
  void Fire(Animator& animator) override;
};

}  // namespace Tarnix::UI
