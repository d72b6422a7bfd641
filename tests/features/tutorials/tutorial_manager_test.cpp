#include "features/tutorials/tutorial_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "client/api/tarn_api.h"
#include "features/tutorials/tutorial_factory.h"
#include "features/tutorials/tutorial_view_action.h"
#include "game_data/events/bingo_room_events.h"
#include "protocol/messages/live_ops/tutorial_progress.gen.h"
#include "tests/features/tutorials/tutorial_support.h"
#include "tests/support/client/client_test.h"
#include "ui/dialogs/dialog_controller.h"

namespace Tarnix::Tutorials {
namespace {

using namespace Testing;
using namespace Tarnix::Testing;
using Progress = TutorialProgressState;

/// Holds its step while `held` is set.
class HoldAction final : public TutorialAction {
 public:
  static inline bool held = false;
  void OnActionStarted() override {}
  void OnActionEnded() override {}
  bool IsExitConditionMet() override { return !held; }
};
REGISTER_TUTORIAL_ACTION(Shared, HoldAction, "TestHold");

/// Fails as it starts, as an action whose view is missing may.
class BrokenStartAction final : public TutorialAction {
 public:
  void OnActionStarted() override { throw InvalidOperationError("a broken start"); }
  void OnActionEnded() override {}
};
REGISTER_TUTORIAL_ACTION(Shared, BrokenStartAction, "TestBrokenStart");

/// Holds its step like `HoldAction`, and fails as it ends, as an action whose object went may.
class BrokenEndAction final : public TutorialAction {
 public:
  void OnActionStarted() override {}
  void OnActionEnded() override { throw InvalidOperationError("a broken end"); }
  bool IsExitConditionMet() override { return !HoldAction::held; }
};
REGISTER_TUTORIAL_ACTION(Shared, BrokenEndAction, "TestBrokenEnd");

/// Fails as it starts, and so never loads nor lets its step go, as a dialog that never showed.
class BrokenLoadAction final : public TutorialAction {
 public:
  static inline int ended = 0;
  bool RevertsOnEnded() const override { return true; }
  void OnActionStarted() override { throw InvalidOperationError("a broken load"); }
  void OnActionEnded() override { ++ended; }
  bool IsFinishedLoading() override { return false; }
  bool IsExitConditionMet() override { return false; }
};
REGISTER_TUTORIAL_ACTION(Shared, BrokenLoadAction, "TestBrokenLoad");

class TutorialManagerTest : public ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    TutorialManager::Instance()->InitGameContextModel(context);
  }

  void SetUp() override {
    ClientTest::SetUp();
    HoldAction::held = false;
    // Tutorial 7: steps 1 (a checkpoint), 2 and 3, each held by its own action.
    // Only these, without the sample data's own.
    auto& list = server.GameModel<TutorialListMessage>("Tutorials").values;
    list.clear();
    const auto seven = New<TutorialMessage>();
    seven->tutorialId = 7;
    for (int id = 1; id <= 3; ++id) {
      seven->steps.push_back(StepMessage(id, id, {ActionMessage(id, "TestHold")}, id == 1));
    }
    list.push_back(seven);
    const auto nine = New<TutorialMessage>();
    nine->tutorialId = 9;
    nine->predecessors = {7};
    nine->steps.push_back(StepMessage(1, 1, {ActionMessage(1, "Unknown")}));
    list.push_back(nine);
    StartClient();
    Listen();
  }

  void Listen() {
    const auto note = [this](std::string what) {
      return Closure([this, what](int id) { events.push_back(what + " " + std::to_string(id)); });
    };
    listening += TutorialManager::TutorialStarted().Subscribe(note("started"));
    listening += TutorialManager::TutorialComplete().Subscribe(note("complete"));
    listening += TutorialManager::TutorialSkipped().Subscribe(note("skipped"));
    listening += TutorialManager::TutorialCancelled().Subscribe(note("cancelled"));
    listening +=
        TutorialManager::TutorialAdvancedToStep().Subscribe(Closure([this](int id, int step) {
          events.push_back("step " + std::to_string(id) + "/" + std::to_string(step));
        }));
  }

