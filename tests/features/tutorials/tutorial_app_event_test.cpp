#include <gtest/gtest.h>

#include "features/social/gateway/facebook_helper.h"
#include "features/social/tutorial_app_event_behaviour.h"
#include "features/tutorials/tutorial_manager.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/social/fake_social_sdk.h"

namespace Tarnix::Social {
namespace {

using namespace Testing;
using Tutorials::TutorialManager;

class TutorialAppEventTest : public EngineTest {};

// Each step of its own tutorial goes to the network with the step's number; another tutorial's
// steps and end go by unheard, and its own end takes it away, skipped or completed.
TEST_F(TutorialAppEventTest, ReportsItsOwnTutorialUntilThatEnds) {
  const auto sdk = Testing::FakeSocialSdk::Install();
  const auto facebook = FacebookHelper::Instance();
  ASSERT_TRUE(RunUntil([] { return FacebookHelper::socialSdkInitialized(); }));
  // The game names none of its app events; one named here shows what would go out.
  facebook->AppEventStringMap()[AppEventType::CompletedTutorial] = "tutorial";
  for (const bool skipped : {false, true}) {
    SCOPED_TRACE(skipped ? "skipped" : "completed");
    sdk->appEvents.clear();
    sdk->appEventParameters.clear();
    const auto tracker = Spawn<TutorialAppEventBehaviour>();
    tracker->SetTrackedTutorialId(7);
    TutorialManager::TutorialAdvancedToStep()(7, 1);
    TutorialManager::TutorialAdvancedToStep()(8, 4);
    TutorialManager::TutorialAdvancedToStep()(7, 12);
    TutorialManager::TutorialSkipped()(8);
    TutorialManager::TutorialComplete()(8);
    RunFrames(1);
    EXPECT_TRUE(tracker) << "another tutorial's end is not its own";
    (skipped ? TutorialManager::TutorialSkipped() : TutorialManager::TutorialComplete())(7);
    TutorialManager::TutorialAdvancedToStep()(7, 13);
    RunFrames(1);
    EXPECT_FALSE(tracker);
    EXPECT_EQ(sdk->appEvents, (std::vector<std::string>{"tutorial", "tutorial"}));
    ASSERT_EQ(sdk->appEventParameters.size(), 2u);
    EXPECT_EQ(sdk->appEventParameters[0].GetOr("Tutorial Step", {}),
              Core::SocialEventValue(int64_t{1}));
    EXPECT_EQ(sdk->appEventParameters[1].GetOr("Tutorial Step", {}),
              Core::SocialEventValue(int64_t{12}));
  }
  facebook->AppEventStringMap().Clear();
  Testing::FakeSocialSdk::Current() = nullptr;
}

}  // namespace
}  // namespace Tarnix::Social
