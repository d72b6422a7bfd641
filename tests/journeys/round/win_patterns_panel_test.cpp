#include "base/format.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

constexpr char kPanel[] = "bingo_win_patterns_small_view/Panel";

/// The round's "Win with" panel at each shape of screen.
class WinPatternsPanelJourney : public JourneyTest,
                                public ::testing::WithParamInterface<Vector2Int> {
 protected:
  WinPatternsPanelJourney() : JourneyTest(DrawnJourneyOptions(GetParam())) {}

  std::optional<Rect> Area(const std::string& target) {
    const auto found = player.Find(target);
    return found ? Sight::OwnArea(*found) : std::nullopt;
  }
};

// Moonlit Garden pays rows, columns and diagonals, a group of its patterns each: the panel shows
// a grid for every group, the diagonals too, whole on the screen and above the power-up meter.
TEST_P(WinPatternsPanelJourney, EveryGroupThatWinsHasItsGridOnTheScreen) {
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  player.Tap("Patterns");
  player.WaitFor(Format("{0}/Grids/Grid2", kPanel));
  player.Wait(1);
  player.Screenshot(Format("win_patterns_panel_{0}x{1}", GetParam().x, GetParam().y));

  const auto panel = Area(kPanel);
  const auto meter = Area("BoostMeterContainer");
  ASSERT_TRUE(panel && meter);
  EXPECT_LE(panel->YMax(), static_cast<float>(GetParam().y));
  EXPECT_GE(panel->y, meter->YMax()) << "the panel stands clear of the power-up meter";
  const auto title = Area(Format("{0}/Title", kPanel));
  const auto close = Area(Format("{0}/Close", kPanel));
  ASSERT_TRUE(title && close);
  EXPECT_FALSE(title->Overlaps(*close)) << "the title keeps clear of the close button";
  for (int grid = 0; grid < 3; ++grid) {
    SCOPED_TRACE(Format("grid {0}", grid));
    const auto area = Area(Format("{0}/Grids/Grid{1}", kPanel, grid));
    ASSERT_TRUE(area);
    EXPECT_GE(area->y, panel->y);
    EXPECT_LE(area->YMax(), panel->YMax()) << "inside the panel";
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, WinPatternsPanelJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768),
                                           Vector2Int(1600, 720)));

}  // namespace
}  // namespace Tarnix::Game
