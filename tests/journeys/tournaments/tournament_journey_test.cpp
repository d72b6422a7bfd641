#include <gtest/gtest.h>

#include "game/data/events/event_bus.h"
#include "game/data/events/schedule_events.h"
#include "game/data/tournaments/tournament_manager.h"
#include "tests/support/game/journey_test.h"

// A regular tournament reached by taps against the local server's schedule.
namespace Tarnix::Testing {
namespace {

constexpr char kTournamentRoom[] = "Starlight Tournament";

class TournamentJourney : public JourneyTest {
 protected:
  /// Whatever the start-up shows over the map: the collections' intro, the flash brackets'.
  void CloseNotices() {
    for (int tries = 0; tries < 6; ++tries) {
      player.Wait(0.5);
      for (const char* notice :
           {"flash_tournament_bracket_over_dialog", "flash_tournament_intro_dialog",
            "tournament_grand_prize_dialog"}) {
        if (!player.Sees(notice)) continue;
        player.Tap(std::string(notice) + "/Panel/Close");
        player.WaitUntilGone(notice);
      }
      if (player.Sees("collection_levels_intro_dialog")) player.CloseCollectionLevelsIntro();
    }
  }

  /// From the world map, which a player of level 10 starts on, into the tournaments' world.
  void GoToTheTournaments() {
    SetStoredLevel(10);
    Launch();
    player.WaitFor("lobby_hud_view/WorldMap");
    player.WaitUntilGone("FirstLoadScreen/Title");
    Settle();
    CloseNotices();
    player.Tap("lobby_hud_view/WorldMap/Tournament");
    player.WaitFor("lobby_hud_view/Room/Play");
    player.Wait(1);
  }
};

TEST_F(TournamentJourney, ANewPlayerMeetsTheTournamentInTheLobbyAndItsHubInTheRoom) {
  GoToTheTournaments();
  player.FindRoom(kTournamentRoom);
  player.WaitFor("tournament_view");
  player.Wait(0.5);
  player.Screenshot("tournament_lobby_panel");
  player.Tap("lobby_hud_view/Room/Play");
  player.WaitForTournamentHub();
  CloseNotices();
  player.Wait(0.5);
  player.Screenshot("tournament_hub_entry");
  // The hub's Close leaves the room; nothing was paid.
  const int64_t tickets = Balance(Currencies::Tickets);
  player.Tap("tournament_hub_dialog/Panel/Close");
  player.WaitForLobby();
  EXPECT_EQ(Balance(Currencies::Tickets), tickets);
}

TEST_F(TournamentJourney, ATournamentEndingWhileItsHubIsOpenClosesTheHubAndNothingElse) {
  GoToTheTournaments();
  player.EnterRoom(kTournamentRoom);
  player.WaitForTournamentHub();
  CloseNotices();
  const int64_t tickets = Balance(Currencies::Tickets);
  const auto room =
      Game::Tournament::TournamentManagerFactory::GetManager()->LoadTournamentDataByRoomId(101);
  ASSERT_TRUE(Game::Tournament::IsValid(room));
  ::Tarnix::Events::EventManager::Broadcast(
      ::Tarnix::Game::Events::TournamentExpiredEvent(room->GetTournamentId()));
  player.WaitUntilGone("tournament_hub_dialog");
  player.Wait(0.5);
  // The player stays in the room, with its HUD's way home.
  EXPECT_TRUE(player.IsInRoom());
  EXPECT_EQ(Balance(Currencies::Tickets), tickets);
  player.Screenshot("tournament_expired_in_room");
  player.Tap("Top/Home");
  player.WaitForLobby();
}

}  // namespace
}  // namespace Tarnix::Testing
