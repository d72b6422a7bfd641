#include <gtest/gtest.h>

#include "features/tutorials/tutorial_factory.h"
#include "features/tutorials/tutorial_manager.h"
#include "platform/performance/performance_tracker.h"
#include "tests/features/tutorials/tutorial_support.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Tutorials {
namespace {

using namespace Testing;
using namespace Tarnix::Testing;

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
    StartClient();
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

TEST_F(BoardActionsTest, TheFrameRateSamplesOfATutorialNameItAndTheStepThatPlays) {
  using enum PerformanceTracking::FPSBucketTracker::ContextKey;
  const auto tracker = Spawn<PerformanceTracking::PerformanceTracker>();
  const auto& samples = *tracker->GetFPSBucketTracker();
  ASSERT_TRUE(TutorialManager::Instance()->PlayTutorial(6));
  RunFrames(30);
  EXPECT_EQ(samples.QueuedContext(TutorialId), "6");
  EXPECT_EQ(samples.QueuedContext(TutorialStepId), "2");
}

}  // namespace
}  // namespace Tarnix::Tutorials
