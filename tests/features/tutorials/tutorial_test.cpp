#include "features/tutorials/tutorial.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "engine/runtime/time.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/controls/button.h"
#include "features/tutorials/tutorial_action_info.h"
#include "features/tutorials/tutorial_factory.h"
#include "input/touch/raycast_result_filter.h"
#include "tests/features/tutorials/tutorial_support.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/base/kept_handlers.h"
#include "tests/support/engine/engine_test.h"
#include "ui/back_button/android_back_button_manager.h"

namespace Tarnix::Tutorials {
namespace {

using namespace Testing;
using namespace Tarnix::Testing;
using State = TutorialActionQueue::State;

REGISTER_TUTORIAL_ACTION(Shared, ProbeAction, "TestProbe");

class GameProbe final : public TutorialAction {
 public:
  void OnActionStarted() override {}
  void OnActionEnded() override {}
};
REGISTER_TUTORIAL_ACTION(Game, GameProbe, "TestGameProbe");

/// Notes the message that it was made from, so that the order of making shows.
class OrderProbe final : public TutorialAction {
 public:
  void LoadFromMessage(const TutorialActionMessage& message) override {
    made->push_back(&message);
    TutorialAction::LoadFromMessage(message);
  }
  void OnActionStarted() override {}
  void OnActionEnded() override {}

  static inline std::vector<const TutorialActionMessage*>* made = nullptr;
};
REGISTER_TUTORIAL_ACTION(Shared, OrderProbe, "TestOrder");

class TutorialTest : public EngineTest {
 protected:
  /// Records the tutorial's events in order.
  void Listen(ITutorial& tutorial) {
    const auto note = [this](std::string what) {
      return Closure([this, what](const Ref<ITutorial>&) { events.push_back(what); });
    };
    listening += tutorial.TutorialStarted().Subscribe(note("started"));
    listening += tutorial.TutorialComplete().Subscribe(note("complete"));
    listening += tutorial.TutorialSkipped().Subscribe(note("skipped"));
    listening += tutorial.TutorialCancelled().Subscribe(note("cancelled"));
    listening += tutorial.TutorialAdvancedToStep().Subscribe(
        Closure([this](const Ref<ITutorial>&, const Ref<ITutorialStep>& step) {
          events.push_back("step " + std::to_string(step->StepId()));
        }));
  }

  Ref<Tutorial> TutorialOf(std::vector<Ref<ITutorialStep>> steps) {
    const auto tutorial = New<Tutorial>(7, std::vector<int>{});
    for (auto& step : steps) tutorial->AddStep(step);
    Listen(*tutorial);
    return tutorial;
  }

