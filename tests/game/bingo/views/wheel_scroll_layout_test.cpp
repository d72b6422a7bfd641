// The 3D page wheel: page steps settle exactly on a page, a drag turns it with the finger.

#include "game/bingo/views/hud/wheel_scroll_layout.h"

#include <cmath>

#include "engine/graphics/camera.h"
#include "engine/graphics/screen.h"
#include "engine/input/event_system.h"
#include "engine/scene/scene_object.h"
#include "input/touch/swipe_handler.h"
#include "input/touch/touch_input.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/engine/player.h"

namespace Tarnix::Game::Bingo {
namespace {

using Testing::RunSeconds;

class WheelScrollLayoutTest : public Testing::EngineTest {
 protected:
  void SetUp() override {
    const auto object = SceneObject::Create("Wheel");
    object->SetActive(false);
    swipes = object->AddComponent<Core::SwipeHandler>();
    wheel = object->AddComponent<WheelScrollLayout>();
    wheel->SetPageCount(4);
    object->SetActive(true);
  }

  /// The wheel's turn about its x axis, in (-180, 180].
  float Turn() const {
    const Vector3 forward = wheel->Owner().LocalRotation() * Vector3(0, 0, 1);
    return -std::atan2(forward.y, forward.z) * 57.29578f;
  }

  /// A screen point at that height of the viewport.
  static Vector2 At(float viewportY) {
    const Ref<Camera> camera = Camera::Main();
    const float height =
        camera ? static_cast<float>(camera->PixelHeight()) : static_cast<float>(Screen::Height());
    return {0, viewportY * height};
  }

  void Swipe(float fromViewportY, float toViewportY) {
    const auto data = New<Core::SwipeData>();
    data->PrevEndPosition = At(fromViewportY);
    data->EndPosition = At(toViewportY);
    swipes->SwipeUpdated.Invoke(data);
    RunSeconds(0.05f);
  }

