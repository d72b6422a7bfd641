#include <gmock/gmock.h>

#include <thread>

#include "base/errors.h"
#include "core/routines/coroutine_helper.h"
#include "core/routines/delayed_action.h"
#include "core/routines/queue_manager.h"
#include "core/routines/thread_event_processor.h"
#include "core/routines/timer.h"
#include "core/routines/wait_conditions.h"
#include "core/states/state_machine.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Core {
namespace {

using Testing::RunFrames;
using Testing::RunSeconds;

Static<std::string> heard;

void NoteEnd(bool stopped) {
  *heard += stopped ? "stopped " : "ended ";
}

Routine CountFrames(int count) {
  for (int i = 0; i < count; ++i) {
    *heard += std::to_string(i) + " ";
    co_await NextFrame();
  }
}

Routine Await(Ref<IWaitable> waitable) {
  co_await waitable;
  *heard += "resumed ";
}

Routine BreakNextFrame() {
  co_await NextFrame();
  throw Error("broken");
}

using RoutinesTest = Testing::EngineTest;

TEST_F(RoutinesTest, AnEmptyRoutineFinishesInsideTheStartCall) {
  EXPECT_TRUE(CoroutineHelper::StartCoroutine(CountFrames(0), &NoteEnd)->IsFinished());
  EXPECT_EQ(*heard, "ended ");
}

TEST_F(RoutinesTest, AStoppedDelayCallsBackOnceFlaggedWhenItsWaitEnds) {
  const auto delay = CoroutineHelper::DoAfterDelay(2, &NoteEnd);
  delay->Stop();
  EXPECT_FALSE(delay->IsRunning());
  RunSeconds(1.9);
  EXPECT_EQ(*heard, "");
  RunSeconds(3);
  EXPECT_EQ(*heard, "stopped ");
}

TEST_F(RoutinesTest, NoDelayStillCostsAFrameAndStoppingCancelsANextFrameCall) {
  CoroutineHelper::DoAfterDelay(-3, &NoteEnd);
  CoroutineHelper::WaitOneFrame([] { *heard += "never "; })->Stop();
  EXPECT_EQ(*heard, "");
  RunFrames();
  EXPECT_EQ(*heard, "ended ");
}

TEST_F(RoutinesTest, APauseSkipsNoStepAndAHandleCanBeAwaited) {
  const auto counter = CoroutineHelper::StartCoroutine(CountFrames(2), &NoteEnd, true);
  counter->CoroutineFinished += [](bool) { *heard += "event "; };
  counter->Start();
  CoroutineHelper::StartCoroutine(Await(counter));
  counter->Pause();
  RunFrames(5);
  EXPECT_EQ(*heard, "0 ");
  counter->Resume();
  RunFrames(5);
  EXPECT_EQ(*heard, "0 1 ended event resumed ");
}

TEST_F(RoutinesTest, AHandleWhoseOwnerGoesNeverFinishesAndHoldsNothing) {
  struct Holder : Object {
    Routine Work() { co_await WaitSeconds(10); }
    Ref<CoroutineHelper> handle;
  };
  const auto owner = Testing::Spawn<Behaviour>();
  auto holder = New<Holder>();
  const Weak<Holder> watched = holder;
  const auto handle = holder->handle = CoroutineHelper::StartCoroutineWithBehaviour(
      holder->Work(), owner, Bind(holder, [](bool) {}));
  handle->CoroutineFinished += Bind(holder, [](bool) {});
  holder = nullptr;
  Destroy(owner);
  RunFrames(3);
  EXPECT_FALSE(handle->IsFinished());
  EXPECT_FALSE(handle->IsRunning());
  EXPECT_FALSE(watched);
}

// A routine that has gone, by a throw or with an owner that is inactive, is no longer running,
// though it never finished: whoever waits for it goes on, and whoever asks sees it has gone.
TEST_F(RoutinesTest, ARoutineThatThrowsReportsNothingAndRunsNoMore) {
  Testing::ExpectLoggedError("broken");
  const auto handle = CoroutineHelper::StartCoroutine(BreakNextFrame(), &NoteEnd);
  CoroutineHelper::StartCoroutine(Await(handle));
  EXPECT_TRUE(handle->IsRunning());
  RunFrames(3);
  EXPECT_FALSE(handle->IsRunning());
  EXPECT_FALSE(handle->IsFinished());
  EXPECT_EQ(*heard, "resumed ");

  const auto asleep = Testing::Spawn<Behaviour>();
  asleep->Owner().SetActive(false);
  const auto never = CoroutineHelper::StartCoroutineWithBehaviour(CountFrames(2), asleep, &NoteEnd);
  EXPECT_FALSE(never->IsRunning());
  RunFrames(3);
  EXPECT_EQ(*heard, "resumed ");
}

// A view that went in the frame before asks for a routine on it: nothing runs, nothing throws into
// the asker, and a routine that waits for the handle goes on.
TEST_F(RoutinesTest, AHandleOnAnOwnerThatHasGoneRunsNothingAndHoldsNoOneUp) {
  const auto owner = Testing::Spawn<Behaviour>();
  Destroy(owner);
  RunFrames();
  const auto later =
      CoroutineHelper::StartCoroutineWithBehaviour(CountFrames(2), owner, &NoteEnd, true);
  later->Start();
  const auto now = CoroutineHelper::StartCoroutineWithBehaviour(CountFrames(2), owner, &NoteEnd);
  CoroutineHelper::StartCoroutine(Await(later));
  CoroutineHelper::StartCoroutine(Await(now));
  EXPECT_FALSE(later->IsRunning());
  EXPECT_FALSE(now->IsRunning());
  RunFrames(3);
  EXPECT_FALSE(now->IsFinished());
  EXPECT_EQ(*heard, "resumed resumed ");
}

// The creator's callback is one listener of the end like any other: its failure is logged, and
// the handle's event is raised all the same.
TEST_F(RoutinesTest, ACompletionCallbackThatThrowsLeavesTheEndEventRaised) {
  Testing::ExpectLoggedError("broken");
  const auto handle =
      CoroutineHelper::StartCoroutine(CountFrames(1), [](bool) { throw Error("broken"); }, true);
  handle->CoroutineFinished += [](bool stopped) { *heard += stopped ? "stopped " : "event "; };
  handle->Start();
  RunFrames(2);
  EXPECT_TRUE(handle->IsFinished());
  EXPECT_EQ(*heard, "0 event ");
}

Static<std::vector<Ref<CoroutineHelper>>> running;

// The creator's callback may clear the list of handles that it belongs to: the routine had ended
// by itself all the same, and the event says so.
TEST_F(RoutinesTest, ACallbackThatStopsItsOwnHandleLeavesItsEndUnstopped) {
  const auto handle = CoroutineHelper::StartCoroutine(
      CountFrames(1),
      [](bool stopped) {
        NoteEnd(stopped);
        ICoroutineHelperExtensions::ClearCoroutineHelpers(*running);
      },
      true);
  handle->CoroutineFinished += &NoteEnd;
  running->push_back(handle);
  handle->Start();
  RunFrames(2);
  EXPECT_EQ(*heard, "0 ended ended ");
  EXPECT_TRUE(running->empty());
}

/// A handle whose stop lets go of the list that holds it, as an owner's clean-up does.
class ClearingHandle final : public ICoroutineHelper {
 public:
  explicit ClearingHandle(std::vector<Ref<ICoroutineHelper>>& list) : _list(list) {}
  void Pause() override {}
  void Resume() override {}
  bool IsPaused() const override { return false; }
  void Start() override {}
  void Stop() override {
    *heard += "stop ";
    ICoroutineHelperExtensions::ClearCoroutineHelpers(_list);
  }
  bool IsRunning() const override { return false; }

