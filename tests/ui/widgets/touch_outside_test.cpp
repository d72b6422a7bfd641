/*
 * Plays touch gestures against a detector that reports touches landing outside a panel, and counts
 * its reports. Watch builds the scene and subscribes the fixture's counter; each test then drives
 * the player and compares the count. The parameterised test covers the detector's two settings,
 * and the others cover deactivation in mid-drag and the global switch.
 */
#include "engine/ui/canvas.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/engine/player.h"
#include "ui/views/behaviours/touch_behaviours.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

constexpr Vector2 kInside{640, 360};
// Still outside after the 80-pixel drags below, which end at (180, 100), so those cases turn on
// movement alone and not on where the touch ends.
constexpr Vector2 kOutside{100, 100};

struct Case {
  const char* name;
  bool detectTouchUp;
  bool cancelOnDrag;
  Vector2 from, to;
  // Reports expected over the whole gesture; equal from and to make it a tap.
  int outsideTouches;
};

/// A 200-pixel panel in the middle of the screen, watched by a detector.
class TouchOutsideTest : public EngineTest, public ::testing::WithParamInterface<Case> {
 protected:
  Ref<DetectTouchOutsideUIObject> Watch(bool detectTouchUp, bool cancelOnDrag) {
    player.pace = 0;
    Core::TouchInput::Instance();
    SceneObject& canvas = Spawn<Canvas>()->Owner();
    const Ref<RectTransform> panel =
        SceneObject::Create("Panel", &canvas)->AddComponent<RectTransform>();
    panel->SetSize({200, 200});
    const Ref<SceneObject> holder = SceneObject::Create("Detector", &canvas);
    // Kept inactive while the rectangles, settings and listener are put in place, so the detector
    // first becomes active with all of them set.
    holder->SetActive(false);
    const Ref<DetectTouchOutsideUIObject> detector =
        holder->AddComponent<DetectTouchOutsideUIObject>();
    detector->SetInsideRects({panel});
    Author(*detector, "detectTouchUp", detectTouchUp);
    Author(*detector, "cancelOnDrag", cancelOnDrag);
    detector->OnTouchedOutside() += Closure([this] { ++outsideTouches; });
    holder->SetActive(true);
    RunSeconds(0.5);
    return detector;
  }

  Player player;
  int outsideTouches = 0;
};

TEST_P(TouchOutsideTest, CountsOnlyTouchesOutsideThePanel) {
  const Case& c = GetParam();
  Watch(c.detectTouchUp, c.cancelOnDrag);
  player.DragAt(c.from, c.to);
  RunSeconds(0.5);
  EXPECT_EQ(outsideTouches, c.outsideTouches);
}

// Without detectTouchUp the start of the touch decides: outside to inside counts 1. With it the
// end decides, so the same gesture counts 0 and its opposite 1. cancelOnDrag then drops a drag
// that lies wholly outside.
INSTANTIATE_TEST_SUITE_P(
    Gestures, TouchOutsideTest,
    ::testing::Values(Case{"TapInside", false, false, kInside, kInside, 0},
                      Case{"TapOutside", false, false, kOutside, kOutside, 1},
                      Case{"BeginOutsideEndInside", false, false, kOutside, kInside, 1},
                      Case{"BeginInsideEndOutsideOnUp", true, false, kInside, kOutside, 1},
                      Case{"BeginOutsideEndInsideOnUp", true, false, kOutside, kInside, 0},
                      Case{"TapOutsideOnUpCancellingDrags", true, true, kOutside, kOutside, 1},
                      Case{"DragOutsideOnUpCancellingDrags", true, true, kOutside,
                           kOutside + Vector2(80, 0), 0},
                      Case{"DragOutsideOnUp", true, false, kOutside, kOutside + Vector2(80, 0), 1}),
    [](const auto& info) { return std::string(info.param.name); });

// A drag cut off by the detector going away ends unheard: back, it takes the next plain tap
// outside as it would any other, rather than cancel it as the end of that old drag.
TEST_F(TouchOutsideTest, ADragCutOffByItsGoingCancelsNoLaterTap) {
  const Ref<DetectTouchOutsideUIObject> detector = Watch(true, true);
  player.PressAt(kOutside);
  player.MoveTo(kOutside + Vector2(80, 0), 0.25);
  // Deactivated before the release, so the finger lifts while the detector is off.
  detector->Owner().SetActive(false);
  player.Release();
  RunSeconds(0.2);
  detector->Owner().SetActive(true);
  player.TapAt(kOutside);
  RunSeconds(0.2);
  EXPECT_EQ(outsideTouches, 1);
}

TEST_F(TouchOutsideTest, TheGlobalSwitchSilencesEveryDetector) {
  Watch(false, false);
  DetectTouchOutsideUIObject::TouchOutsideDetectionDisabled = true;
  player.TapAt(kOutside);
  // The flag is static and would outlast this test, so it is put back here; the second tap then
  // supplies the single count.
  DetectTouchOutsideUIObject::TouchOutsideDetectionDisabled = false;
  player.TapAt(kOutside);
  EXPECT_EQ(outsideTouches, 1);
}

}  // namespace
}  // namespace Tarnix::UI
