#include <gtest/gtest.h>

#include "assets/pools/object_pool.h"
#include "assets/pools/prefab_pooler.h"
#include "client/context/game_context_controller.h"
#include "core/routines/coroutine_helper.h"
#include "engine/ui/controls/button.h"
#include "features/tutorials/tutorial_factory.h"
#include "features/tutorials/tutorial_manager.h"
#include "platform/performance/performance_tracker.h"
#include "tests/features/tutorials/tutorial_support.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Tutorials {
namespace {

using namespace Testing;
using namespace Tarnix::Testing;

/// A step that holds until the button "Hold", which nobody presses.
Ref<TutorialActionMessage> Hold(int id, int order) {
  const auto message = ActionMessage(id, "WaitOnButtonPressed", order);
  message->gameObjectInfo->names = {"Hold"};
  return message;
}

/// While the game has no board, its tutorials' board steps end at once.
class BoardActionsTest : public ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    TutorialManager::Instance()->InitGameContextModel(context);
  }

  void SetUp() override {
    ClientTest::SetUp();
    auto& list = server.GameModel<TutorialListMessage>("Tutorials").values;
    const auto tutorial = New<TutorialMessage>();
    tutorial->tutorialId = 5;
    const auto craft = ActionMessage(1, "StartCraft", 1);
    craft->craftInfo->craftId = 3;
    craft->craftInfo->fertilize = true;
    tutorial->steps = {
        StepMessage(1, 1, {craft, ActionMessage(2, "HarvestCraft", 2)}),
        StepMessage(2, 2,
                    {ActionMessage(3, "SkipIfCellItemExists", 1),
                     ActionMessage(4, "SkipIfCellItemMissing", 2)}),
        StepMessage(3, 3, {ActionMessage(5, "WaitOnButtonPressed", 1)}),
    };
    list.push_back(tutorial);
    const auto labelled = New<TutorialMessage>();
    labelled->tutorialId = 6;
    labelled->steps = {
        StepMessage(1, 1, {ActionMessage(6, "SetFPSContext", 1)}),
        StepMessage(2, 2, {ActionMessage(7, "WaitOnButtonPressed", 1)}),
    };
    list.push_back(labelled);
    // Tutorial 8 skips itself when a new board comes; 9 only waits.
    const auto reloaded = New<TutorialMessage>();
    reloaded->tutorialId = 8;
    reloaded->steps = {StepMessage(1, 1, {ActionMessage(8, "SkipOnBoardReload", 1), Hold(9, 2)})};
    list.push_back(reloaded);
    const auto waiting = New<TutorialMessage>();
    waiting->tutorialId = 9;
    waiting->steps = {StepMessage(1, 1, {Hold(10, 1)})};
    list.push_back(waiting);
    const auto labelledUntilItEnds = New<TutorialMessage>();
    labelledUntilItEnds->tutorialId = 10;
    const auto label = ActionMessage(11, "SetFPSContext", 1);
    label->revertsOnEnded = true;
    labelledUntilItEnds->actions = {label};
    labelledUntilItEnds->steps = {StepMessage(1, 1, {Hold(12, 1)})};
    list.push_back(labelledUntilItEnds);
    // Tutorial 11 listens for a new board in its one step, and ends at once without a revert.
    const auto passedBy = New<TutorialMessage>();
    passedBy->tutorialId = 11;
    passedBy->steps = {StepMessage(1, 1, {ActionMessage(13, "SkipOnBoardReload", 1)})};
    list.push_back(passedBy);
    StartClient();
    SceneObject::Create("Hold")->AddComponent<Button>();
    listening += TutorialManager::TutorialSkipped().Subscribe(
        Closure([this](int id) { events.push_back("skipped " + std::to_string(id)); }));
    listening += TutorialManager::TutorialComplete().Subscribe(
        Closure([this](int id) { events.push_back("complete " + std::to_string(id)); }));
  }

  std::vector<std::string> events;
  Subscriptions listening;
};

TEST_F(BoardActionsTest, CraftsEndAtOnceAndAMissingCellSkipsTheTutorialOnce) {
  ASSERT_TRUE(TutorialManager::Instance()->PlayTutorial(5));
  RunFrames(30);
  EXPECT_EQ(events, std::vector<std::string>{"skipped 5"});
}