  /// Adds a tutorial of one held checkpoint step, and starts again with it.
  void AddHeldTutorial(int id) {
    const auto tutorial = New<TutorialMessage>();
    tutorial->tutorialId = id;
    tutorial->steps.push_back(StepMessage(1, 1, {ActionMessage(1, "TestHold")}, true));
    server.GameModel<TutorialListMessage>("Tutorials").values.push_back(tutorial);
    RestartClient();
    Listen();
  }

  static Ref<TutorialManager> Manager() { return TutorialManager::Instance(); }

  Ref<UserTutorialProgressMessage> StoredRecord(int id) {
    const auto stored = server.Stored<UserTutorialProgressDictionaryMessage>("TutorialProgress");
    const auto* record = stored->data.Find(id);
    return record ? *record : nullptr;
  }

  std::vector<std::string> events;
  Subscriptions listening;
};

// The manager is an object of the scene, made once, and its object's setting turns
// every tutorial off.
TEST_F(TutorialManagerTest, TheManagerIsAnObjectOfTheSceneWhoseSettingTurnsTutorialsOff) {
  const Ref<TutorialManager> manager = Manager();
  EXPECT_EQ(manager->Owner().Name(), "(singleton) Tarnix.Tutorials.TutorialManager");
  EXPECT_EQ(manager, Manager()) << "the object found again, not another made";
  Author(*manager, "disableTutorials", true);
  EXPECT_FALSE(manager->PlayTutorial(7));
  EXPECT_TRUE(events.empty());
  Author(*manager, "disableTutorials", false);
  EXPECT_TRUE(manager->PlayTutorial(7));
}

TEST_F(TutorialManagerTest, AFirstPlayIsRecordedStepByStepAndNeverPlaysAgain) {
  HoldAction::held = true;
  ASSERT_TRUE(Manager()->PlayTutorial(7));
  EXPECT_FALSE(Manager()->PlayTutorial(9)) << "one tutorial at a time";
  RunFrames(5);
  Flush();
  EXPECT_EQ(StoredRecord(7)->State(), Progress::Started);
  HoldAction::held = false;
  ASSERT_TRUE(RunUntil([&] { return !Manager()->IsUserInTutorial(); }, 2));
  Flush();
  EXPECT_EQ(events, (std::vector<std::string>{"started 7", "step 7/1", "step 7/2", "step 7/3",
                                              "complete 7"}));
  EXPECT_EQ(StoredRecord(7)->State(), Progress::Completed);
  EXPECT_TRUE(Manager()->IsTutorialComplete(9)) << "its predecessor is done";
  EXPECT_FALSE(Manager()->PlayTutorial(7));

  RestartClient();
  EXPECT_TRUE(TutorialManager::Instance()->IsTutorialComplete(7));
  EXPECT_FALSE(TutorialManager::Instance()->PlayTutorial(7));
}

TEST_F(TutorialManagerTest, ARestartResumesAtTheLastCheckpoint) {
  HoldAction::held = true;
  ASSERT_TRUE(Manager()->PlayTutorial(7));
  RunFrames(5);
  Manager()->FastForwardCurrentTutorial();
  ASSERT_TRUE(RunUntil([&] { return events.back() == "step 7/2"; }, 1));
  Flush();
  EXPECT_EQ(StoredRecord(7)->stepId, 2);

  RestartClient();
  Listen();
  events.clear();
  EXPECT_TRUE(TutorialManager::Instance()->PlayTutorial(7));
  EXPECT_EQ(events, (std::vector<std::string>{"started 7", "step 7/1"}));
}

