#pragma once

#include "core/debug/qz_debug.h"
#include "features/tutorials/tutorial_action_queue.h"

namespace Tarnix::Tutorials {

/// One step of a tutorial: a start delay of game time, a checkpoint flag and a queue of actions.
class ITutorialStep : public virtual Object {
 public:
  virtual int StepId() const = 0;
  /// Seconds of scaled game time.
  virtual float Delay() const = 0;
  virtual bool IsCheckpoint() const = 0;
  virtual bool IsFinished() const = 0;
  virtual bool IsFullyLoaded() const = 0;
  virtual void OnStepEnter() = 0;
  virtual void OnUpdate() = 0;
  virtual void OnStepExit() = 0;
  virtual void AddAction(Ref<ITutorialAction> action) = 0;
  /// Every exit condition is met; the step stays until the next one enters.
  virtual void OnStepFinished() {}
  /// The controls in the scene now whose press its actions will wait for.
  virtual std::vector<Ref<Selectable>> ControlsAwaited() const { return {}; }
};

class TutorialStep final : public ITutorialStep {
 public:
  TutorialStep(int stepId, float delay, bool checkpoint)
      : _delay(delay), _stepId(stepId), _isCheckpoint(checkpoint) {}

  int StepId() const override { return _stepId; }
  float Delay() const override { return _delay; }
  bool IsCheckpoint() const override { return _isCheckpoint; }
  bool IsFinished() const override { return _actionQueue->AreAllExitConditionsMet(); }
  bool IsFullyLoaded() const override { return _actionQueue->AreAllActionsFinishedLoading(); }
  void OnStepEnter() override { _actionQueue->StartProcessing(); }
  void OnUpdate() override { _actionQueue->Update(); }
  void OnStepExit() override { _actionQueue->FinishProcessing(); }
  void AddAction(Ref<ITutorialAction> action) override {
    _actionQueue->AddAction(std::move(action));
  }
  void OnStepFinished() override { _actionQueue->HandleStepFinished(); }
  std::vector<Ref<Selectable>> ControlsAwaited() const override {
    return _actionQueue->ControlsAwaited();
  }

  const TutorialActionQueue& Queue() const { return *_actionQueue; }

 private:
  Ref<TutorialActionQueue> _actionQueue = New<TutorialActionQueue>();
  float _delay;
  int _stepId;
  bool _isCheckpoint;
};

/// No step is current.
class NullTutorialStep final : public ITutorialStep {
 public:
  static Ref<ITutorialStep> Instance();

  int StepId() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }
  float Delay() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }
  bool IsCheckpoint() const override {
    Core::QzDebug::LogMethod();
    return false;
  }
  bool IsFinished() const override {
    Core::QzDebug::LogMethod();
    return true;
  }
  bool IsFullyLoaded() const override {
    Core::QzDebug::LogMethod();
    return true;
  }
  void OnStepEnter() override { Core::QzDebug::LogMethod(); }
  void OnUpdate() override { Core::QzDebug::LogMethod(); }
  void OnStepExit() override { Core::QzDebug::LogMethod(); }
  void AddAction(Ref<ITutorialAction>) override { Core::QzDebug::LogMethod(); }
};

}  // namespace Tarnix::Tutorials