 private:
  std::vector<Ref<ICoroutineHelper>>& _list;
};

// A list of handles is stopped whole, passing over the empty handle that a load with nothing to do
// leaves, even when a stop clears the list again on its way.
TEST_F(RoutinesTest, AListOfHandlesIsStoppedWholePassingOverEmptyOnes) {
  std::vector<Ref<ICoroutineHelper>> handles;
  handles.push_back(New<ClearingHandle>(handles));
  handles.push_back(nullptr);
  handles.push_back(New<ClearingHandle>(handles));
  ICoroutineHelperExtensions::ClearCoroutineHelpers(handles);
  EXPECT_EQ(*heard, "stop stop ");
  EXPECT_TRUE(handles.empty());
}

TEST_F(RoutinesTest, ADelayedActionRunsOnce) {
  const auto action = New<DelayedAction>([] { *heard += "run "; }, 1);
  CoroutineHelper::StartCoroutine(action->ProcessAfterDelay());
  action->Process();
  EXPECT_EQ(*heard, "");
  RunSeconds(1.1);
  action->Process();
  EXPECT_EQ(*heard, "run ");
}

// A wait that ends early, because it was stopped or the object that ran it was put away or
// destroyed, leaves the action still to run, where it was marked as begun and could never run.
TEST_F(RoutinesTest, ADelayedActionWhoseWaitWasCutShortCanStillRun) {
  for (const std::string_view end : {"stopped", "put away", "destroyed"}) {
    heard->clear();
    const auto runner = Testing::Spawn<Behaviour>();
    const auto action = New<DelayedAction>([] { *heard += "run "; }, 1);
    const RoutineHandle wait = runner->StartRoutine(action->ProcessAfterDelay());
    RunFrames();
    EXPECT_TRUE(action->WasStarted());
    if (end == "stopped") wait.Stop();
    if (end == "put away") runner->Owner().SetActive(false);
    if (end == "destroyed") Destroy(runner->Owner());
    RunSeconds(1.5);
    EXPECT_EQ(*heard, "") << end;
    EXPECT_FALSE(action->WasStarted()) << end;
    action->Process();
    action->Process();
    EXPECT_EQ(*heard, "run ") << end;
  }
}

TEST_F(RoutinesTest, ATimerRemovesItselfAndKeepsQuietWhenDisabled) {
  const auto loud = Testing::Spawn<Timer>();
  const auto quiet = Testing::Spawn<Timer>();
  const auto longPast = Testing::Spawn<Timer>();
  loud->SetupTimerWithExpireTime(0, [] { *heard += "loud "; });
  quiet->SetupTimerWithDelay(1, [] { *heard += "quiet "; });
  longPast->SetupTimerWithExpireTime(INT64_MIN, [] { *heard += "past "; });
  RunFrames();
  quiet->SetEnabled(false);
  RunSeconds(1.1);
  EXPECT_EQ(*heard, "loud past ");
  EXPECT_FALSE(loud || quiet || longPast);
}

TEST_F(RoutinesTest, ATimerWhoseHandlerFailsRemovesItselfAllTheSame) {
  Testing::ExpectLoggedError("broken");
  const auto timer = Testing::Spawn<Timer>();
  timer->SetupTimerWithDelay(0, [] { throw Error("broken"); });
  RunFrames(2);
  EXPECT_FALSE(timer);
}

// Its object put away ends the wait: back again, it waits what was left, and one whose moment came
// while its object was away goes without a word, where each stood waiting for ever.
TEST_F(RoutinesTest, ATimerWhoseObjectWasPutAwayStillEnds) {
  const auto missed = Testing::Spawn<Timer>();
  const auto resumed = Testing::Spawn<Timer>();
  missed->SetupTimerWithDelay(1, [] { *heard += "missed "; });
  resumed->SetupTimerWithDelay(3, [] { *heard += "resumed "; });
  RunFrames();
  missed->Owner().SetActive(false);
  resumed->Owner().SetActive(false);
  RunSeconds(2);
  missed->Owner().SetActive(true);
  resumed->Owner().SetActive(true);
  RunFrames();
  EXPECT_FALSE(missed);
  ASSERT_TRUE(resumed);
  RunSeconds(0.5);
  EXPECT_EQ(*heard, "");
  RunSeconds(0.7);
  EXPECT_EQ(*heard, "resumed ");
  EXPECT_FALSE(resumed);
}

TEST_F(RoutinesTest, PostedActionsRunInOrderAndAFailureDelaysTheRest) {
  Testing::ExpectLoggedError("broken");
  ThreadEventProcessor::Instance();
  std::thread([] {
    ThreadEventProcessor::AddAction([] { *heard += "a "; });
    ThreadEventProcessor::AddAction([] { throw Error("broken"); });
    ThreadEventProcessor::AddAction(nullptr);
    ThreadEventProcessor::AddAction(
        [] { ThreadEventProcessor::AddAction([] { *heard += "b "; }); });
  }).join();
  RunFrames();
  EXPECT_EQ(*heard, "a ");
  RunFrames();
  EXPECT_EQ(*heard, "a b ");
}

struct Command final : IQueueableCommand {
  explicit Command(int order) : order(order) {}
  int CompareTo(const Command& other) const {
    return (order > other.order) - (order < other.order);
  }
  void Process(Delegate<void()> done) override {
    *heard += std::to_string(order);
    if (throws) {
      late = done;
      throw Error("The command failed");
    }
    if (const auto queue = spawnInto.Lock()) queue->AddItemToQueue(New<Command>(spawn));
    if (!doneAtOnce) {
      CoroutineHelper::WaitOneFrame(done);
      return;
    }
    done();
    if (doneTwice) done();
  }
  int order;
  /// Says that it is done before its `Process` returns, and maybe says it twice.
  bool doneAtOnce = false;
  bool doneTwice = false;
  /// Fails, keeping its callback to call later.
  bool throws = false;
  Delegate<void()> late;
  /// Queued while this one runs, when there is a queue.
  Weak<PriorityQueueManager<Command>> spawnInto;
  int spawn = 0;
};

TEST_F(RoutinesTest, QueuedCommandsRunOneAtATime) {
  const auto queue = Testing::Spawn<PriorityQueueManager<Command>>();
  for (const int order : {3, 1, 2}) queue->AddItemToQueue(New<Command>(order));
  queue->ProcessFirst();
  queue->ProcessFirst();
  EXPECT_EQ(*heard, "1");
  RunFrames(5);
  queue->AddItemToQueue(New<Command>(4));
  queue->ProcessFirst();
  EXPECT_EQ(*heard, "1234");
}

// A command that queues one which sorts before it while it runs leaves the queue itself, and the
// newcomer runs next.
TEST_F(RoutinesTest, TheCommandThatRanLeavesTheQueueEvenWhenAnotherSortsBeforeIt) {
  const auto queue = Testing::Spawn<PriorityQueueManager<Command>>();
  const auto first = New<Command>(5);
  first->spawnInto = queue;
  first->spawn = 1;
  queue->AddItemToQueue(first);
  queue->AddItemToQueue(New<Command>(7));
  queue->ProcessFirst();
  EXPECT_EQ(queue->Count(), 2);
  EXPECT_EQ(queue->CurrentItem()->order, 1);
  RunFrames(6);
  EXPECT_EQ(*heard, "517");
  EXPECT_EQ(queue->Count(), 0);
}

// A command that is done at once, inside its own run, hands on to the next one and to it alone:
// the queue neither runs it again (without end) nor lets a second word of it skip a command.
TEST_F(RoutinesTest, ACommandDoneInsideItsOwnRunHandsOnOnce) {
  const auto queue = Testing::Spawn<QueueManager<Command>>();
  for (const int order : {1, 2, 3, 4}) {
    const auto command = New<Command>(order);
    command->doneAtOnce = order != 3;
    command->doneTwice = order == 1;
    queue->AddItemToQueue(command);
  }
  queue->ProcessFirst();
  EXPECT_EQ(*heard, "123");
  EXPECT_EQ(queue->Count(), 1);
  RunFrames(3);
  EXPECT_EQ(*heard, "1234");
  EXPECT_EQ(queue->Count(), 0);
  queue->AddItemToQueue(New<Command>(5));
  queue->ProcessFirst();
  RunFrames(3);
  EXPECT_EQ(*heard, "12345");
}

// A command that fails leaves the queue, and the chain ends: the next start runs the rest, and the
// failed command's late word that it is done skips nothing.
TEST_F(RoutinesTest, ACommandThatFailsLeavesTheQueueFreeForTheRest) {
  const auto queue = Testing::Spawn<QueueManager<Command>>();
  const auto failing = New<Command>(1);
  failing->throws = true;
  queue->AddItemToQueue(failing);
  for (const int order : {2, 3}) queue->AddItemToQueue(New<Command>(order));
  EXPECT_THROW(queue->ProcessFirst(), Error);
  EXPECT_EQ(queue->Count(), 2);
  queue->ProcessFirst();
  EXPECT_EQ(*heard, "12");
  failing->late();
  EXPECT_EQ(*heard, "12");
  RunFrames(4);
  EXPECT_EQ(*heard, "123");
  EXPECT_EQ(queue->Count(), 0);
}

// A queue that goes while a command runs drops the ones that wait, and the running one's late word
// that it is done reaches nothing.
TEST_F(RoutinesTest, AQueueThatGoesDropsWhatWaitsAndIgnoresTheLastCommandsWord) {
  const auto queue = Testing::Spawn<PriorityQueueManager<Command>>();
  for (const int order : {1, 2}) queue->AddItemToQueue(New<Command>(order));
  queue->ProcessFirst();
  DestroyImmediate(queue->Owner());
  RunFrames(4);
  EXPECT_EQ(*heard, "1");
}

struct State final : StateMachines::IStateMachineState {
  explicit State(std::string name) : name(std::move(name)) {}
  std::string StateName() const override { return name; }
  Ref<StateMachines::IStateMachine> GetStateMachine() const override { return machine.Lock(); }
  void SetStateMachine(Weak<StateMachines::IStateMachine> owner) override { machine = owner; }
  void OnStateEnter() override { *heard += "+" + name; }
  void OnStateExit() override {
    *heard += "-" + name;
    if (throws) throw Error("the exit of " + name);
  }
  void OnStateUpdate() override {
    *heard += ".";
    if (--updatesLeft == 0) machine.Lock()->Stop();
    if (throws) throw Error("the update of " + name);
  }
  void Reset() override {
    *heard += "0" + name;
    if (resetThrows) throw Error("the reset of " + name);
  }