TEST_F(TutorialManagerTest, ASkipLetsGoAtOnceAndIsReportedAFrameLater) {
  HoldAction::held = true;
  ASSERT_TRUE(Manager()->PlayTutorial(7));
  RunFrames(3);
  Manager()->SkipCurrentTutorial();
  EXPECT_FALSE(Manager()->IsUserInTutorialId(7));
  EXPECT_EQ(events.back(), "step 7/1");
  RunFrames(1);
  EXPECT_EQ(events.back(), "skipped 7");
  Flush();
  EXPECT_EQ(StoredRecord(7)->State(), Progress::Skipped);
}

// A scene change between the skip and the frame that would report it doesn't lose the skip, nor
// leave the manager holding the skipped tutorial.
TEST_F(TutorialManagerTest, ASkipIsReportedThoughTheSceneGoesBeforeTheNextFrame) {
  HoldAction::held = true;
  ASSERT_TRUE(Manager()->PlayTutorial(7));
  RunFrames(3);
  const auto tutorial = Cast<Tutorial>(Manager()->CurrentTutorial());
  Manager()->SkipCurrentTutorial();
  DestroyImmediate(tutorial->Behaviour()->Owner());
  EXPECT_EQ(events.back(), "skipped 7");
  EXPECT_EQ(Manager()->UserProgress()->LoadById(7)->State(), Progress::Skipped);
  Flush();
  EXPECT_EQ(StoredRecord(7)->State(), Progress::Skipped);
  EXPECT_FALSE(Manager()->PlayTutorial(7));
}

// The tutorial that starts in the frame between a skip and its report doesn't take the report away,
// nor does the report take the new tutorial's handlers.
TEST_F(TutorialManagerTest, ASkipIsReportedThoughAnotherTutorialStartsBeforeIt) {
  HoldAction::held = true;
  ASSERT_TRUE(Manager()->PlayTutorial(7));
  RunFrames(3);
  Manager()->SkipCurrentTutorial();
  ASSERT_TRUE(Manager()->PlayTutorial(9)) << "its predecessor is not done until the skip lands";
  RunFrames(1);
  ASSERT_TRUE(std::ranges::count(events, std::string("skipped 7")) == 1);
  Flush();
  EXPECT_EQ(StoredRecord(7)->State(), Progress::Skipped);
  EXPECT_TRUE(std::ranges::count(events, std::string("complete 9")) == 1)
      << "the new tutorial is still heard";
}

// A round wait that doesn't revert still hears of rounds after its step, but a room left after its
// step no longer cancels whatever tutorial plays then.
TEST_F(TutorialManagerTest, ARoundWaitPastItsStepCancelsNoLaterTutorial) {
  const auto message = ActionMessage(1, "WaitForBingoGame");
  message->revertsOnEnded = false;
  const auto wait = TutorialActionMessageExtensions::MakeAction(*message);
  wait->OnActionStarted();
  wait->NotifyOnActionEnded();

  HoldAction::held = true;
  ASSERT_TRUE(Manager()->PlayTutorial(7));
  RunFrames(3);
  Game::Bingo::BingoRoomEvents::RoomExit()(Ref<Game::IRoom>());
  RunFrames(1);
  EXPECT_TRUE(Manager()->IsUserInTutorialId(7)) << "the old wait would cancel it";
  EXPECT_EQ(std::ranges::count(events, std::string("cancelled 7")), 0);

  // While its step lasts, leaving the room cancels the tutorial.
  wait->OnActionStarted();
  Game::Bingo::BingoRoomEvents::RoomExit()(Ref<Game::IRoom>());
  RunFrames(1);
  EXPECT_FALSE(Manager()->IsUserInTutorialId(7));
  EXPECT_EQ(std::ranges::count(events, std::string("cancelled 7")), 1);
}