// A preload's names are loads started in one frame, so a served list starts no more than the
// templates it names: a name that none has, or one named again, starts nothing.
TEST_F(BoardActionsTest, APreloadStartsOneLoadForEachTemplateItNames) {
  constexpr char kTemplate[] = "game_background";
  ASSERT_TRUE(Core::PrefabPooler::CanLoad(kTemplate));
  const auto message = ActionMessage(20, "PreloadPrefabs");
  for (int i = 0; i < 10'000; ++i)
    message->gameObjectInfo->names.push_back(i % 2 ? kTemplate : "missing_" + std::to_string(i));
  const Ref<ITutorialAction> action = TutorialActionMessageExtensions::MakeAction(*message);
  Core::CoroutineHelper::EnableCoroutineTracking(true);
  action->OnActionStarted();
  EXPECT_LE(Core::CoroutineHelper::GetTrackedCoroutines().size(), 1u);
  RunFrames(5);
  EXPECT_EQ(Core::ObjectPoolFactory::GetObjectPool()->ObjectCount(kTemplate), 1);
}

TEST_F(BoardActionsTest, TheFrameRateSamplesOfATutorialNameItAndTheStepThatPlays) {
  using enum PerformanceTracking::FPSBucketTracker::ContextKey;
  const auto tracker = Spawn<PerformanceTracking::PerformanceTracker>();
  const auto& samples = *tracker->GetFPSBucketTracker();
  ASSERT_TRUE(TutorialManager::Instance()->PlayTutorial(6));
  RunFrames(30);
  EXPECT_EQ(samples.QueuedContext(TutorialId), "6");
  EXPECT_EQ(samples.QueuedContext(TutorialStepId), "2");
}

// Only an update that brings the board skips, and only once: a later board leaves the next tutorial
// alone.
TEST_F(BoardActionsTest, ANewBoardSkipsTheTutorialOnceAndOtherUpdatesDoNothing) {
  const auto update = [](const char* key) {
    Core::GameContextController::OnGameContextUpdated().Invoke({{key, Ref<ProtobufMessage>()}});
    RunFrames(5);
  };
  ASSERT_TRUE(TutorialManager::Instance()->PlayTutorial(8));
  RunFrames(10);
  update("UserItems");
  EXPECT_TRUE(events.empty());
  update("Board");
  EXPECT_EQ(events, std::vector<std::string>{"skipped 8"});

  ASSERT_TRUE(TutorialManager::Instance()->PlayTutorial(9));
  RunFrames(10);
  update("Board");
  EXPECT_EQ(events, std::vector<std::string>{"skipped 8"});
}

// A wait for a new board that outlives its step, without a revert, skips its own tutorial only: a
// board that comes once that one has ended leaves the tutorial playing then alone, where it was
// skipped in its place.
TEST_F(BoardActionsTest, ANewBoardAfterItsTutorialEndedSkipsNoOther) {
  ASSERT_TRUE(TutorialManager::Instance()->PlayTutorial(11));
  RunFrames(10);
  ASSERT_EQ(events, std::vector<std::string>{"complete 11"});
  ASSERT_TRUE(TutorialManager::Instance()->PlayTutorial(9));
  RunFrames(10);
  Core::GameContextController::OnGameContextUpdated().Invoke({{"Board", Ref<ProtobufMessage>()}});
  RunFrames(5);
  EXPECT_EQ(events, std::vector<std::string>{"complete 11"});
  EXPECT_TRUE(TutorialManager::Instance()->IsUserInTutorialId(9));
}

// A tutorial-wide label that reverts is taken away with its tutorial.
TEST_F(BoardActionsTest, AFrameRateLabelThatRevertsTakesTheLabelsAwayWhenItEnds) {
  using enum PerformanceTracking::FPSBucketTracker::ContextKey;
  const auto tracker = Spawn<PerformanceTracking::PerformanceTracker>();
  const auto& samples = *tracker->GetFPSBucketTracker();
  ASSERT_TRUE(TutorialManager::Instance()->PlayTutorial(10));
  RunFrames(30);
  ASSERT_EQ(samples.QueuedContext(TutorialId), "10");
  TutorialManager::Instance()->SkipCurrentTutorial();
  RunFrames(10);
  EXPECT_EQ(events, std::vector<std::string>{"skipped 10"});
  EXPECT_EQ(samples.QueuedContext(TutorialId), "");
  EXPECT_EQ(samples.QueuedContext(TutorialStepId), "");
}

}  // namespace
}  // namespace Tarnix::Tutorials
