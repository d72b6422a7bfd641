// The swipes' scene: a swipe on the floor draws its trail, red until it is long enough to count
// and green after; a touch that begins on the panel or on the floor's rug is kept from the swipes,
// and so is every touch while a note is up, and the pause shuts every touch out for its two
// seconds.

#include "base/format.h"
#include "engine/graphics/line_renderer.h"
#include "engine/scene/scene.h"
#include "input/touch/swipe_handler.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "ui/dialogs/message_dialog.h"

namespace Tarnix::Core {
namespace {

using namespace Testing;

class TouchJourney : public SceneAtSizeTest {
 protected:
  void SetUp() override {
    SceneAtSizeTest::SetUp();
    Scenes::Load("touch");
    player.Wait(0.3);
    trail = Scenes::FindComponent<LineRenderer>();
    ASSERT_TRUE(trail);
    const Ref<SwipeHandler> swipes = Scenes::FindComponent<SwipeHandler>();
    ASSERT_TRUE(swipes);
    ended = swipes->SwipeEnded.Subscribe(Closure([this](const Ref<SwipeData>&) { ++swipesEnded; }));
  }

  /// Across the middle of the floor, left to right.
  void SwipeOnTheFloor() { player.DragAt(From(), From() + Vector2(400, 0), 0.3); }
  Vector2 From() const { return Vector2(GetParam()) * Vector2(0.25f, 0.5f); }

  Ref<LineRenderer> trail;
  int swipesEnded = 0;
  Subscription ended;
};

TEST_P(TouchJourney, ASwipeDrawsItsTrailAndOnlyTouchesOnTheFloorCount) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  constexpr Color kRed{1, 0, 0};
  constexpr Color kGreen{0, 1, 0};

  player.PressAt(From());
  player.MoveTo(From() + Vector2(80, 0), 0.2);
  EXPECT_GE(trail->Points().size(), 2u);
  EXPECT_EQ(trail->EndColor(), kRed) << "80 pixels are too short to count";
  player.MoveTo(From() + Vector2(400, 40), 0.3);
  EXPECT_EQ(trail->StartColor(), kWhite);
  EXPECT_EQ(trail->EndColor(), kGreen);
  player.Screenshot("touch_swipe_" + size);
  player.Release();
  player.Wait(0.1);
  EXPECT_TRUE(trail->Points().empty()) << "the trail goes with the finger";
  EXPECT_EQ(swipesEnded, 1);

  player.Drag("Panel/Caption", {300, 260}, 0.3);
  player.Wait(0.1);
  EXPECT_EQ(swipesEnded, 1) << "a touch that begins on the panel is no swipe";

  player.Tap("Pause");
  player.Wait(0.2);
  SwipeOnTheFloor();
  EXPECT_EQ(swipesEnded, 1) << "nothing reaches the floor while input is paused";
  player.Wait(2);
  SwipeOnTheFloor();
  player.Wait(0.1);
  EXPECT_EQ(swipesEnded, 2) << "and everything does again after two seconds";
}

TEST_P(TouchJourney, NoSwipeBeginsOnTheRugNorUnderANote) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  const Vector2 rug = player.PositionOf("Rug");
  player.DragAt(rug, rug - Vector2(400, 0), 0.3);
  player.Wait(0.1);
  EXPECT_EQ(swipesEnded, 0) << "a swipe that begins on the rug is no swipe";
  player.DragAt(rug - Vector2(0, 240), rug - Vector2(400, 240), 0.3);
  player.Wait(0.1);
  EXPECT_EQ(swipesEnded, 1) << "one that begins below it is";

  player.Screenshot("touch_rug_" + size);

  // This scene shows no notes, so one stays queued: a note on its way holds the swipes back.
  const auto note = UI::MessageViewController::Present({.header = "A note"});
  SwipeOnTheFloor();
  player.Wait(0.1);
  EXPECT_EQ(swipesEnded, 1) << "nothing is swiped while a note waits to come up";
  note->Dismiss();
  SwipeOnTheFloor();
  player.Wait(0.1);
  EXPECT_EQ(swipesEnded, 2) << "and swipes count again once it has gone";
}

INSTANTIATE_TEST_SUITE_P(Screens, TouchJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::Core
