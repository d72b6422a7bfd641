#pragma once

#include <limits>
#include <span>
#include <vector>

#include "base/multicast.h"
#include "base/subscription.h"
#include "core/debug/qz_debug.h"
#include "engine/scene/component.h"
#include "features/tutorials/tutorial_step.h"

namespace Tarnix::Tutorials {

class ITutorial;
using TutorialEvent = Multicast<void(const Ref<ITutorial>&)>;
using TutorialStepEvent = Multicast<void(const Ref<ITutorial>&, const Ref<ITutorialStep>&)>;

/// A server-defined script: steps played in order, and tutorial-wide actions that last from its
/// start to its end. It ends complete, skipped (stopped) or cancelled; a scene change ends it
/// silently, with its current step exited.
class ITutorial : public virtual Object {
 public:
  virtual TutorialEvent& TutorialStarted() = 0;
  virtual TutorialStepEvent& TutorialAdvancedToStep() = 0;
  virtual TutorialEvent& TutorialSkipped() = 0;
  virtual TutorialEvent& TutorialCancelled() = 0;
  virtual TutorialEvent& TutorialComplete() = 0;
  virtual int TutorialId() const = 0;
  virtual std::span<const int> PredecessorTutorialIds() const = 0;

  virtual void Play() = 0;
  /// Resumes at the last checkpoint at or before that step; reports itself skipped and answers
  /// false when there is none.
  virtual bool PlayFromStep(int stepId) = 0;
  virtual void GoToNextStep() = 0;
  /// Deferred to the next frame while playing; always reported as skipped.
  virtual void Stop() = 0;
  /// At once.
  virtual void Cancel() = 0;
  virtual void AddStep(Ref<ITutorialStep> step) = 0;
  virtual void AddAction(Ref<ITutorialAction> action) = 0;
  virtual bool IsPlaying() const = 0;
  virtual bool IsCurrentStepFullyLoaded() const = 0;
};

class Tutorial final : public ITutorial {
 public:
  /// The per-frame object of one play, on a scene object named "Tutorial_" and the id. It dies with
  /// its scene.
  class TutorialBehaviour final : public ::Tarnix::Behaviour {
   public:
    Multicast<void()>& OnUpdateEvent() { return _onUpdate; }
    Multicast<void()>& OnDestroyEvent() { return _onDestroy; }
    /// After the frame's animations, before it is drawn.
    Multicast<void()>& OnLateFrameEvent() { return _onLateFrame; }

   protected:
    void OnFrame() override { _onUpdate(); }
    void OnLateFrame() override { _onLateFrame(); }
    void OnDestroy() override { _onDestroy(); }

   private:
    Multicast<void()> _onUpdate;
    Multicast<void()> _onLateFrame;
    Multicast<void()> _onDestroy;
  };

  Tutorial(int tutorialId, std::vector<int> predecessorTutorialIds);

  TutorialEvent& TutorialStarted() override { return _tutorialStarted; }
  TutorialStepEvent& TutorialAdvancedToStep() override { return _tutorialAdvancedToStep; }
  TutorialEvent& TutorialSkipped() override { return _tutorialSkipped; }
  TutorialEvent& TutorialCancelled() override { return _tutorialCancelled; }
  TutorialEvent& TutorialComplete() override { return _tutorialComplete; }
  int TutorialId() const override { return _tutorialId; }
  std::span<const int> PredecessorTutorialIds() const override { return _predecessorTutorialIds; }

  void Play() override;
  bool PlayFromStep(int stepId) override;
  void GoToNextStep() override;
  void Stop() override;
  void Cancel() override;
  void AddStep(Ref<ITutorialStep> step) override;
  void AddAction(Ref<ITutorialAction> action) override;
  bool IsPlaying() const override;
  bool IsCurrentStepFullyLoaded() const override { return CurrentStep()->IsFullyLoaded(); }