// An action that ends its step at an event, ended without a revert, ends no later step: it went on
// listening, and the next room entered or dialog shown ended whatever step was playing then, of
// this tutorial or of any other.
TEST_F(TutorialManagerTest, AStepEndPastItsStepEndsNoLaterStep) {
  const std::pair<const char*, std::function<void()>> kinds[] = {
      {"EndStepOnRoomEntered", [] { Game::Bingo::BingoRoomEvents::RoomEntered()(nullptr); }},
      {"EndStepOnDialogShown", [] { UI::ViewPresenter::DialogComing()(); }},
  };
  for (const auto& [type, raise] : kinds) {
    SCOPED_TRACE(type);
    const auto message = ActionMessage(1, type);
    message->revertsOnEnded = false;
    const auto endStep = TutorialActionMessageExtensions::MakeAction(*message);
    endStep->OnActionStarted();
    endStep->NotifyOnActionEnded();

    HoldAction::held = true;
    events.clear();
    ASSERT_TRUE(Manager()->PlayTutorial(7));
    RunFrames(3);
    raise();
    RunFrames(3);
    EXPECT_EQ(std::ranges::count(events, std::string("step 7/2")), 0) << "the old one ended it";

    // While its step lasts, the event ends the step that is playing.
    endStep->OnActionStarted();
    raise();
    RunFrames(3);
    EXPECT_EQ(std::ranges::count(events, std::string("step 7/2")), 1);
    Manager()->CancelCurrentTutorial();
    endStep->NotifyOnActionEnded();
  }
}

// Cancelling, or a scene change, leaves the progress as it was; a new play is heard once.
TEST_F(TutorialManagerTest, EachPlayAttachesItsHandlersOnce) {
  HoldAction::held = true;
  ASSERT_TRUE(Manager()->PlayTutorial(7));
  Manager()->CancelCurrentTutorial();
  EXPECT_EQ(events.back(), "cancelled 7");
  ASSERT_TRUE(Manager()->PlayTutorial(7));
  RunFrames(3);
  // A scene change ends the play silently; the tutorial stays current but no longer plays.
  const auto tutorial = Cast<Tutorial>(Manager()->CurrentTutorial());
  DestroyImmediate(tutorial->Behaviour()->Owner());
  EXPECT_FALSE(Manager()->IsUserInTutorial());
  events.clear();
  ASSERT_TRUE(Manager()->PlayTutorial(7));
  EXPECT_EQ(events, (std::vector<std::string>{"started 7", "step 7/1"}));

  // Skipping one that a scene change has ended reports it at once.
  DestroyImmediate(Cast<Tutorial>(Manager()->CurrentTutorial())->Behaviour()->Owner());
  Manager()->SkipCurrentTutorial();
  EXPECT_EQ(events.back(), "skipped 7");
  EXPECT_EQ(Manager()->UserProgress()->LoadById(7)->State(), Progress::Skipped);
}

// A listener of the end that fails keeps neither the others from hearing it nor the record from
// being kept; and one that plays the next tutorial from there finds the finished one let go.
TEST_F(TutorialManagerTest, AFailingListenerOfTheEndStopsNeitherTheOthersNorTheNextTutorial) {
  ExpectLoggedError("a broken listener");
  const auto eleven = New<TutorialMessage>();
  eleven->tutorialId = 11;
  eleven->steps.push_back(StepMessage(1, 1, {ActionMessage(1, "Unknown")}));
  server.GameModel<TutorialListMessage>("Tutorials").values.push_back(eleven);
  RestartClient();
  Listen();
  Subscriptions more;
  more += TutorialManager::TutorialComplete().Subscribe(
      Closure([](int) { throw InvalidOperationError("a broken listener"); }));
  bool followed = false;
  more += TutorialManager::TutorialComplete().Subscribe(Closure([&followed](int id) {
    if (id == 7) followed = TutorialManager::Instance()->PlayTutorial(11);
  }));
  ASSERT_TRUE(Manager()->PlayTutorial(7));
  Manager()->FastForwardCurrentTutorial();
  ASSERT_TRUE(RunUntil([&] { return std::ranges::count(events, std::string("complete 7")); }, 2));
  EXPECT_EQ(Manager()->UserProgress()->LoadById(7)->State(), Progress::Completed);
  EXPECT_TRUE(followed) << "the listener after the broken one plays the next tutorial";
  ASSERT_TRUE(RunUntil([&] { return std::ranges::count(events, std::string("complete 11")); }, 2));
  Flush();
  EXPECT_EQ(StoredRecord(7)->State(), Progress::Completed);
  EXPECT_EQ(StoredRecord(11)->State(), Progress::Completed);
}

