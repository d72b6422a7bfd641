#include <string>

#include "engine/ui/text_graphic.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

constexpr char kPanel[] = "bingo_info_and_bingo_left_canvas/Panel";
constexpr char kMeter[] = "bingo_boost_meter_view/Panel";

EngineOptions At1024x768() {
  EngineOptions options = JourneyEngineOptions();
  options.size = {1024, 768};
  return options;
}

/// The panel beside the cards counts the room's bingos left, players and cards, or, in a game with
/// a finite ball count such as Lantern Festival's, the balls left instead. Whatever it shows has a
/// figure, in the first round after a restart too, when the panel has never counted a room before.
class RoomCountersAfterRestartJourney : public JourneyTest {
 protected:
  RoomCountersAfterRestartJourney() : JourneyTest(At1024x768()) {}

  std::string Shown(std::string_view part) {
    const std::string path = std::string(kPanel) + "/" + std::string(part);
    return player.Sees(path) ? player.Read(path) : "(hidden)";
  }

  void Race(std::string_view room) {
    player.EnterRoom(room);
    player.StartRound({.cards = 1});
    player.WaitForTheRace();
    player.Wait(1);
  }
};

TEST_F(RoomCountersAfterRestartJourney, EachRoomShowsItsOwnCountsAndNoBlankOnes) {
  SetStoredLevel(4);
  Boot();
  Restart();
  Race("Lantern Festival");
  player.Screenshot("room_counters_lantern_festival");
  EXPECT_GT(std::atoi(Shown("BallsLeft/Count").c_str()), 50) << "of 60";
  // The boosts meter is at its narrowest here: its words fit, and "Boosts" leaves the icon room to
  // bounce when the meter gains a level.
  const auto charging = player.Find(std::string(kMeter) + "/Fire/Level0/Label");
  ASSERT_TRUE(charging);
  EXPECT_TRUE(charging->GetComponent<SdfText>()->GetLayout().fits) << player.Read(kMeter);
  const auto icon = Sight::OwnArea(*player.Find(std::string(kMeter) + "/Stock/Icon"));
  const auto title = Sight::OwnArea(*player.Find(std::string(kMeter) + "/Stock/Title"));
  EXPECT_GE(title->x - (icon->x + icon->width), icon->width / 8);
  // No well for players or cards stands beside the balls left, with a figure or without.
  for (const char* well : {"BingosLeft/People", "BingosLeft/Cards", "People", "Cards"})
    EXPECT_TRUE(player.SeesNo(std::string(kPanel) + "/" + well)) << well;

  player.Tap("game_hud_root_view/Top/Home");
  player.Tap("message_two_actions_dialog/Positive");
  player.WaitForLobby();
  Race("Moonlit Garden");
  player.Screenshot("room_counters_moonlit_garden");
  EXPECT_EQ(Shown("BallsLeft/Count"), "(hidden)");
  EXPECT_GT(std::atoi(Shown("BingosLeft/People/Count").c_str()), 0);
  EXPECT_GT(std::atoi(Shown("BingosLeft/Cards/Count").c_str()), 0);
  EXPECT_GT(std::atoi(Shown("BingosLeft/Count").c_str()), 0);
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