  std::string name;
  bool throws = false;
  bool resetThrows = false;
  /// Stops the machine at this update when it counts down to nothing.
  int updatesLeft = -1;
  Weak<StateMachines::IStateMachine> machine;
};

TEST_F(RoutinesTest, TheStateMachineTakesOneAllowedStepAFrame) {
  const auto machine = New<StateMachines::StateMachine>();
  for (const char* name : {"A", "B", "C"}) machine->AddState(New<State>(name));
  machine->validTransitions = {{"A", {"B"}}, {"AnyState", {"A"}}};
  machine->Start("A");
  machine->TransitionToState("B");
  machine->TransitionToState("C");
  RunFrames(2);
  machine->Stop();
  machine->Start("C");
  RunFrames();
  machine->TransitionToState("A");
  RunFrames();
  EXPECT_EQ(*heard, "+A-A+B.0A0B0C+C.-C+A");
}

// A state whose update or exit throws leaves the machine stepping and its next state entered,
// rather than the machine standing in that state for good.
TEST_F(RoutinesTest, AStateThatThrowsLeavesTheMachineToStepOn) {
  Testing::ExpectLoggedError("the update of A");
  Testing::ExpectLoggedError("the exit of A");
  const auto machine = New<StateMachines::StateMachine>();
  const auto broken = New<State>("A");
  broken->throws = true;
  machine->AddState(broken);
  machine->AddState(New<State>("B"));
  machine->validTransitions = {{"A", {"B"}}, {"AnyState", {"A"}}};
  machine->Start("A");
  RunFrames(2);
  machine->TransitionToState("B");
  RunFrames(2);
  machine->Stop();
  EXPECT_EQ(*heard, "+A..-A+B.0A0B");
}

// A state whose reset throws keeps none of the others from theirs.
TEST_F(RoutinesTest, AStopResetsEveryStateThoughOneResetThrows) {
  Testing::ExpectLoggedError("the reset of A");
  const auto machine = New<StateMachines::StateMachine>();
  const auto broken = New<State>("A");
  broken->resetThrows = true;
  machine->AddState(broken);
  machine->AddState(New<State>("B"));
  machine->validTransitions = {{"AnyState", {"A"}}};
  machine->Start("A");
  machine->Stop();
  EXPECT_EQ(*heard, "+A0A0B");
  EXPECT_FALSE(machine->IsCurrentState("A"));
}

// A machine that steps within one call hands its caller a state's throw: caught, an update that
// throws every time kept the loop going for ever.
TEST_F(RoutinesTest, AMachineSteppingInOneCallHandsItsCallerAStatesThrow) {
  const auto machine = New<StateMachines::StateMachine>();
  machine->addFrameDelayBetweenRuns = false;
  const auto broken = New<State>("A");
  broken->throws = true;
  broken->updatesLeft = 100;  // the loop's end, should the throw not end it
  machine->AddState(broken);
  machine->validTransitions = {{"AnyState", {"A"}}};
  EXPECT_THROW(machine->Start("A"), Error);
  EXPECT_EQ(*heard, "+A.");
}

TEST_F(RoutinesTest, AStateMachineThatNobodyHoldsStepsNoMore) {
  auto machine = New<StateMachines::StateMachine>();
  machine->AddState(New<State>("A"));
  machine->validTransitions = {{"AnyState", {"A"}}};
  machine->Start("A");
  RunFrames(2);
  EXPECT_EQ(*heard, "+A..");

  // Its owner has gone without stopping it. Objects go at the end of the frame, so it may step
  // in that one, and never after.
  const Weak<StateMachines::StateMachine> left = machine;
  machine = nullptr;
  RunFrames(1);
  const std::string whenLetGo = *heard;
  RunFrames(3);
  EXPECT_FALSE(left.Lock());
  EXPECT_EQ(*heard, whenLetGo);
}

}  // namespace
}  // namespace Tarnix::Core
