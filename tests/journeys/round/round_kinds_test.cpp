#include <functional>
#include <string>

#include "base/subscription.h"
#include "game/bingo/round/bingo_game.h"
#include "game/bingo/tutorials/tutorial_bingo_room.h"
#include "game_data/events/bingo_room_events.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/round/bingo_game_stats.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

/// One kind of round, and the way into its race from a fresh account.
struct RoundKind {
  std::string name;
  std::function<void(class RoundKindsJourney&)> play;
};

class RoundKindsJourney : public JourneyTest, public testing::WithParamInterface<RoundKind> {
 public:
  RoundKindsJourney() { offerFirstTutorial = GetParam().name == "Tutorial"; }

  /// Into a room of the lobby, and on to its race.
  void PlayInRoom(std::string_view room, int level) {
    SetStoredLevel(level);
    Boot();
    player.EnterRoom(room);
    if (room == "Lantern Maze") {
      constexpr char kIntroOk[] = "pathfinding_intro_dialog/Panel/Body/Ok";
      player.WaitFor(kIntroOk);
      player.Tap(kIntroOk);
      player.WaitUntilGone("pathfinding_intro_dialog");
    }
    player.StartRound({.cards = 1});
    player.WaitForTheRace();
  }

  /// From the world map of a level-10 player into a tournament's room, on to its race.
  void PlayTournament(std::string_view room, bool flash) {
    SetStoredLevel(10);
    BootOnTheWorldMap();
    player.OpenTheTournamentWorld();
    if (flash) {
      player.EnterTheFlashRoom(room);
    } else {
      player.EnterRoom(room);
      player.WaitForTournamentHub();
      player.CloseTheStartsNotices();
    }
    player.PlayTournament();
    player.Wait(0.3);
    player.CloseBracketNews();
    player.StartRound({.cards = 1});
    player.WaitForTheRace();
  }

  /// The first-time tutorial's practice round, up to the moment its round exists.
  void PlayThePracticeRound() {
    Launch();
    player.WaitFor("message_two_actions_dialog/Buttons/Positive");
    player.Wait(0.5);
    player.AcceptTheTutorial();
    player.WaitUntil(
        "the guide's welcome", [&] { return player.SeesText("Welcome to Moonlit Garden!"); }, 30);
    player.Wait(0.8);
    player.Tap("card_picker_view_0/Button_0");
    player.WaitUntil(
        "the practice round",
        [] {
          const auto room = As<TutorialBingoRoomController>(
              ApplicationControllerLocator::Get()->GetBingoRoomController());
          return room && IBingoGameExtensions::IsValid(room->BingoGame());
        },
        30);
  }
};

// Every kind of round is announced as the room's round is, before it is configured, and so starts
// from a record of its own, whatever the round before left in it.
TEST_P(RoundKindsJourney, EveryKindOfRoundIsAnnouncedAndStartsAFreshRecord) {
  int created = 0;
  const Subscription heard = BingoRoomEvents::GameCreated().Subscribe(Closure([&] { ++created; }));
  BingoGameStats::CurrentInstance().VideosPromptedForExtraBallsCount = 5;
  BingoGameStats::CurrentInstance().ChestCount = 9;

  GetParam().play(*this);
  EXPECT_EQ(created, 1);
  EXPECT_EQ(BingoGameStats::CurrentInstance().VideosPromptedForExtraBallsCount, 0);
  EXPECT_LT(BingoGameStats::CurrentInstance().ChestCount, 9);
  EXPECT_EQ(BingoGameStats::CurrentInstance().CardCount, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, RoundKindsJourney,
    testing::Values(
        RoundKind{"Regular", [](RoundKindsJourney& j) { j.PlayInRoom("Moonlit Garden", 1); }},
        RoundKind{"Pathfinding", [](RoundKindsJourney& j) { j.PlayInRoom("Lantern Maze", 3); }},
        // From its level, an ordinary room's round is one of the super tournament's too.
        RoundKind{"Super", [](RoundKindsJourney& j) { j.PlayInRoom("Moonlit Garden", 4); }},
        RoundKind{"Tournament",
                  [](RoundKindsJourney& j) { j.PlayTournament("Starlight Tournament", false); }},
        RoundKind{"Flash", [](RoundKindsJourney& j) { j.PlayTournament("Flash Frenzy", true); }},
        RoundKind{"Tutorial", [](RoundKindsJourney& j) { j.PlayThePracticeRound(); }}),
    [](const testing::TestParamInfo<RoundKind>& info) { return info.param.name; });

}  // namespace
}  // namespace Tarnix::Game::Bingo