// A tutorial that fails as it starts didn't start: whoever asked hears so, rather than waiting for
// an end that never comes (a dialog held back behind it, a room state that waits for its end), and
// the play is heard cancelled, with its progress kept for a later one.
TEST_F(TutorialManagerTest, APlayThatFailsAsItStartsIsHeardAsNotStarted) {
  ExpectLoggedError("a broken start");
  const auto broken = New<TutorialMessage>();
  broken->tutorialId = 12;
  broken->actions.push_back(ActionMessage(1, "TestBrokenStart"));
  broken->steps.push_back(StepMessage(1, 1, {ActionMessage(1, "TestHold")}, true));
  server.GameModel<TutorialListMessage>("Tutorials").values.push_back(broken);
  RestartClient();
  Listen();

  EXPECT_FALSE(TutorialManager::Instance()->PlayTutorial(12));
  EXPECT_EQ(events, (std::vector<std::string>{"started 12", "cancelled 12"}));
  EXPECT_FALSE(TutorialManager::Instance()->IsUserInTutorialId(12)) << "the manager let it go";
  EXPECT_EQ(TutorialManager::Instance()->UserProgress()->LoadById(12)->State(),
            Progress::NotStarted);
  // Its turn in the presentation queue ends, once.
  int ends = 0;
  const auto turn = New<TutorialViewAction>(
      12, Closure([&ends](const Ref<UI::IPresentationAction>&) { ++ends; }));
  turn->PresentationAction()();
  EXPECT_EQ(ends, 1);
  EXPECT_TRUE(TutorialManager::Instance()->PlayTutorial(7)) << "another tutorial may play";
}

// A tutorial's turn in the presentation queue ends however its tutorial ends: one cancelled (the
// player left the room it needed) would otherwise hold every dialog behind it for good.
TEST_F(TutorialManagerTest, ATutorialsTurnInTheQueueEndsWhenItIsCancelled) {
  HoldAction::held = true;
  int ends = 0;
  const auto turn =
      New<TutorialViewAction>(7, Closure([&ends](const Ref<UI::IPresentationAction>&) { ++ends; }));
  turn->PresentationAction()();
  ASSERT_TRUE(Manager()->IsUserInTutorialId(7));
  RunFrames(3);
  EXPECT_EQ(ends, 0);
  Manager()->CancelCurrentTutorial();
  EXPECT_EQ(ends, 1);
  TutorialManager::TutorialCancelled()(7);
  EXPECT_EQ(ends, 1) << "it has stopped listening";
}

TEST_F(TutorialManagerTest, ATutorialListedTwiceKeepsTheFirstAndTheRest) {
  auto& list = server.GameModel<TutorialListMessage>("Tutorials").values;
  const auto twin = New<TutorialMessage>();
  twin->tutorialId = 7;
  list.insert(list.begin() + 1, twin);
  RestartClient();
  const auto tutorials = TutorialManager::Instance()->TutorialList();
  EXPECT_TRUE(tutorials->TutorialExists(9)) << "the one after the duplicate is there";
  EXPECT_EQ(Cast<Tutorial>(tutorials->LoadById(7))->Steps().size(), 3u);
}

TEST_F(TutorialManagerTest, ProgressIsSavedWhenTheServerSentNone) {
  TutorialManager::UserProgressMapModel progress;
  EXPECT_EQ(progress.LoadById(4)->State(), Progress::NotStarted);
  progress.UpdateTutorialProgress(4, 2);
  EXPECT_TRUE(progress.IsUserInTutorial(4));
  EXPECT_EQ(progress.StepIdForTutorial(4), 2);
  progress.SetTutorialSkipped(4);
  EXPECT_TRUE(progress.HasUserCompletedTutorial(4));
}

