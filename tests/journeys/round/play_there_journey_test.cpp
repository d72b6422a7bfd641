#include "tests/support/game/journey_test.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

constexpr char kPatterns[] = "bingo_win_patterns_small_view/Panel/Grids/Grid0";
constexpr char kMeter[] = "bingo_boost_meter_view/Panel/Stock/Count";

/// The level-up's "Play there" takes the player from the round's room to the room that the level
/// opened, which must be set up as fully as when it is entered from the lobby. Sugar Lane's pay
/// table takes the right-hand column, which the next room's picker needs again.
class PlayThereJourney : public JourneyTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(PlayThereJourney, TheRoomThatTheLevelOpensShowsItsPatternsAndBoosts) {
  SetStoredJustShortOfLevel(6);
  SetStoredBalance(Currencies::Tickets, 1000);
  Boot();
  player.CloseCollectionLevelsIntro();
  player.EnterRoom(GetParam());
  player.StartRound({.cards = 1});
  player.WaitForTheRoundToEnd();
  player.CollectRewards();
  player.WaitFor("level_up_dialog", 30);
  player.Wait(0.5);
  player.Tap("level_up_dialog/Go");
  player.WaitUntil("the card picker", [this] { return player.CanChooseCards(1); }, 30);
  player.Wait(1);
  player.Screenshot("play_there_picker");
  EXPECT_TRUE(player.Sees(kPatterns)) << "Win with";
  EXPECT_TRUE(player.Sees(kMeter)) << "the boosts meter";
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  player.Screenshot("play_there_round");
  EXPECT_TRUE(player.Sees(kMeter));
  ExpectServerAgrees();
}

INSTANTIATE_TEST_SUITE_P(FromEachRoom, PlayThereJourney,
                         ::testing::Values("Moonlit Garden", "Sugar Lane"));

}  // namespace
}  // namespace Tarnix::Game::Bingo
