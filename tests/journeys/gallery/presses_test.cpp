// The presses scene: a press held still on the button begins a hold after its delay, which fills
// the bar while it lasts and ends when the finger lifts or moves; a tap on a ball of the row picks
// it, and a drag across the row picks none.

#include "base/format.h"
#include "engine/scene/scene.h"
#include "engine/ui/controls/slider.h"
#include "tests/support/engine/scene_at_size_test.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

constexpr char kButton[] = "Hold/Button";
constexpr char kHoldCaption[] = "Hold/Caption";
constexpr char kRowCaption[] = "Row/Caption";

class PressesJourney : public SceneAtSizeTest {
 protected:
  float Filled() { return player.Find("Hold/Bar")->GetComponent<Slider>()->NormalizedValue(); }
};

TEST_P(PressesJourney, AHeldPressFillsTheBarUntilItEndsAndADragAcrossTheRowPicksNothing) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  Scenes::Load("presses");
  player.Wait(0.3);
  const Vector2 button = player.PositionOf(kButton);

  // An arrow points at the button until the first hold.
  EXPECT_TRUE(player.WaitFor("bouncing_arrow"));

  // Let go before the delay: no hold.
  player.PressAt(button);
  player.Wait(0.3);
  player.Release();
  player.Wait(0.3);
  EXPECT_EQ(player.Read(kHoldCaption), "Keep still for half a second to begin");
  EXPECT_EQ(Filled(), 0);

  // Held past it: the bar fills while the hold lasts, and the end says how long it was.
  player.PressAt(button);
  player.Wait(1.5);
  EXPECT_EQ(player.Read(kHoldCaption), "Holding: keep still to fill the bar");
  player.WaitUntilGone("bouncing_arrow");
  EXPECT_GT(Filled(), 0.3f);
  EXPECT_LT(Filled(), 0.7f);
  player.Screenshot("presses_holding_" + size);
  player.Release();
  player.Wait(0.2);
  EXPECT_EQ(player.Read(kHoldCaption), "Let go after 1.5 s");
  const float filled = Filled();
  player.Wait(0.5);
  EXPECT_EQ(Filled(), filled) << "the bar stops with the hold";

  // Held to the full bar, then the finger moves: that ends the hold at once.
  player.PressAt(button);
  player.Wait(2.8);
  EXPECT_EQ(Filled(), 1);
  player.MoveTo(button + Vector2(40, 0), 0.1);
  player.Wait(0.1);
  EXPECT_EQ(player.Read(kHoldCaption).rfind("Full! Held for ", 0), 0u) << player.Read(kHoldCaption);
  player.Release();

  // A drag across the row, from the first ball over the others, picks none of them.
  const Vector2 first = player.PositionOf("Row/Balls/Ballb");
  const Vector2 last = player.PositionOf("Row/Balls/Ballo");
  player.DragAt(first, last, 0.4);
  player.Wait(0.2);
  EXPECT_EQ(player.Read(kRowCaption), "Tap a ball to pick it; a drag across the row picks none");

  // Taps pick, and count.
  player.Tap("Row/Balls/Balln");
  player.Wait(0.1);
  EXPECT_EQ(player.Read(kRowCaption), "You picked N: 1 tap so far");
  player.Tap("Row/Balls/Ballo");
  player.Wait(0.1);
  EXPECT_EQ(player.Read(kRowCaption), "You picked O: 2 taps so far");
  player.DragAt(last, first, 0.4);
  player.Wait(0.2);
  EXPECT_EQ(player.Read(kRowCaption), "You picked O: 2 taps so far") << "the drag picked one";
  player.Screenshot("presses_" + size);
}

INSTANTIATE_TEST_SUITE_P(Screens, PressesJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::UI