// A listener of the cancel may play the next tutorial (a dialog queue going on to its next turn):
// the cancel that it answers doesn't take that one away from the manager, which would then let a
// second tutorial play beside it.
TEST_F(TutorialManagerTest, ATutorialPlayedFromTheCancelStaysCurrent) {
  AddHeldTutorial(11);
  HoldAction::held = true;
  bool followed = false;
  Subscription next = TutorialManager::TutorialCancelled().Subscribe(Closure([&followed](int id) {
    if (id == 7) followed = TutorialManager::Instance()->PlayTutorial(11);
  }));
  ASSERT_TRUE(Manager()->PlayTutorial(7));
  RunFrames(3);
  Manager()->CancelCurrentTutorial();
  ASSERT_TRUE(followed);
  EXPECT_TRUE(Manager()->IsUserInTutorialId(11));
  EXPECT_TRUE(Manager()->IsUserInTutorial());
  EXPECT_FALSE(Manager()->PlayTutorial(7)) << "one tutorial at a time";
}

// Two tutorials skipped in one frame, with the second played between, are each reported: the
// second skip doesn't take the first one's handlers away before it lands.
TEST_F(TutorialManagerTest, TwoSkipsInOneFrameAreEachReported) {
  AddHeldTutorial(11);
  HoldAction::held = true;
  ASSERT_TRUE(Manager()->PlayTutorial(7));
  RunFrames(3);
  Manager()->SkipCurrentTutorial();
  ASSERT_TRUE(Manager()->PlayTutorial(11));
  Manager()->SkipCurrentTutorial();
  RunFrames(2);
  EXPECT_EQ(std::ranges::count(events, std::string("skipped 7")), 1);
  EXPECT_EQ(std::ranges::count(events, std::string("skipped 11")), 1);
  Flush();
  EXPECT_EQ(StoredRecord(7)->State(), Progress::Skipped);
  EXPECT_EQ(StoredRecord(11)->State(), Progress::Skipped);
}

TEST_F(TutorialManagerTest, AfterASyncErrorTheNextPlayOnlyReportsASkip) {
  HoldAction::held = true;
  ASSERT_TRUE(Manager()->PlayTutorial(7));
  // As the server client raises it, for a reply that drops the local data.
  Core::TarnAPILocator::GetAPI()->SyncError()(nullptr, nullptr);
  Manager()->CancelCurrentTutorial();
  EXPECT_FALSE(Manager()->PlayTutorial(7));
  EXPECT_EQ(Manager()->UserProgress()->LoadById(7)->State(), Progress::Started)
      << "the local record stays";
  Flush();
  EXPECT_EQ(StoredRecord(7)->State(), Progress::Skipped);
  EXPECT_FALSE(Manager()->PlayTutorial(7)) << "the server's progress now has it skipped";
}

// A tutorial whose action fails as it ends has ended all the same, and is heard so: its record,
// the server and whoever waits for its end (its turn in the dialog queue) learn that it completed,
// was skipped or was cancelled, rather than its record staying in progress for a replay and the
// dialogs behind it waiting for good.
TEST_F(TutorialManagerTest, AnEndThatFailsIsHeardAllTheSame) {
  const auto broken = New<TutorialMessage>();
  broken->tutorialId = 13;
  const auto action = ActionMessage(1, "TestBrokenEnd");
  action->revertsOnEnded = true;
  broken->steps.push_back(StepMessage(1, 1, {action}, true));
  server.GameModel<TutorialListMessage>("Tutorials").values.push_back(broken);
  struct Case {
    std::string how;
    std::function<void()> end;
    std::string heard;
    Progress recorded;
  };
  const std::vector<Case> cases = {
      {"completed", [] { HoldAction::held = false; }, "complete 13", Progress::Completed},
      {"skipped", [] { TutorialManager::Instance()->SkipCurrentTutorial(); }, "skipped 13",
       Progress::Skipped},
      {"cancelled", [] { EXPECT_ANY_THROW(TutorialManager::Instance()->CancelCurrentTutorial()); },
       "cancelled 13", Progress::Started},
  };
  for (const Case& each : cases) {
    SCOPED_TRACE(each.how);
    server.EditStored<UserTutorialProgressDictionaryMessage>(
        "TutorialProgress", [](auto& progress) { progress.data.Clear(); });
    RestartClient();
    Listen();
    events.clear();
    if (each.how != "cancelled") ExpectLoggedError("a broken end");
    HoldAction::held = true;
    int turnEnds = 0;
    const auto turn = New<TutorialViewAction>(
        13, Closure([&turnEnds](const Ref<UI::IPresentationAction>&) { ++turnEnds; }));
    turn->PresentationAction()();
    ASSERT_TRUE(Manager()->IsUserInTutorialId(13));
    RunFrames(3);
    each.end();
    RunFrames(3);
    EXPECT_EQ(std::ranges::count(events, each.heard), 1);
    EXPECT_EQ(turnEnds, 1) << "the dialogs behind it go on";
    EXPECT_FALSE(Manager()->IsUserInTutorial());
    EXPECT_FALSE(Manager()->IsUserInTutorialId(13)) << "the manager let it go";
    Flush();
    EXPECT_EQ(StoredRecord(13)->State(), each.recorded);
  }
}