  Ref<ITutorialStep> CurrentStep() const;
  int CurrentStepIndex() const { return _currentStepIndex; }
  std::span<const Ref<ITutorialStep>> Steps() const { return _steps; }
  /// The index of the checkpoint that a resume at that step goes back to, or -1 when none
  /// precedes it or the tutorial has no such step.
  int ResumeIndex(int stepId) const;
  /// Exits and enters the current step again, at once.
  void ReloadCurrentStep();
  /// The scene object of the current play, or none.
  Ref<TutorialBehaviour> Behaviour() const { return _behaviour; }
  /// When the current step ends, the tutorial goes on at its next checkpoint, passing over the
  /// steps between, which are neither entered nor recorded; with no checkpoint after, it completes.
  /// A step whose screen is gone asks for it, so that the steps that guide through that screen
  /// don't wait for it.
  void GoOnAtTheNextCheckpoint() { _goOnAtTheNextCheckpoint = true; }
  /// Whether every touch and the back key wait: from the end of a step until the next one has
  /// started and loaded each of its actions, and with them put up its own gates.
  bool HoldsInput() const { return _holdsInput; }

 private:
  void PlayStepAfterDelay();
  Routine PlayStepAfterDelayAsync(Ref<ITutorialStep> step, float delay);
  void LetGoOfTheFinishedStep();
  void EnterTheCurrentStep();
  void HoldInput();
  void LetGoOfInput();
  void HoldBackWhatTheStepAwaits();
  int NextStepIndex() const;
  void HandleBehaviourUpdate();
  void HandleBehaviourLateFrame();
  void HandleBehaviourDestroy();
  /// Ends the play; of the actions, only the first `actionsStarted`, when its start stopped midway.
  void HandleTutorialEnded(size_t actionsStarted = std::numeric_limits<size_t>::max());
  void EndAStopStillPending();
  /// Exits the current step and ends the tutorial; an action's error comes once both are done.
  void EndTheStepAndTheTutorial();

  TutorialStepEvent _tutorialAdvancedToStep;
  TutorialEvent _tutorialStarted;
  TutorialEvent _tutorialSkipped;
  TutorialEvent _tutorialCancelled;
  TutorialEvent _tutorialComplete;
  int _currentStepIndex = -1;
  std::vector<Ref<ITutorialStep>> _steps;
  /// The step before the current one, exited once the current one enters.
  Ref<ITutorialStep> _finishedStep;
  std::vector<Ref<ITutorialAction>> _actions;
  Ref<TutorialBehaviour> _behaviour;
  Subscriptions _behaviourEvents;
  Subscriptions _inputHeld;
  bool _holdsInput = false;
  /// The coming step's buttons, dimmed while input is held.
  std::vector<Weak<Selectable>> _heldBack;
  bool _currentStepEntered = false;
  bool _goOnAtTheNextCheckpoint = false;
  bool _inTutorialWideActionSetup = false;
  bool _stoppedDuringPlay = false;
  bool _hasEnded = false;
  /// The finished step is being told of its end: an advance asked for meanwhile is this one.
  bool _tellingTheFinishedStep = false;
  int _tutorialId;
  std::vector<int> _predecessorTutorialIds;
};

/// No tutorial is current.
class NullTutorial final : public ITutorial {
 public:
  static Ref<ITutorial> Instance();
  /// Its events keep no handler: the one shared instance holds no subscriber.
  NullTutorial() {
    _unheard.KeepNoHandlers();
    _unheardStep.KeepNoHandlers();
  }

  TutorialEvent& TutorialStarted() override { return _unheard; }
  TutorialStepEvent& TutorialAdvancedToStep() override { return _unheardStep; }
  TutorialEvent& TutorialSkipped() override { return _unheard; }
  TutorialEvent& TutorialCancelled() override { return _unheard; }
  TutorialEvent& TutorialComplete() override { return _unheard; }
  int TutorialId() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }
  std::span<const int> PredecessorTutorialIds() const override {
    Core::QzDebug::LogMethod();
    return {};
  }
  void Play() override { Core::QzDebug::LogMethod(); }
  bool PlayFromStep(int) override {
    Core::QzDebug::LogMethod();
    return true;
  }
  void GoToNextStep() override { Core::QzDebug::LogMethod(); }
  void Stop() override { Core::QzDebug::LogMethod(); }
  void Cancel() override { Core::QzDebug::LogMethod(); }
  void AddStep(Ref<ITutorialStep>) override { Core::QzDebug::LogMethod(); }
  void AddAction(Ref<ITutorialAction>) override { Core::QzDebug::LogMethod(); }
  bool IsPlaying() const override {
    Core::QzDebug::LogMethod();
    return false;
  }
  bool IsCurrentStepFullyLoaded() const override {
    Core::QzDebug::LogMethod();
    return true;
  }

 private:
  /// Never raised.
  TutorialEvent _unheard;
  TutorialStepEvent _unheardStep;
};

}  // namespace Tarnix::Tutorials
