#include <gtest/gtest.h>

#include "features/social/tutorial_app_event_behaviour.h"
#include "features/tutorials/tutorial_manager.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Social {
namespace {

using namespace Testing;
using Tutorials::TutorialManager;

class TutorialAppEventTest : public EngineTest {};

TEST_F(TutorialAppEventTest, ReportsItsOwnTutorialUntilThatEnds) {
  const auto tracker = Spawn<TutorialAppEventBehaviour>();
  tracker->SetTrackedTutorialId(7);
  TutorialManager::TutorialAdvancedToStep()(7, 1);
  TutorialManager::TutorialSkipped()(8);
  RunFrames(1);
  EXPECT_TRUE(tracker) << "another tutorial's end is not its own";
  TutorialManager::TutorialComplete()(7);
  RunFrames(1);
  EXPECT_FALSE(tracker);
}

}  // namespace
}  // namespace Tarnix::Social
