/*
 * Follows the box of a QzAssertHelper through its life: it goes by itself when nothing failed,
 * stays while an assertion fails, and closes on a tap or once the condition holds. Frames are run
 * after each step because the helper's state is checked only after it has had its turn.
 */
#include "core/debug/qz_debug.h"

#include "engine/scene/rect_transform.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/text_graphic.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Core::QzDebug {
namespace {

using AssertBoxTest = Testing::EngineTest;

TEST_F(AssertBoxTest, OnlyAFailedAssertionStaysUntilItIsTapped) {
  // Never set up, so it has no failure to show and is gone after the frames.
  const auto passed = Testing::Spawn<QzAssertHelper>();
  const auto failed = Testing::Spawn<QzAssertHelper>();
  failed->Setup(false, "The card has no tiles");
  Testing::RunFrames(2);
  EXPECT_FALSE(passed);
  const Vector2 size = SceneObject::Find("Box")->GetRectTransform()->Size();
  EXPECT_NEAR(size.x, 640, 0.1);
  EXPECT_NEAR(size.y, 216, 0.1);

  failed->GetComponentInChildren<Button>()->onClick.Invoke();
  Testing::RunFrames();
  EXPECT_FALSE(failed);
}

TEST_F(AssertBoxTest, AShownBoxGoesOnceItsConditionHolds) {
  const auto helper = Testing::Spawn<QzAssertHelper>();
  helper->Setup(false, "Waiting for the deal");
  Testing::RunFrames(2);
  // Stops the test here if the helper is gone, since the next lines use it.
  ASSERT_TRUE(helper);
  helper->Setup(false, "Still waiting for the deal");
  Testing::RunFrames();
  EXPECT_EQ(helper->GetComponentInChildren<PlainText>()->GetText(), "Still waiting for the deal")
      << "a new message takes the old one's place in the box that is up";
  helper->Setup(true, "Waiting for the deal");
  Testing::RunFrames();
  EXPECT_FALSE(helper);
}

}  // namespace
}  // namespace Tarnix::Core::QzDebug