  Ref<Core::SwipeHandler> swipes;
  Ref<WheelScrollLayout> wheel;
};

TEST_F(WheelScrollLayoutTest, PageStepsSettleExactlyOnAPageAndAddUp) {
  wheel->NextPage();
  RunSeconds(3);
  EXPECT_EQ(wheel->InternalState(), WheelScrollLayout::ScrollState::Idle);
  EXPECT_NEAR(Turn(), -90, 0.001f);

  wheel->PrevPage();
  RunSeconds(0.05f);
  wheel->PrevPage();  // during the first: two pages in all
  RunSeconds(3);
  EXPECT_NEAR(Turn(), 90, 0.001f);
}

TEST_F(WheelScrollLayoutTest, TheSwipeBandMapsOntoHalfTheWheel) {
  const float minY = 0.03f, maxY = 0.8f;
  const auto squeezed = [&](float y) { return minY + y * (maxY - minY); };
  EXPECT_NEAR(wheel->SwipeAngle(At(squeezed(0.5f)), At(squeezed(1))), -90, 0.01f);
  EXPECT_NEAR(wheel->SwipeAngle(At(squeezed(0)), At(squeezed(1))), -180, 0.01f);
  EXPECT_NEAR(wheel->SwipeAngle(At(maxY), At(0.99f)), 0, 0.01f) << "beyond the band";
  EXPECT_NEAR(wheel->SwipeAngle(At(0), At(minY)), 0, 0.01f);
}

TEST_F(WheelScrollLayoutTest, ADragTurnsWithTheFingerAndTellsWhichWayThePagesWent) {
  int next = 0, prev = 0;
  wheel->onWheelCenteredChangedNext += Closure([&] { ++next; });
  wheel->onWheelCenteredChangedPrev += Closure([&] { ++prev; });
  const float minY = 0.03f, maxY = 0.8f;
  const auto squeezed = [&](float y) { return minY + y * (maxY - minY); };

  // Down the band by 60 degrees, then 40 more: the page at the centre changes on the second.
  Swipe(squeezed(1), squeezed(0.5f + 0.5f * std::cos(60 / 57.29578f)));
  EXPECT_NEAR(Turn(), 60, 0.05f);
  Swipe(squeezed(0.5f + 0.5f * std::cos(60 / 57.29578f)),
        squeezed(0.5f - 0.5f * std::cos(80 / 57.29578f)));
  EXPECT_NEAR(Turn(), 100, 0.05f);
  RunSeconds(1);
  EXPECT_NEAR(Turn(), 100, 0.05f) << "a drag doesn't snap";
  EXPECT_EQ(wheel->InternalState(), WheelScrollLayout::ScrollState::Idle);

  // The swipe that finds the new page raises once; back the other way raises the other.
  EXPECT_EQ(next, 1);
  EXPECT_EQ(prev, 0);
  EXPECT_EQ(wheel->ActivePageIndex(), 3) << "turning forwards brings the last page round";
  Swipe(squeezed(0.5f), squeezed(1));
  Swipe(squeezed(0.5f), squeezed(0.6f));
  EXPECT_EQ(next, 1);
  EXPECT_EQ(prev, 1);
  EXPECT_EQ(wheel->ActivePageIndex(), 0);
}

// The wheel's view sets the drum at its resting angle each time it comes up. A turn that the finger
// made, or a page step under way, as the wheel was put away is done with by then: it doesn't turn
// the drum off its rest once the wheel is back.
TEST_F(WheelScrollLayoutTest, AMotionCutShortByPuttingTheWheelAwayIsDoneWithBeforeItIsBack) {
  const float minY = 0.03f, maxY = 0.8f;
  const auto squeezed = [&](float y) { return minY + y * (maxY - minY); };
  for (const bool paging : {false, true}) {
    if (paging) {
      wheel->NextPage();
      RunSeconds(0.05f);
    } else {
      // The update comes in the frame that puts the wheel away, before the wheel's own step.
      const auto data = New<Core::SwipeData>();
      data->PrevEndPosition = At(squeezed(1));
      data->EndPosition = At(squeezed(0.5f));
      swipes->SwipeUpdated.Invoke(data);
    }
    wheel->Owner().SetActive(false);
    EXPECT_EQ(wheel->InternalState(), WheelScrollLayout::ScrollState::Idle) << paging;
    wheel->Owner().SetLocalEulerAngles(Vector3(0));
    wheel->Owner().SetActive(true);
    RunSeconds(1);
    EXPECT_NEAR(Turn(), 0, 0.001f) << (paging ? "a page step" : "a drag");
  }
}

// A finger laid on the wheel and held there turns nothing, whatever the swipe before it left
// behind; moved, it turns the wheel by its own travel alone.
TEST_F(WheelScrollLayoutTest, AFingerHeldStillTurnsNothingAndAMovedOneOnlyItsTravel) {
  Testing::Spawn<EventSystem>();
  Core::TouchInput::Instance();
  Testing::Player player;
  player.pace = 0;
  RunSeconds(0.2f);
  const float minY = 0.03f, maxY = 0.8f;
  const auto squeezed = [&](float y) { return minY + y * (maxY - minY); };
  for (int swipe = 0; swipe < 2; ++swipe) {
    const float before = Turn();
    player.PressAt(At(squeezed(0.5f)) + Vector2(Screen::Width() / 2, 0));
    RunSeconds(0.3f);
    EXPECT_NEAR(Turn(), before, 0.05f) << "swipe " << swipe;
    player.MoveTo(
        At(squeezed(0.5f + 0.5f * std::cos(60 / 57.29578f))) + Vector2(Screen::Width() / 2, 0),
        0.1);
    RunSeconds(0.1f);
    EXPECT_NEAR(Turn(), before - 30, 0.5f) << "swipe " << swipe;
    player.Release();
    RunSeconds(0.5f);
  }
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