  std::vector<std::string> events;
  std::vector<std::string> log;
  Subscriptions listening;
};

TEST_F(TutorialTest, TheFactoryOrdersStepsAndActionsAndPassesOverUnknownTypes) {
  TutorialMessage message;
  message.tutorialId = 3;
  message.steps = {StepMessage(5, 2), StepMessage(9, 1), StepMessage(3, 1)};
  message.steps[0]->delayMs = 250;
  message.steps[1]->actions = {ActionMessage(2, "TestProbe", 1), ActionMessage(1, "showDialog", 1),
                               ActionMessage(4, "TutorialActionTestProbe", 0),
                               ActionMessage(3, "TestGameProbe", 0)};
  const Ref<Tutorial> tutorial = TutorialMessageExtensions::MakeTutorial(message);

  ASSERT_EQ(tutorial->Steps().size(), 3u);
  EXPECT_EQ(tutorial->Steps()[0]->StepId(), 3);
  EXPECT_EQ(tutorial->Steps()[1]->StepId(), 9);
  EXPECT_EQ(tutorial->Steps()[2]->StepId(), 5);
  EXPECT_EQ(tutorial->Steps()[2]->Delay(), 250.0f * 0.001f);
  EXPECT_EQ(tutorial->Steps()[0]->Delay(), 0.0f);

  EXPECT_TRUE(Is<GameProbe>(
      TutorialActionMessageExtensions::MakeAction(*ActionMessage(1, "TestGameProbe"))));
  EXPECT_TRUE(
      Is<ProbeAction>(TutorialActionMessageExtensions::MakeAction(*ActionMessage(1, "TestProbe"))));
  for (const char* unknown : {"showDialog", "TutorialActionTestProbe", "", "NoSuchAction"}) {
    auto message = ActionMessage(1, unknown);
    message->delayMs = 5000;
    const auto action = TutorialActionMessageExtensions::MakeAction(*message);
    EXPECT_TRUE(Is<NullTutorialAction>(action)) << unknown;
    EXPECT_EQ(action->DelayMs(), 0) << "an unknown action never waits";
  }
}

// Between two steps, and before an action, the tutorial holds every touch: a served wait of days
// would hold the player for good. A wait up to a minute is kept; a longer one is refused, logged,
// and none.
TEST_F(TutorialTest, AServedWaitLongerThanAnyPauseIsRefusedAndLogged) {
  for (const auto& [delayMs, kept] : std::vector<std::pair<int, int>>{
           {60'000, 60'000}, {60'001, 0}, {std::numeric_limits<int>::max(), 0}}) {
    auto step = StepMessage(1, 1);
    step->delayMs = delayMs;
    EXPECT_EQ(TutorialStepMessageExtensions::MakeStep(*step)->Delay(),
              static_cast<float>(kept) * 0.001f)
        << delayMs;
    auto action = ActionMessage(1, "TestProbe");
    action->delayMs = delayMs;
    EXPECT_EQ(TutorialActionMessageExtensions::MakeAction(*action)->DelayMs(), kept) << delayMs;
  }
  EXPECT_EQ(::Tarnix::Testing::CountLogged("before a tutorial step"), 2);
  EXPECT_EQ(::Tarnix::Testing::CountLogged("before a tutorial action"), 2);
}

// A step's actions and the tutorial's own are made by their order, then by their id, and those
// equal in both keep the message's order.
TEST_F(TutorialTest, ActionsAreMadeByOrderThenIdAndTiesKeepTheMessagesOrder) {
  std::vector<const TutorialActionMessage*> made;
  OrderProbe::made = &made;
  // (order, id): (2, 5), (1, 9), (1, 3), (1, 3), (0, 7)
  const std::vector<Ref<TutorialActionMessage>> actions = {
      ActionMessage(5, "TestOrder", 2), ActionMessage(9, "TestOrder", 1),
      ActionMessage(3, "TestOrder", 1), ActionMessage(3, "TestOrder", 1),
      ActionMessage(7, "TestOrder", 0)};
  const std::vector<const TutorialActionMessage*> expected = {
      actions[4].Get(), actions[2].Get(), actions[3].Get(), actions[1].Get(), actions[0].Get()};

  TutorialMessage message;
  message.steps = {StepMessage(1, 1, actions)};
  TutorialMessageExtensions::MakeTutorial(message);
  EXPECT_EQ(made, expected) << "in a step";
  made.clear();
  message.steps.clear();
  message.actions = actions;
  TutorialMessageExtensions::MakeTutorial(message);
  EXPECT_EQ(made, expected) << "the tutorial's own";
  OrderProbe::made = nullptr;
}

TEST_F(TutorialTest, AnUnknownActionIsPassedOverAndTheTutorialPlaysOn) {
  TutorialMessage message;
  message.tutorialId = 3;
  message.steps = {StepMessage(1, 1, {ActionMessage(1, "Teleport"), ActionMessage(2, "TestProbe")}),
                   StepMessage(2, 2, {ActionMessage(3, "TestProbe")})};
  const Ref<Tutorial> tutorial = TutorialMessageExtensions::MakeTutorial(message);
  Listen(*tutorial);
  tutorial->Play();
  ASSERT_TRUE(RunUntil([&] { return !tutorial->IsPlaying(); }, 2));
  EXPECT_EQ(events, (std::vector<std::string>{"started", "step 1", "step 2", "complete"}));
}

TEST_F(TutorialTest, AQueueStartsOneActionAtATimeAndFinishesOnItsTenthUpdate) {
  TutorialActionQueue queue;
  for (const char* name : {"a", "b", "c"}) queue.AddAction(MakeProbe(name, &log));
  queue.StartProcessing();
  int updates = 0;
  while (queue.CurrentState() != State::FinishedProcessing && updates < 50) {
    queue.Update();
    ++updates;
  }
  EXPECT_EQ(updates, 10);
  EXPECT_EQ(log, (std::vector<std::string>{"start a", "start b", "start c"}));
  EXPECT_TRUE(queue.AreAllExitConditionsMet());
}

TEST_F(TutorialTest, AnActionWaitsForItsDelayInRealTime) {
  TutorialActionQueue queue;
  const auto probe = MakeProbe("slow");
  auto message = ActionMessage(1, "TestProbe");
  message->delayMs = 200;
  message->revertsOnEnded = true;
  probe->LoadFromMessage(*message);
  queue.AddAction(probe);
  queue.StartProcessing();
  queue.Update();
  queue.Update();
  EXPECT_EQ(probe->started, 0);
  Time::SetScale(0);
  RunSeconds(0.15);
  queue.Update();
  EXPECT_EQ(probe->started, 0);
  RunSeconds(0.1);
  queue.Update();
  EXPECT_EQ(probe->started, 1) << "real time runs while the game stands still";
  Time::SetScale(1);
}

// Leaving a step ends the action in flight too, and puts every action back in its order, so the
// replayed step starts them again from the first.
TEST_F(TutorialTest, LeavingAStepEndsTheActionInFlightAndKeepsTheOrder) {
  TutorialActionQueue queue;
  const auto a = MakeProbe("a", &log);
  const auto b = MakeProbe("b", &log);
  const auto c = MakeProbe("c", &log);
  b->loaded = false;
  for (const auto& each : {a, b, c}) queue.AddAction(each);
  queue.StartProcessing();
  for (int i = 0; i < 6; ++i) queue.Update();
  ASSERT_EQ(queue.CurrentState(), State::WaitingForActionFinishedLoading);
  queue.FinishProcessing();
  EXPECT_EQ(log, (std::vector<std::string>{"start a", "start b", "end a", "end b"}));
  EXPECT_EQ(c->ended, 0) << "never started, never ended";
  EXPECT_EQ(queue.CurrentState(), State::Idle) << "a replay waits for its own start";
  EXPECT_FALSE(queue.AreAllActionsFinishedLoading());

  log.clear();
  b->loaded = true;
  queue.StartProcessing();
  for (int i = 0; i < 10; ++i) queue.Update();
  EXPECT_EQ(log, (std::vector<std::string>{"start a", "start b", "start c"}));
  EXPECT_EQ(queue.ActionCount(), 3);
}

/// Told that its step has finished, it does at once what a listener of its end may do: a guide's
/// going lets the next dialog show, whose coming sends the tutorial on, or a room is left.
class ReachingBack final : public TutorialAction {
 public:
  ReachingBack() {
    TutorialActionMessage message;
    message.revertsOnEnded = true;
    LoadFromMessage(message);
  }
  void OnActionStarted() override {}
  void OnActionEnded() override { ++ended; }
  void OnStepFinished() override {
    ++told;
    if (reach) reach();
  }

  std::function<void()> reach;
  int told = 0;
  int ended = 0;
};

// The end of a step's pass, reached while its actions are told of the step's end, leaves each of
// them told once and the queue whole.
TEST_F(TutorialTest, AQueueEndedWhileItsActionsAreToldTellsEachOnceAndStaysWhole) {
  TutorialActionQueue queue;
  const auto first = New<ReachingBack>();
  const auto second = New<ReachingBack>();
  first->reach = [&] { queue.FinishProcessing(); };
  queue.AddAction(first);
  queue.AddAction(second);
  queue.StartProcessing();
  for (int i = 0; i < 10; ++i) queue.Update();
  ASSERT_EQ(queue.CurrentState(), State::FinishedProcessing);
  queue.HandleStepFinished();
  EXPECT_EQ(first->told, 1);
  EXPECT_EQ(second->told, 1);
  EXPECT_EQ(queue.ActionCount(), 2);
  EXPECT_EQ(queue.CurrentState(), State::Idle);
}

// A step's end that sends the tutorial on again, or ends it, as its actions are told: the advance
// under way is made once, so no step is passed over entered and never left, and an end stays the
// end, with nothing held.
TEST_F(TutorialTest, AnAdvanceOrAnEndAskedForAsAStepIsToldOfItsEndIsMadeOnce) {
  struct Case {
    const char* name;
    bool cancels;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases{
      {"sent on", false, {"started", "step 1", "step 2"}},
      {"cancelled", true, {"started", "step 1", "cancelled"}},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.name);
    events.clear();
    const auto first = New<TutorialStep>(1, 0.0f, false);
    const auto reacher = New<ReachingBack>();
    const auto other = New<ReachingBack>();
    first->AddAction(reacher);
    first->AddAction(other);
    const auto second = New<TutorialStep>(2, 0.0f, false);
    const auto waiting = MakeProbe("waiting");
    waiting->exit = false;
    second->AddAction(waiting);
    const auto third = New<TutorialStep>(3, 0.0f, false);
    const auto tutorial = TutorialOf({first, second, third});
    reacher->reach = [&, cancels = each.cancels] {
      if (cancels) {
        tutorial->Cancel();
      } else {
        tutorial->GoToNextStep();
      }
    };

    tutorial->Play();
    ASSERT_TRUE(RunUntil([&] { return reacher->told > 0; }, 1));
    RunFrames(2);
    EXPECT_EQ(events, each.events);
    EXPECT_EQ(reacher->told, 1);
    EXPECT_EQ(other->told, 1);
    EXPECT_EQ(other->ended, 1) << "the first step is left once";
    if (each.cancels) {
      EXPECT_FALSE(tutorial->IsPlaying());
      EXPECT_FALSE(tutorial->HoldsInput());
      EXPECT_EQ(waiting->started, 0);
    } else {
      EXPECT_EQ(tutorial->CurrentStep(), second);
      EXPECT_EQ(waiting->started, 1);
      tutorial->Cancel();
    }
    listening.Clear();
  }
}

TEST_F(TutorialTest, AStepWithoutActionsFinishesAtOnce) {
  const auto tutorial = TutorialOf({New<TutorialStep>(1, 0.0f, false)});
  tutorial->Play();
  ASSERT_TRUE(RunUntil([&] { return !tutorial->IsPlaying(); }, 1));
  EXPECT_EQ(events, (std::vector<std::string>{"started", "step 1", "complete"}));
}

TEST_F(TutorialTest, AZeroDelayStepIsEnteredBeforeItsAdvanceIsRaised) {
  const auto step = New<TutorialStep>(1, 0.0f, false);
  step->AddAction(MakeProbe("a"));
  const auto tutorial = TutorialOf({step});
  State seen = State::Idle;
  listening += tutorial->TutorialAdvancedToStep().Subscribe(
      Closure([&](const Ref<ITutorial>&, const Ref<ITutorialStep>&) {
        seen = step->Queue().CurrentState();
      }));
  tutorial->Play();
  EXPECT_EQ(seen, State::TransitioningToNextAction);
  EXPECT_TRUE(tutorial->IsPlaying());
}

TEST_F(TutorialTest, AStepDelayRunsOnGameTimeAndAReplayedStepPlaysAgain) {
  const auto first = New<TutorialStep>(1, 0.0f, true);
  const auto gate = MakeProbe("gate", &log);
  gate->exit = false;
  first->AddAction(gate);
  const auto delayed = New<TutorialStep>(2, 0.25f, false);
  const auto late = MakeProbe("late", &log);
  late->exit = false;
  delayed->AddAction(late);
  const auto tutorial = TutorialOf({first, delayed});
  tutorial->Play();
  RunFrames(5);
  gate->exit = true;
  RunFrames(1);
  ASSERT_EQ(tutorial->CurrentStep(), delayed);

  Time::SetScale(0);
  RunSeconds(1);
  EXPECT_EQ(late->started, 0) << "the step's delay stands still with the game";
  Time::SetScale(1);
  RunSeconds(0.5);
  EXPECT_EQ(late->started, 1);

  // A resume replays both steps; the delayed one waits for its own delay again.
  tutorial->Cancel();
  gate->exit = false;
  EXPECT_TRUE(tutorial->PlayFromStep(2));
  RunFrames(5);
  gate->exit = true;
  RunSeconds(0.5);
  EXPECT_EQ(late->started, 2) << "a replayed step with a delay is played, not skipped";
}

// A step sent on while the next one waits out its delay (a room entered ends a step at any time)
// starts the wait of the step after; the earlier wait, still running, enters nothing.
TEST_F(TutorialTest, AStepPassedOverDuringItsDelayLeavesTheNextOneItsOwnDelay) {
  const auto first = New<TutorialStep>(1, 0.0f, false);
  const auto gate = MakeProbe("gate", &log);
  gate->exit = false;
  first->AddAction(gate);
  const auto second = New<TutorialStep>(2, 0.5f, false);
  const auto passed = MakeProbe("passed", &log);
  second->AddAction(passed);
  const auto third = New<TutorialStep>(3, 0.5f, false);
  const auto next = MakeProbe("next", &log);
  next->exit = false;
  third->AddAction(next);
  const auto tutorial = TutorialOf({first, second, third});
  tutorial->Play();
  RunFrames(5);
  gate->exit = true;
  RunFrames(1);
  ASSERT_EQ(tutorial->CurrentStep(), second);

  RunSeconds(0.25);
  tutorial->GoToNextStep();
  ASSERT_EQ(tutorial->CurrentStep(), third);
  RunSeconds(0.4);
  EXPECT_EQ(passed->started, 0) << "a step passed over in its delay is never entered";
  EXPECT_EQ(next->started, 0) << "the next step waits for its own delay";
  RunSeconds(0.3);
  EXPECT_EQ(next->started, 1);
  EXPECT_EQ(third->Queue().CurrentState(), State::FinishedProcessing);
  RunSeconds(0.5);
  EXPECT_EQ(next->started, 1) << "entered once";
  EXPECT_TRUE(tutorial->IsPlaying());
}

TEST_F(TutorialTest, StopWaitsForTheNextFrameAndEndsAsSkipped) {
  const auto step = New<TutorialStep>(1, 0.0f, false);
  const auto gate = MakeProbe("gate", &log);
  gate->exit = false;
  step->AddAction(gate);
  const auto tutorial = TutorialOf({step});
  tutorial->Play();
  RunFrames(4);
  tutorial->Stop();
  EXPECT_EQ(events.back(), "step 1");
  RunFrames(1);
  EXPECT_EQ(events.back(), "skipped");
  EXPECT_EQ(gate->ended, 1);
  EXPECT_FALSE(tutorial->IsPlaying());
}

// The null tutorial stands in wherever no tutorial is current, for the whole run: a handler added
// to one of its events kept its listener, and what that holds, alive.
TEST_F(TutorialTest, TheNullTutorialsEventsKeepNoHandler) {
  const Ref<ITutorial> none = NullTutorial::Instance();
  for (TutorialEvent* event : {&none->TutorialStarted(), &none->TutorialSkipped(),
                               &none->TutorialCancelled(), &none->TutorialComplete()}) {
    EXPECT_FALSE(KeepsHandlers(*event));
  }
  EXPECT_FALSE(KeepsHandlers(none->TutorialAdvancedToStep()));
}

// A scene change takes the per-frame object away: the step is left, so its gate comes down.
TEST_F(TutorialTest, ASceneChangeEndsTheStepSoItsGatesComeDown) {
  const auto step = New<TutorialStep>(1, 0.0f, false);
  const auto gate = MakeProbe("gate");
  gate->exit = false;
  step->AddAction(gate);
  const auto tutorial = TutorialOf({step});
  tutorial->Play();
  RunFrames(4);
  ASSERT_EQ(gate->started, 1);
  DestroyImmediate(tutorial->Behaviour()->Owner());
  EXPECT_EQ(gate->ended, 1);
  EXPECT_FALSE(tutorial->IsPlaying());
  RunFrames(2);
  EXPECT_EQ(gate->ended, 1) << "ended once";
  EXPECT_EQ(events, (std::vector<std::string>{"started", "step 1"})) << "silently";
}

TEST_F(TutorialTest, CancelThenPlayInOneFrameKeepsTheNewPlay) {
  const auto step = New<TutorialStep>(1, 0.0f, false);
  const auto gate = MakeProbe("gate");
  gate->exit = false;
  step->AddAction(gate);
  const auto tutorial = TutorialOf({step});
  tutorial->Play();
  RunFrames(4);
  tutorial->Cancel();
  tutorial->Play();
  RunFrames(6);
  EXPECT_TRUE(tutorial->IsPlaying()) << "the first play's late destruction leaves the second";
  EXPECT_EQ(gate->started, 2);
  EXPECT_EQ(gate->ended, 1);
  EXPECT_EQ(SceneObject::Find("Tutorial_7") != nullptr, true);
}

// A skip that has not yet taken effect, as it waits for the next frame, gives way to a new play
// in the same frame: the tutorial starts again from its beginning, with one per-frame object.
TEST_F(TutorialTest, StopThenPlayInOneFramePlaysAgainFromTheStart) {
  const auto first = New<TutorialStep>(1, 0.0f, false);
  const auto gate = MakeProbe("gate");
  gate->exit = false;
  first->AddAction(gate);
  const auto tutorial = TutorialOf({first, New<TutorialStep>(2, 0.0f, false)});
  tutorial->Play();
  RunFrames(4);
  ASSERT_EQ(gate->started, 1);
  tutorial->Stop();
  tutorial->Play();
  RunFrames(6);
  EXPECT_EQ(events, (std::vector<std::string>{"started", "step 1", "started", "step 1"}));
  EXPECT_TRUE(tutorial->IsPlaying());
  EXPECT_EQ(gate->started, 2);
  EXPECT_EQ(gate->ended, 1) << "the first play's gate came down";
  int hosts = 0;
  for (const Ref<SceneObject>& object : Scenes::AllRoots())
    if (object->Name() == "Tutorial_7") ++hosts;
  EXPECT_EQ(hosts, 1);
}

TEST_F(TutorialTest, PlayFromStepResumesAtTheLastCheckpoint) {
  const auto make = [](std::vector<bool> checkpoints) {
    std::vector<Ref<ITutorialStep>> steps;
    for (size_t i = 0; i < checkpoints.size(); ++i) {
      const auto step = New<TutorialStep>(static_cast<int>(i + 1), 0.0f, checkpoints[i]);
      const auto gate = MakeProbe("gate");
      gate->exit = false;
      step->AddAction(gate);
      steps.push_back(step);
    }
    return steps;
  };
  struct Case {
    int from;
    int expected;  // 0: reported skipped
  };
  for (const Case c : {Case{2, 1}, Case{4, 3}, Case{3, 3}, Case{9, 0}}) {
    events.clear();
    const auto tutorial = TutorialOf(make({true, false, true, false}));
    EXPECT_EQ(tutorial->PlayFromStep(c.from), c.expected != 0);
    if (c.expected == 0) {
      EXPECT_EQ(events, std::vector<std::string>{"skipped"});
    } else {
      EXPECT_EQ(events,
                (std::vector<std::string>{"started", "step " + std::to_string(c.expected)}));
      tutorial->Cancel();
    }
  }
  const auto noCheckpoint = TutorialOf(make({false, false}));
  events.clear();
  EXPECT_FALSE(noCheckpoint->PlayFromStep(2));
  EXPECT_EQ(events, std::vector<std::string>{"skipped"});
}

// The next step's gates go up action by action, a few frames apart, and the finished step's come
// down as it enters: a tap in the frames between did a button's work before its step listened.
TEST_F(TutorialTest, InputWaitsFromAStepsEndUntilTheNextOneHasEachOfItsActionsInPlace) {
  const auto first = New<TutorialStep>(1, 0.0f, false);
  const auto gate = MakeProbe("gate");
  gate->exit = false;
  first->AddAction(gate);
  const auto next = New<TutorialStep>(2, 0.25f, false);
  const auto lit = MakeProbe("lit");
  const auto slow = MakeProbe("slow");
  slow->loaded = false;
  slow->exit = false;
  next->AddAction(lit);
  next->AddAction(slow);
  const auto tutorial = TutorialOf({first, next});
  const auto touches = Core::RaycastResultFilter::Instance();
  const auto back = UI::AndroidBackButtonManager::Instance();
  const auto held = [&] { return touches->HoldsEveryTouch() && back->HoldsBackButton(); };

  tutorial->Play();
  EXPECT_TRUE(held()) << "while the first step's actions start";
  ASSERT_TRUE(RunUntil([&] { return !tutorial->HoldsInput(); }, 1));
  EXPECT_FALSE(touches->HoldsEveryTouch() || back->HoldsBackButton());
  gate->exit = true;
  RunFrames(1);
  ASSERT_EQ(tutorial->CurrentStep(), next);
  EXPECT_TRUE(held()) << "while the next one waits out its delay";
  ASSERT_TRUE(RunUntil([&] { return slow->started == 1; }, 1));
  RunFrames(3);
  EXPECT_TRUE(held()) << "while one of its actions is still loading";
  slow->loaded = true;
  RunFrames(2);
  EXPECT_FALSE(touches->HoldsEveryTouch() || back->HoldsBackButton());
  slow->exit = true;
  RunFrames(1);
  EXPECT_EQ(events.back(), "complete");
  EXPECT_FALSE(touches->HoldsEveryTouch() || back->HoldsBackButton()) << "after the last step";

  // Nor does a tutorial that ends otherwise keep them.
  gate->exit = false;
  tutorial->Play();
  EXPECT_TRUE(held());
  tutorial->Cancel();
  EXPECT_FALSE(touches->HoldsEveryTouch() || back->HoldsBackButton());
}

// Held so, the buttons that the next step waits for looked ready and dropped taps: they show held
// back from the step's end, and one that comes meanwhile from its first frame drawn, until the
// step listens for them; a tutorial that ends meanwhile lets them go too.
TEST_F(TutorialTest, TheButtonsTheNextStepWaitsForAreHeldBackUntilItListens) {
  const Ref<SceneObject> there = SceneObject::Create("There");
  const Ref<Button> thereButton = there->AddComponent<Button>();
  const Ref<SceneObject> coming = SceneObject::Create("Coming");
  const Ref<Button> comingButton = coming->AddComponent<Button>();
  coming->SetActive(false);
  const auto gate = MakeProbe("gate");
  const auto tutorialOfAGateAndAWait = [&] {
    const auto first = New<TutorialStep>(1, 0.0f, false);
    first->AddAction(gate);
    const auto next = New<TutorialStep>(2, 0.5f, false);
    const auto message = ActionMessage(1, "WaitOnButtonPressed");
    message->gameObjectInfo->names = {"There", "Coming"};
    message->revertsOnEnded = true;
    next->AddAction(TutorialActionMessageExtensions::MakeAction(*message));
    return TutorialOf({first, next});
  };

  gate->exit = false;
  const auto tutorial = tutorialOfAGateAndAWait();
  tutorial->Play();
  ASSERT_TRUE(RunUntil([&] { return !tutorial->HoldsInput(); }, 1));
  EXPECT_FALSE(thereButton->IsHeldBack()) << "the first step waits for no button";
  gate->exit = true;
  RunFrames(1);
  ASSERT_EQ(tutorial->CurrentStep()->StepId(), 2);
  EXPECT_TRUE(thereButton->IsHeldBack());
  EXPECT_TRUE(thereButton->IsInteractable()) << "its own switch is left alone";
  coming->SetActive(true);
  RunFrames(1);
  EXPECT_TRUE(comingButton->IsHeldBack()) << "one that came while the step waited";
  ASSERT_TRUE(RunUntil([&] { return !tutorial->HoldsInput(); }, 2));
  EXPECT_FALSE(thereButton->IsHeldBack() || comingButton->IsHeldBack());
  tutorial->Cancel();

  gate->exit = false;
  const auto cancelled = tutorialOfAGateAndAWait();
  cancelled->Play();
  ASSERT_TRUE(RunUntil([&] { return !cancelled->HoldsInput(); }, 1));
  gate->exit = true;
  RunFrames(1);
  ASSERT_TRUE(thereButton->IsHeldBack());
  cancelled->Cancel();
  EXPECT_FALSE(thereButton->IsHeldBack() || comingButton->IsHeldBack());
}

TEST_F(TutorialTest, AStepCanSendItsTutorialOnToTheNextCheckpoint) {
  std::vector<Ref<ITutorialStep>> steps;
  std::vector<Ref<ProbeAction>> probes;
  for (const bool checkpoint : {false, false, false, true, false}) {
    const int id = static_cast<int>(steps.size()) + 1;
    steps.push_back(New<TutorialStep>(id, 0.0f, checkpoint));
    probes.push_back(MakeProbe("step " + std::to_string(id)));
    probes.back()->exit = false;
    steps.back()->AddAction(probes.back());
  }
  const auto tutorial = TutorialOf(steps);
  tutorial->Play();
  RunFrames(4);
  tutorial->GoOnAtTheNextCheckpoint();
  probes[0]->exit = true;
  RunFrames(4);
  EXPECT_EQ(events, (std::vector<std::string>{"started", "step 1", "step 4"}));
  EXPECT_EQ(probes[1]->started + probes[2]->started, 0) << "the steps between are never entered";
  EXPECT_EQ(probes[3]->started, 1);

  // Past the last checkpoint it completes; and the ask holds for one step alone.
  tutorial->GoOnAtTheNextCheckpoint();
  probes[3]->exit = true;
  RunFrames(2);
  EXPECT_EQ(events.back(), "complete");
  events.clear();
  for (const auto& probe : probes) probe->exit = true;
  tutorial->Play();
  ASSERT_TRUE(RunUntil([&] { return !tutorial->IsPlaying(); }, 1));
  EXPECT_EQ(events, (std::vector<std::string>{"started", "step 1", "step 2", "step 3", "step 4",
                                              "step 5", "complete"}));
}

TEST_F(TutorialTest, AStopFromATutorialWideActionSkipsBeforeAnyStep) {
  class Stopper final : public TutorialAction {
   public:
    void OnActionStarted() override { tutorial->Stop(); }
    void OnActionEnded() override {}
    Weak<Tutorial> tutorial;
  };
  const auto tutorial = TutorialOf({New<TutorialStep>(1, 0.0f, false)});
  const auto stopper = New<Stopper>();
  stopper->tutorial = tutorial;
  tutorial->AddAction(stopper);
  tutorial->Play();
  EXPECT_EQ(events, (std::vector<std::string>{"started", "skipped"}));
}

// An error of a tutorial-wide action reaches whoever played the tutorial, which then no longer
// counts as playing: were it to, no tutorial could start again in this run. What the actions
// before it had put up comes down, and its per-frame object goes: a gate left up would hold the
// game for good.
TEST_F(TutorialTest, ATutorialWideActionThatThrowsLeavesTheTutorialNotPlaying) {
  class Thrower final : public TutorialAction {
   public:
    void OnActionStarted() override { throw InvalidOperationError("no such view"); }
    void OnActionEnded() override {}
  };
  const auto tutorial = TutorialOf({New<TutorialStep>(1, 0.0f, false)});
  const auto before = MakeProbe("before");
  const auto after = MakeProbe("after");
  tutorial->AddAction(before);
  tutorial->AddAction(New<Thrower>());
  tutorial->AddAction(after);
  EXPECT_THROW(tutorial->Play(), InvalidOperationError);
  EXPECT_FALSE(tutorial->IsPlaying());
  EXPECT_EQ(before->ended, 1) << "the one that started is ended";
  EXPECT_EQ(after->started, 0);
  EXPECT_EQ(after->ended, 0) << "one that never started isn't ended";
  EXPECT_FALSE(tutorial->Behaviour()) << "no per-frame object is left behind";
  RunFrames(2);
  EXPECT_FALSE(tutorial->IsPlaying());

  // Resumed at a later checkpoint, it doesn't stand at that step for good either.
  const auto resumed =
      TutorialOf({New<TutorialStep>(1, 0.0f, true), New<TutorialStep>(2, 0.0f, true)});
  resumed->AddAction(New<Thrower>());
  EXPECT_THROW(resumed->PlayFromStep(2), InvalidOperationError);
  EXPECT_FALSE(resumed->IsPlaying());
}

// An error of an action as the tutorial ends reaches the caller as well, but only once the tutorial
// has ended: the other actions are ended all the same, and it no longer counts as playing.
TEST_F(TutorialTest, AnActionThatThrowsAsTheTutorialEndsLeavesItEndedAndTheRestEnded) {
  class Thrower final : public TutorialAction {
   public:
    bool RevertsOnEnded() const override { return true; }
    void OnActionStarted() override {}
    void OnActionEnded() override { throw InvalidOperationError("no such view"); }
  };
  for (const bool inTheStep : {true, false}) {
    SCOPED_TRACE(inTheStep ? "a step's action" : "a tutorial-wide action");
    const auto step = New<TutorialStep>(1, 0.0f, false);
    const auto held = MakeProbe("held");
    held->exit = false;
    step->AddAction(held);
    if (inTheStep) step->AddAction(New<Thrower>());
    const auto tutorial = TutorialOf({step});
    if (!inTheStep) tutorial->AddAction(New<Thrower>());
    const auto wide = MakeProbe("wide");
    tutorial->AddAction(wide);
    tutorial->Play();
    RunFrames(8);
    ASSERT_TRUE(tutorial->IsPlaying());
    EXPECT_THROW(tutorial->Cancel(), InvalidOperationError);
    EXPECT_FALSE(tutorial->IsPlaying());
    EXPECT_EQ(wide->ended, 1);
    EXPECT_EQ(held->ended, 1);
    RunFrames(2);
    EXPECT_FALSE(tutorial->IsPlaying());
    events.clear();
  }
}

TEST_F(TutorialTest, WildcardsSearchDescendantsInactiveOnesToo) {
  const auto a = SceneObject::Create("A");
  const auto hidden = SceneObject::Create("Hidden", a.Get());
  const auto b = SceneObject::Create("B", hidden.Get());
  SceneObject::Create("C", b.Get());
  const auto laterB = SceneObject::Create("B", a.Get());
  hidden->SetActive(false);

  EXPECT_EQ(FindWithWildcard("A*B"), b) << "depth first, each child before its own children";
  EXPECT_EQ(FindWithWildcard("A*B*C")->Parent(), b.Get());
  EXPECT_EQ(FindWithWildcard("A/B"), laterB) << "a plain path sees active objects only";
  EXPECT_FALSE(FindWithWildcard("Hidden"));
  EXPECT_FALSE(FindWithWildcard("A*Nothing*C"));

  TutorialActionMessage message;
  message.gameObjectInfo->names = {"A*B", "Missing", "A"};
  TutorialActionGameObjectInfo info;
  info.LoadFromMessage(message);
  EXPECT_EQ(info.GetObjectList(), (std::vector<Ref<SceneObject>>{b, a}));
}

TEST_F(TutorialTest, ADialogThatMustBeDismissedWaitsForThePlayerOrItsTime) {
  class Source final : public ITutorialActionDialogDataSource {
   public:
    bool IsViewShown() const override { return true; }
    bool IsViewDismissed() const override { return dismissed; }
    bool dismissed = false;
  };
  const auto source = New<Source>();
  TutorialActionMessage message;
  message.dialogInfo->requireDismiss = true;
  TutorialActionDialogInfo waits(*source);
  waits.LoadFromMessage(message);
  waits.StartAutoAdvanceTimer();
  EXPECT_FALSE(waits.IsExitConditionMet());
  source->dismissed = true;
  EXPECT_TRUE(waits.IsExitConditionMet());

  source->dismissed = false;
  message.dialogInfo->dismissAfterMs = 50;
  TutorialActionDialogInfo timed(*source);
  timed.LoadFromMessage(message);
  EXPECT_FALSE(timed.IsExitConditionMet()) << "the clock starts when the dialog appears";
  timed.StartAutoAdvanceTimer();
  RunSeconds(0.03);
  EXPECT_FALSE(timed.IsExitConditionMet());
  RunSeconds(0.03);
  EXPECT_TRUE(timed.IsExitConditionMet());
}

// A record made straight from its message reads what one loaded from it would: an absent
// placement is nothing at all, scale included, and the cell and the craft tell themselves in
// their text forms.
TEST_F(TutorialTest, ARecordMadeFromItsMessageReadsItAsALoadDoes) {
  TutorialActionMessage message;
  EXPECT_EQ(TutorialActionPositionInfo(message).Scale, Vector3(0));
  message.positionInfo->xPosition = 3;
  message.positionInfo->yScale = 2;
  message.positionInfo->distance = 7;
  message.cellInfo->cellId = 5;
  message.cellInfo->subcategory = 2;
  message.craftInfo->craftId = 1;
  message.craftInfo->itemId = 2;
  message.craftInfo->quantity = 3;
  message.craftInfo->fertilize = true;
  message.stateInfo->stateName = "Open";
  message.dialogInfo->requireDismiss = true;

  const TutorialActionPositionInfo position(message);
  EXPECT_EQ(position.Position, Vector3(3, 0, 0));
  EXPECT_EQ(position.Scale, Vector3(0, 2, 0));
  EXPECT_EQ(position.Distance, 7);
  EXPECT_EQ(TutorialActionCellInfo(message).ToString(), "5, 0, 0, 2");
  EXPECT_EQ(TutorialActionCraftInfo(message).ToString(), "1, 2, 3, True");
  EXPECT_EQ(TutorialActionStateInfo(message).StateName, "Open");

  class Source final : public ITutorialActionDialogDataSource {
   public:
    bool IsViewShown() const override { return true; }
    bool IsViewDismissed() const override { return false; }
  };
  const auto source = New<Source>();
  EXPECT_FALSE(TutorialActionDialogInfo(message, *source).IsExitConditionMet())
      << "it waits for the player";
}

}  // namespace
}  // namespace Tarnix::Tutorials