// A step whose action fails as it ends is over all the same: the next step still enters, and its
// advance is recorded, rather than the tutorial standing on a step never entered with every touch
// held for good.
TEST_F(TutorialManagerTest, AStepWhoseEndFailsStillLetsTheNextOneIn) {
  ExpectLoggedError("a broken end");
  const auto broken = New<TutorialMessage>();
  broken->tutorialId = 15;
  const auto action = ActionMessage(1, "TestBrokenEnd");
  action->revertsOnEnded = true;
  broken->steps.push_back(StepMessage(1, 1, {action}, true));
  broken->steps.push_back(StepMessage(2, 2, {ActionMessage(1, "TestHold")}));
  server.GameModel<TutorialListMessage>("Tutorials").values.push_back(broken);
  RestartClient();
  Listen();
  HoldAction::held = true;
  ASSERT_TRUE(Manager()->PlayTutorial(15));
  RunFrames(3);
  HoldAction::held = false;
  ASSERT_TRUE(RunUntil([&] { return !Manager()->IsUserInTutorial(); }, 2));
  EXPECT_EQ(events,
            (std::vector<std::string>{"started 15", "step 15/1", "step 15/2", "complete 15"}));
  Flush();
  EXPECT_EQ(StoredRecord(15)->State(), Progress::Completed);
}

// An action of a step that fails as it starts does nothing from then on, as one of a type no kind
// has: the step's other actions start and its tutorial plays on, rather than waiting for good on an
// action that will never load, with every touch held. It is ended with its step all the same, for
// whatever it had put up before it failed.
TEST_F(TutorialManagerTest, AStepsActionThatFailsAsItStartsIsPassedOver) {
  ExpectLoggedError("a broken load");
  BrokenLoadAction::ended = 0;
  const auto broken = New<TutorialMessage>();
  broken->tutorialId = 16;
  broken->steps.push_back(
      StepMessage(1, 1, {ActionMessage(1, "TestBrokenLoad"), ActionMessage(2, "TestHold")}, true));
  server.GameModel<TutorialListMessage>("Tutorials").values.push_back(broken);
  RestartClient();
  Listen();
  HoldAction::held = true;
  ASSERT_TRUE(Manager()->PlayTutorial(16));
  ASSERT_TRUE(RunUntil([&] { return Manager()->CurrentTutorial()->IsCurrentStepFullyLoaded(); }, 1))
      << "the action after it starts, and the step loads";
  HoldAction::held = false;
  ASSERT_TRUE(RunUntil([&] { return !Manager()->IsUserInTutorial(); }, 1));
  EXPECT_EQ(events.back(), "complete 16");
  EXPECT_EQ(BrokenLoadAction::ended, 1);
}

}  // namespace
}  // namespace Tarnix::Tutorials
