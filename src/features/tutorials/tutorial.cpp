#include "features/tutorials/tutorial.h"

#include <algorithm>
#include <exception>
#include <string>

#include "base/log.h"
#include "base/static.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/selectable.h"
#include "input/touch/raycast_result_filter.h"
#include "ui/back_button/android_back_button_manager.h"

namespace Tarnix::Tutorials {
namespace {

/// Runs a piece of an end, keeping its error, when it is the first, for once the whole end is
/// done: an action that throws as it ends neither stops the others' ends nor leaves the tutorial
/// counting as playing for good. The error is the caller's all the same.
template <class Work>
void KeepingTheFirstError(std::exception_ptr& first, Work&& work) {
  try {
    work();
  } catch (...) {
    if (!first) first = std::current_exception();
  }
}

/// Ends the tutorial and then tells of its end, even when an action failed as it ended: the
/// tutorial is over either way, and a record left in progress would replay it while whoever waits
/// for its end (its turn in the dialog queue, a room state) waited for good. The error comes after.
template <class End, class Tell>
void EndAndTell(End&& end, Tell&& tell) {
  std::exception_ptr error;
  KeepingTheFirstError(error, end);
  tell();
  if (error) std::rethrow_exception(error);
}

}  // namespace

Tutorial::Tutorial(int tutorialId, std::vector<int> predecessorTutorialIds)
    : _tutorialId(tutorialId), _predecessorTutorialIds(std::move(predecessorTutorialIds)) {}

void Tutorial::AddStep(Ref<ITutorialStep> step) {
  _steps.push_back(std::move(step));
}

void Tutorial::AddAction(Ref<ITutorialAction> action) {
  _actions.push_back(std::move(action));
}

Ref<ITutorialStep> Tutorial::CurrentStep() const {
  if (_currentStepIndex < 0 || _currentStepIndex >= static_cast<int>(_steps.size())) {
    return NullTutorialStep::Instance();
  }
  return _steps[_currentStepIndex];
}

bool Tutorial::IsPlaying() const {
  if (_stoppedDuringPlay) return false;
  return _inTutorialWideActionSetup ||
         (_currentStepIndex >= 0 && _currentStepIndex < static_cast<int>(_steps.size()));
}

// A skip asked for while playing takes effect at the next frame. A play that comes first takes its
// place: the earlier play ends here, without a word (the new one is what its owner hears), so that
// the tutorial starts again from its beginning with one per-frame object, not from the step after
// the one it was on.
void Tutorial::EndAStopStillPending() {
  if (!_behaviour || !_stoppedDuringPlay) return;
  EndTheStepAndTheTutorial();
}

void Tutorial::Play() {
  EndAStopStillPending();
  const Ref<ITutorial> self = this;
  _tutorialStarted(self);
  _stoppedDuringPlay = false;
  _hasEnded = false;

  const Ref<SceneObject> host = SceneObject::Create("Tutorial_" + std::to_string(_tutorialId));
  _behaviour = host->AddComponent<TutorialBehaviour>();
  _behaviourEvents.Clear();
  _behaviourEvents +=
      _behaviour->OnUpdateEvent().Subscribe(BindWeak(this, &Tutorial::HandleBehaviourUpdate));
  _behaviourEvents +=
      _behaviour->OnDestroyEvent().Subscribe(BindWeak(this, &Tutorial::HandleBehaviourDestroy));
  _behaviourEvents +=
      _behaviour->OnLateFrameEvent().Subscribe(BindWeak(this, &Tutorial::HandleBehaviourLateFrame));

  _inTutorialWideActionSetup = true;
  size_t started = 0;
  try {
    for (; started < _actions.size(); ++started) _actions[started]->OnActionStarted();
  } catch (...) {
    // The error is the caller's, once the play that it stopped is undone: a flag left up would
    // count the tutorial as playing for good, and a gate that an action before it put up would
    // hold the game. Only the actions that had started are ended, and what their ends raise after
    // this first error is dropped.
    _inTutorialWideActionSetup = false;
    std::exception_ptr first = std::current_exception();
    KeepingTheFirstError(first, [&] { HandleTutorialEnded(started); });
    std::rethrow_exception(first);
  }
  _inTutorialWideActionSetup = false;

  if (_stoppedDuringPlay) {
    Stop();
  } else {
    GoToNextStep();
  }
}

int Tutorial::ResumeIndex(int stepId) const {
  int checkpoint = -1;
  for (int index = 0; index < static_cast<int>(_steps.size()); ++index) {
    if (_steps[index]->IsCheckpoint()) checkpoint = index;
    if (_steps[index]->StepId() == stepId) return checkpoint;
  }
  return -1;
}

bool Tutorial::PlayFromStep(int stepId) {
  EndAStopStillPending();
  const int checkpoint = ResumeIndex(stepId);
  if (checkpoint < 0) {
    _tutorialSkipped(Ref<ITutorial>(this));
    return false;
  }
  _currentStepIndex = checkpoint - 1;
  Play();
  return true;
}

// A finished step keeps its gates up while the next one waits out its delay, so that a player can't
// slip out of a scripted moment, such as the practice round between its claim and its rewards. Its
// gates come down as the next one enters, whose own go up only action by action, a few frames
// apart: until they are all up the tutorial holds every touch and the back key, so that no tap
// between two steps does the work of a button that the next step then waits for in vain. Its
// words go at once, though: a guide left up through the delay speaks of what is already done.
// Meanwhile the buttons that the coming step waits for show dimmed, as they come: lit, they looked
// ready, and a player's tap on them went unheard.
//
// Telling the finished step may reach back into the tutorial at once: its guide's going lets the
// next dialog in the queue show, whose coming sends the tutorial on, and a room left ends it. An
// advance asked for then is the one already under way, and is not made twice (which would pass
// over a step entered and never left); an end asked for then is the last word.
void Tutorial::GoToNextStep() {
  if (_tellingTheFinishedStep) return;
  LetGoOfTheFinishedStep();
  _finishedStep = CurrentStep();
  {
    _tellingTheFinishedStep = true;
    struct Told {
      bool& telling;
      ~Told() { telling = false; }
    } told{_tellingTheFinishedStep};
    _finishedStep->OnStepFinished();
  }
  if (_hasEnded) return;
  HoldInput();
  _currentStepIndex = NextStepIndex();
  _currentStepEntered = false;
  if (_currentStepIndex < static_cast<int>(_steps.size())) {
    HoldBackWhatTheStepAwaits();
    PlayStepAfterDelay();
    _tutorialAdvancedToStep(Ref<ITutorial>(this), CurrentStep());
    return;
  }
  EndAndTell([&] { HandleTutorialEnded(); }, [&] { _tutorialComplete(Ref<ITutorial>(this)); });
}

void Tutorial::Stop() {
  if (IsPlaying()) {
    _stoppedDuringPlay = true;
    return;
  }
  EndAndTell([&] { EndTheStepAndTheTutorial(); }, [&] { _tutorialSkipped(Ref<ITutorial>(this)); });
}

void Tutorial::Cancel() {
  EndAndTell([&] { EndTheStepAndTheTutorial(); },
             [&] { _tutorialCancelled(Ref<ITutorial>(this)); });
}

void Tutorial::ReloadCurrentStep() {
  const Ref<ITutorialStep> step = CurrentStep();
  step->OnStepExit();
  step->OnStepEnter();
}

int Tutorial::NextStepIndex() const {
  const int count = static_cast<int>(_steps.size());
  int next = _currentStepIndex + 1;
  if (_currentStepIndex >= 0 && _goOnAtTheNextCheckpoint) {
    while (next < count && !_steps[next]->IsCheckpoint()) ++next;
  }
  return next;
}

void Tutorial::PlayStepAfterDelay() {
  _goOnAtTheNextCheckpoint = false;
  const float delay = CurrentStep()->Delay();
  if (delay == 0.0f || !_behaviour) {
    EnterTheCurrentStep();
    return;
  }
  _behaviour->StartRoutine(PlayStepAfterDelayAsync(CurrentStep(), delay));
}

// A wait whose step was passed over meanwhile (an action may send the tutorial on at any time)
// enters nothing: the step now current waits out its own delay, and is entered once.
Routine Tutorial::PlayStepAfterDelayAsync(Ref<ITutorialStep> step, float delay) {
  co_await WaitSeconds(delay);
  if (step != CurrentStep() || _currentStepEntered) co_return;
  EnterTheCurrentStep();
}

void Tutorial::EnterTheCurrentStep() {
  LetGoOfTheFinishedStep();
  CurrentStep()->OnStepEnter();
  _currentStepEntered = true;
}

void Tutorial::HoldInput() {
  if (std::exchange(_holdsInput, true)) return;
  _inputHeld += Core::RaycastResultFilter::Instance()->HoldEveryTouch();
  _inputHeld += UI::AndroidBackButtonManager::Instance()->HoldBackButton();
}

void Tutorial::LetGoOfInput() {
  _holdsInput = false;
  _inputHeld.Clear();
  for (const Weak<Selectable>& weak : std::exchange(_heldBack, {})) {
    if (const Ref<Selectable> control = weak.Lock()) control->SetHeldBack(false);
  }
}

void Tutorial::HoldBackWhatTheStepAwaits() {
  for (const Ref<Selectable>& control : CurrentStep()->ControlsAwaited()) {
    if (control->IsHeldBack()) continue;
    control->SetHeldBack(true);
    _heldBack.emplace_back(control);
  }
}

// A finished step whose action fails as it ends is over all the same: the error is logged, and the
// next step enters, where the tutorial would otherwise stand on a step never entered, holding every
// touch for good.
void Tutorial::LetGoOfTheFinishedStep() {
  if (const Ref<ITutorialStep> finished = std::exchange(_finishedStep, nullptr))
    Log::Guard("ending a finished tutorial step", [&] { finished->OnStepExit(); });
}

void Tutorial::HandleBehaviourUpdate() {
  if (IsPlaying()) {
    const Ref<ITutorialStep> step = CurrentStep();
    step->OnUpdate();
    if (_holdsInput && _currentStepEntered && step == CurrentStep() && step->IsFullyLoaded())
      LetGoOfInput();
    if (step == CurrentStep() && step->IsFinished()) GoToNextStep();
    return;
  }
  if (_stoppedDuringPlay) Stop();
}

// Late, so that a button that this frame's animations brought is dimmed before it is drawn.
void Tutorial::HandleBehaviourLateFrame() {
  if (_holdsInput && IsPlaying()) HoldBackWhatTheStepAwaits();
}

// The scene went away under the tutorial: its step is exited, so that no gate of it stays up. A
// skip asked for that the next frame would have reported is reported now, or it is lost.
void Tutorial::HandleBehaviourDestroy() {
  if (_hasEnded) return;
  if (_stoppedDuringPlay) {
    Stop();
    return;
  }
  EndTheStepAndTheTutorial();
}

void Tutorial::EndTheStepAndTheTutorial() {
  std::exception_ptr error;
  KeepingTheFirstError(error, [&] { CurrentStep()->OnStepExit(); });
  KeepingTheFirstError(error, [&] { HandleTutorialEnded(); });
  if (error) std::rethrow_exception(error);
}

// The ended flag goes up first and the per-frame object is let go before it is destroyed: a destroy
// hook that runs at once must find the work done, and a late one of an earlier play must not end a
// new play.
void Tutorial::HandleTutorialEnded(size_t actionsStarted) {
  if (_hasEnded) return;
  _hasEnded = true;
  std::exception_ptr error;
  KeepingTheFirstError(error, [&] { LetGoOfTheFinishedStep(); });
  LetGoOfInput();
  _goOnAtTheNextCheckpoint = false;
  for (size_t index = 0; index < std::min(actionsStarted, _actions.size()); ++index) {
    const Ref<ITutorialAction> action = _actions[index];
    KeepingTheFirstError(error, [&] {
      if (action->RevertsOnEnded()) action->OnActionEnded();
    });
    KeepingTheFirstError(error, [&] { action->NotifyOnActionEnded(); });
  }
  _behaviourEvents.Clear();
  if (const Ref<TutorialBehaviour> behaviour = std::exchange(_behaviour, nullptr)) {
    Destroy(behaviour->Owner());
  }
  _currentStepIndex = -1;
  if (error) std::rethrow_exception(error);
}

Ref<ITutorial> NullTutorial::Instance() {
  static Static<Ref<ITutorial>> instance;
  if (!*instance) *instance = New<NullTutorial>();
  return *instance;
}

}  // namespace Tarnix::Tutorials
