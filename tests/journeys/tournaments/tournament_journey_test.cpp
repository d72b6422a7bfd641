#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene_object.h"
#include "game/data/events/event_bus.h"
#include "game/data/events/schedule_events.h"
#include "game/data/tournaments/tournament_manager.h"
#include "tests/support/game/journey_test.h"

// A regular tournament reached by taps against the local server's schedule.
namespace Tarnix::Testing {
namespace {

constexpr char kTournamentRoom[] = "Starlight Tournament";
constexpr char kRounds[] = "tournament_hub_dialog/Panel/Body/Rounds";
constexpr char kSummary[] = "tournament_final_rank_dialog";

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

TEST_F(TournamentJourney, MatchesOneAndTwoPayTheFirstCostAndMatchThreeTheSecond) {
  GoToTheTournaments();
  player.EnterRoom(kTournamentRoom);
  player.WaitForTournamentHub();
  CloseNotices();
  EXPECT_FALSE(player.Sees("tournament_enter_name_view")) << "the name is asked after round 1";
  // The local server's costs: 20 tickets for matches 1 and 2, 40 from match 3.
  const int64_t costs[] = {20, 20, 40};
  for (int match = 0; match < 3; ++match) {
    for (int round = 0; round < 3; ++round) {
      // The entry is paid as the hub's button is tapped; the round's cards are paid after.
      const int64_t before = Balance(Currencies::Tickets);
      // After round 1 of the first match the saved name sends the player on by itself.
      if (!(match == 0 && round == 1)) player.PlayTournament();
      player.Wait(0.3);
      player.CloseBracketNews();
      EXPECT_EQ(before - Balance(Currencies::Tickets), round == 0 ? costs[match] : 0)
          << "match " << match + 1 << ", round " << round + 1;
      player.SetGameSpeed(4);
      player.PlayARound({.cards = 1});
      player.SetGameSpeed(1);
      if (round == 2) break;
      player.WaitForTournamentHub();
      if (match == 0 && round == 0) {
        player.ChooseTournamentName("Mabel");
        continue;
      }
      if (match == 0) EXPECT_FALSE(player.Sees("tournament_enter_name_view"));
    }
    {
      player.WaitFor("tournament_hub_dialog", 30);
      // Round 3's tile stamps its result; the summary follows 1.5 s after.
      Ref<Animator> tile;
      player.WaitUntil("round 3's tile", [&] {
        const auto rounds = player.Find(kRounds);
        if (!rounds || rounds->ChildCount() < 3) return false;
        tile = rounds->Children()[2]->GetComponentInChildren<Animator>();
        return tile && tile->CurrentStatePath().ends_with("RoundCompleted");
      });
      player.WaitUntil("round 3's animation",
                       [&] { return !tile->CurrentStatePath().ends_with("RoundCompleted"); });
      const double animated = Time::PreciseNow();
      player.WaitFor(kSummary, 5);
      EXPECT_NEAR(Time::PreciseNow() - animated, 1.5, 0.2) << "match " << match + 1;
      player.Wait(0.5);
      player.CloseBracketNews();
      if (match == 0) player.Screenshot("tournament_summary_after_match");
      player.Tap(std::string(kSummary) + "/Panel/Body/Buttons/Close");
      player.WaitUntilGone(kSummary);
      Flush();
      ExpectServerAgrees();
    }
  }
  const int64_t tickets = Balance(Currencies::Tickets);
  // The player quits and comes back on the world map, to the server's figures.
  RestartEngine();
  Launch();
  player.WaitFor("lobby_hud_view/WorldMap", 30);
  player.WaitUntilGone("FirstLoadScreen/Title");
  Settle();
  CloseNotices();
  EXPECT_EQ(Balance(Currencies::Tickets), tickets);
  ExpectServerAgrees();
}

}  // namespace
}  // namespace Tarnix::Testing
