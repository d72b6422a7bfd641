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
  void SetParameterIfNecessary(SetParameterTiming moment, Animator& animator) const;

  SetParameterTiming timing = SetParameterTiming::OnStateEnter;
  ParameterType parameterType = ParameterType::Int;
  std::string parameterName;
  int intValue = 0;
  float floatValue = 0;
  bool boolValue = false;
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

  std::string parameterName;
  int minValue = 0;
  int maxValue = 0;
  SetParameterTiming setTiming = SetParameterTiming::OnEnter;
};

/// Base of those that take a chance at intervals of real time, while their state lasts. Each keeps
/// its own chance and interval under its own names.
class RandomChanceStateMachineBehaviour : public StateBehaviour {
 public:
  void OnStateEnter(Animator& animator, const AnimatorStateInfo&, int) override;
  void OnStateUpdate(Animator& animator, const AnimatorStateInfo&, int) override;

 protected:
  virtual void Fire(Animator& animator) = 0;
  virtual int ChancePercent() const = 0;
  virtual int64_t ChanceIntervalMs() const = 0;

  std::string parameterName;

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
  int ChancePercent() const override { return boolChancePercent; }
  int64_t ChanceIntervalMs() const override { return boolChanceIntervalMs; }

  int boolChancePercent = 0;
  int64_t boolChanceIntervalMs = 1000;
};

class SetTriggerRandomlyStateMachineBehaviour final : public RandomChanceStateMachineBehaviour {
 public:
  static void Describe(Fields<SetTriggerRandomlyStateMachineBehaviour>& fields);

 private:
  void Fire(Animator& animator) override;
  int ChancePercent() const override { return triggerChancePercent; }
  int64_t ChanceIntervalMs() const override { return triggerChanceIntervalMs; }

  int triggerChancePercent = 0;
  int64_t triggerChanceIntervalMs = 1000;
};

}  // namespace Tarnix::UI
