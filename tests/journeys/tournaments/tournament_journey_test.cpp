#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "base/format.h"
#include "client/context/game_context_controller.h"
#include "client/context/login_controller.h"
#include "client/context/user_info.h"
#include "engine/animation/animator.h"
#include "engine/input/pointer_event.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "features/tournaments/dialogs/tournament_name_dialogs.h"
#include "features/tournaments/flash/flash_tournament_manager.h"
#include "features/tournaments/hub/tournament_hub_view_controller.h"
#include "game/bingo/post_game/bingo_user_achievements.h"
#include "game_data/events/event_bus.h"
#include "game_data/events/schedule_events.h"
#include "game_data/rooms/visits.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "input/audio/audio_controller.h"
#include "protocol/message_factory.h"
#include "protocol/messages/bingo/achievements.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/self_describing.gen.h"
#include "protocol/messages/core/self_describing.h"
#include "protocol/messages/features/tournament_bracket.gen.h"
#include "protocol/messages/features/tournament_reward_events.gen.h"
#include "protocol/messages/features/tournament_user.gen.h"
#include "protocol/protobuf_cache.h"
#include "server/features/tournaments.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/client/test_server.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"

// A regular tournament reached by taps against the local server's schedule.
namespace Tarnix::Testing {
namespace {

constexpr char kTournamentRoom[] = "Starlight Tournament";
constexpr char kRounds[] = "tournament_hub_dialog/Panel/Body/Rounds";
constexpr char kSummary[] = "tournament_final_rank_dialog";

class TournamentJourney : public JourneyTest {
 protected:
  explicit TournamentJourney(EngineOptions options = JourneyEngineOptions())
      : JourneyTest(std::move(options)) {}

  /// From the world map, which a player of level 10 starts on, into the tournaments' world.
  void GoToTheTournaments() {
    SetStoredLevel(10);
    OpenTheTournamentWorld();
  }

  /// Launches, and taps the tournaments' world on the map.
  void OpenTheTournamentWorld() {
    BootOnTheWorldMap();
    player.OpenTheTournamentWorld();
  }

  /// At level 10, into the running tournament's room, to its hub with the start's notices closed.
  void OpenTheTournamentsHub() {
    GoToTheTournaments();
    player.EnterRoom(kTournamentRoom);
    player.WaitForTournamentHub();
    player.CloseTheStartsNotices();
  }

  /// At level 10, Flash Frenzy's Play from the tournaments' world, past the prizes that a first
  /// visit shows with the prize table's `way` (Close or Body/Continue).
  void OpenFlashFrenzy(const std::string& way = "Close") {
    GoToTheTournaments();
    player.FindRoom("Flash Frenzy");
    player.Tap("lobby_hud_view/Room/Play");
    player.WaitFor("flash_tournament_reward_dialog", 30);
    player.Tap("flash_tournament_reward_dialog/Panel/" + way);
  }

  /// The matches that the player's record of the running flash bracket holds.
  static auto FlashBracketMatches() {
    const auto flash = Game::Tournament::FlashTournamentManagerFactory::GetManager();
    const auto bracket =
        flash->LoadTournamentRoomByGroupId(Game::Tournament::FlashTournamentGroupId());
    return flash->LoadUserTournamentDataByTournamentId(bracket->GetTournamentId())->MatchData();
  }

  /// The id of the tournament that the room runs now.
  static int RunningTournamentId() {
    return Game::Tournament::TournamentManagerFactory::GetManager()
        ->LoadTournamentDataByRoomId(101)
        ->GetTournamentId()
        .Id();
  }

  /// From the tournament's open hub, the first `rounds` rounds of the player's first match, one
  /// card each. The name is asked after the first round, and the name sent plays the second;
  /// `atTheHub` runs as the hub comes back between two rounds, before that.
  void PlayTheFirstMatch(int rounds = 3, const std::function<void(int round)>& atTheHub = {}) {
    for (int round = 1; round <= rounds; ++round) {
      if (round != 2) player.PlayTournament();
      player.Wait(0.3);
      player.CloseBracketNews();
      player.SetGameSpeed(4);
      player.PlayARound({.cards = 1});
      player.SetGameSpeed(1);
      if (round == rounds) return;
      player.WaitForTournamentHub();
      if (atTheHub) atTheHub(round);
      if (round == 1) player.ChooseTournamentName("Mabel");
    }
  }

  /// The summary that follows a match's last round, settled.
  void WaitForTheSummary() {
    player.WaitFor(kSummary, 30);
    player.Wait(0.5);
    player.CloseBracketNews();
  }

  /// The same summary, closed.
  void CloseTheSummary() {
    WaitForTheSummary();
    player.Tap(std::string(kSummary) + "/Panel/Body/Buttons/Close");
    player.WaitUntilGone(kSummary);
  }
};

TEST_F(TournamentJourney, ANewPlayerMeetsTheTournamentInTheLobbyAndItsHubInTheRoom) {
  GoToTheTournaments();
  player.FindRoom(kTournamentRoom);
  player.WaitFor("tournament_view");
  player.Wait(0.5);
  player.Screenshot("tournament_lobby_panel");
  // The tournaments' rooms have cards of their own, not those of the classic rooms.
  EXPECT_FALSE(player.FindAll("room_starlight").empty());
  EXPECT_FALSE(player.FindAll("room_flash").empty());
  EXPECT_TRUE(player.FindAll("room_garden").empty());
  // The panel covers none of the lobby's buttons around it.
  const auto panel = Sight::OwnArea(*Sight::Named("tournament_view").front());
  ASSERT_TRUE(panel);
  for (const char* button : {"lobby_hud_view/MoreGames", "lobby_hud_view/News",
                             "lobby_hud_view/Room/Play", "lobby_hud_view/Bottom/Collection"}) {
    const auto found = Sight::Named(button);
    if (found.empty()) continue;
    const auto area = Sight::OwnArea(*found.front());
    if (area) EXPECT_FALSE(panel->Overlaps(*area)) << button;
  }

  // The tournaments' world has the way to the centred tournament's leaderboard, clear of the
  // lobby's other buttons.
  constexpr char kLeaderboard[] = "lobby_hud_view/LobbyType/Leaderboard";
  ASSERT_TRUE(player.Sees(kLeaderboard));
  const auto leaderboard = Sight::OwnArea(*Sight::Named(kLeaderboard).front());
  ASSERT_TRUE(leaderboard);
  for (const char* button :
       {"lobby_hud_view/MoreGames", "lobby_hud_view/News", "lobby_hud_view/Room/Play",
        "lobby_hud_view/Bottom", "lobby_hud_view/EventTray", "tournament_view"}) {
    for (const auto& found : Sight::Named(button)) {
      const auto area = Sight::OwnArea(*found);
      if (area) EXPECT_FALSE(leaderboard->Overlaps(*area)) << button;
    }
  }
  player.Tap(kLeaderboard);
  player.WaitFor("leaderboard_dialog", 10);
  player.WaitUntil(
      "the board", [&] { return !player.Sees("leaderboard_dialog/Panel/Body/Loading"); }, 10);
  player.Wait(0.5);
  player.Screenshot("tournament_lobby_leaderboard");
  player.Tap("leaderboard_dialog/Panel/Close");
  player.WaitUntilGone("leaderboard_dialog", 5);
  // Entering the room marks its tournament's group as visited, so the lobby calls it new no more.
  const auto tournaments =
      Game::Tournament::TournamentManagerFactory::GetManager()->GetActiveTournaments();
  ASSERT_FALSE(tournaments.empty());
  const auto visitedGroups = Game::Bingo::VisitedTournamentGroups::Instance();
  const auto visitedRooms = Game::Bingo::VisitedRooms::Instance();
  for (const auto& tournament : tournaments)
    EXPECT_FALSE(visitedGroups->HasTournamentGroupBeenVisited(tournament->TournamentGroupId()));
  player.Tap("lobby_hud_view/Room/Play");
  player.WaitForTournamentHub();
  // The host greets the player at the hub on arrival.
  EXPECT_TRUE(Core::AudioController::Instance()->CachedClipForFileName("female_tournament_hub"));
  player.CloseTheStartsNotices();
  player.Wait(0.5);
  player.Screenshot("tournament_hub_entry");
  int entered = 0;
  for (const auto& tournament : tournaments) {
    if (!visitedRooms->HasRoomBeenVisited(tournament->RoomId())) continue;
    ++entered;
    EXPECT_TRUE(visitedGroups->HasTournamentGroupBeenVisited(tournament->TournamentGroupId()));
  }
  EXPECT_EQ(entered, 1) << "the room entered, and it alone";
  // The hub's Close leaves the room; nothing was paid.
  const int64_t tickets = Balance(Currencies::Tickets);
  player.Tap("tournament_hub_dialog/Panel/Close");
  player.WaitForLobby();
  EXPECT_EQ(Balance(Currencies::Tickets), tickets);
}

// Two fingers on the tournaments' leaderboard in one frame open it once: closing it leaves the
// lobby, not a second board. So does the flash room's.
TEST_F(TournamentJourney, TwoFingersOnTheLeaderboardOpenItOnce) {
  constexpr char kLeaderboard[] = "lobby_hud_view/LobbyType/Leaderboard";
  GoToTheTournaments();
  for (const auto& [room, dialog] :
       {std::pair{kTournamentRoom, "leaderboard_dialog"},
        std::pair{"Flash Frenzy", "flash_tournament_leaderboard_dialog"}}) {
    SCOPED_TRACE(room);
    player.FindRoom(room);
    player.Wait(0.5);
    ASSERT_TRUE(player.Sees(kLeaderboard));
    player.ClickInOneFrame({kLeaderboard, kLeaderboard});
    player.WaitFor(dialog, 10);
    player.Wait(1.5);
    player.PressBack();
    player.Wait(1.5);
    EXPECT_TRUE(player.SeesNo(dialog)) << "a second board came up";
    while (player.Sees(dialog)) {
      player.PressBack();
      player.Wait(1.5);
    }
  }
}

// Two fingers on the prize table's button of a hub in one frame open it once: closing it leaves
// the hub, not a second table. So in the classic tournament's hub and in the flash one's, and so
// do the classic hub's info and a place of the flash table.
TEST_F(TournamentJourney, TwoFingersOnTheHubsPrizesOpenThemOnce) {
  const auto twoFingersOn = [&](const char* button, const char* dialog,
                                const char* under = "tournament_hub_dialog") {
    SCOPED_TRACE(dialog);
    player.Wait(0.5);
    player.ClickInOneFrame({button, button});
    player.WaitFor(dialog, 10);
    player.Wait(1);
    player.PressBack();
    player.Wait(1.5);
    EXPECT_TRUE(player.SeesNo(dialog)) << "a second " << dialog << " came up";
    while (player.Sees(dialog)) {
      player.PressBack();
      player.Wait(1.5);
    }
    EXPECT_TRUE(player.Sees(under));
  };
  const auto twoFingersOnThePrizes = [&](const char* dialog) {
    twoFingersOn("tournament_hub_dialog/Prizes", dialog);
  };
  OpenTheTournamentsHub();
  twoFingersOnThePrizes("tournament_payout_dialog");
  twoFingersOn("tournament_hub_dialog/Info", "game_type_intro_dialog");
  player.Tap("tournament_hub_dialog/Panel/Close");
  player.WaitForLobby();
  player.FindRoom("Flash Frenzy");
  player.Tap("lobby_hud_view/Room/Play");
  player.WaitFor("flash_tournament_reward_dialog", 30);
  player.Tap("flash_tournament_reward_dialog/Panel/Close");
  player.WaitForTournamentHub();
  twoFingersOnThePrizes("flash_tournament_reward_dialog");
  // A place of the table opens that place's rewards once.
  player.Tap("tournament_hub_dialog/Prizes");
  player.WaitFor("flash_tournament_reward_dialog");
  twoFingersOn("flash_tournament_reward_dialog/Panel/Body/Places/Place0",
               "flash_tournament_rank_rewards_dialog", "flash_tournament_reward_dialog");
  player.PressBack();
  player.WaitUntilGone("flash_tournament_reward_dialog");
}

/// The device's clock, and so the local server's, starts two minutes before the hour at which the
/// running tournament ends.
class TournamentEndingJourney : public TournamentJourney {
 protected:
  static EngineOptions TwoMinutesBeforeTheHour() {
    EngineOptions options = JourneyEngineOptions();
    options.steppedClock = DateTime(2025, 3, 14, 19, 58);
    return options;
  }
  TournamentEndingJourney() : TournamentJourney(TwoMinutesBeforeTheHour()) {}
};

TEST_F(TournamentEndingJourney, ATournamentEndingWhileItsHubIsOpenIsToldAndTheLobbyShowsTheNext) {
  OpenTheTournamentsHub();
  const int64_t tickets = Balance(Currencies::Tickets);
  const auto manager = Game::Tournament::TournamentManagerFactory::GetManager();
  const auto room = manager->LoadTournamentDataByRoomId(101);
  ASSERT_TRUE(Game::Tournament::IsValid(room));
  const int64_t left = room->GetTimeRemaining(0);
  ASSERT_GT(left, 0);
  ASSERT_LT(left, 120);
  // The hour strikes with the hub open: the ended tournament's hub closes, and in place of an
  // empty stage the room says why. Nothing was paid.
  player.WaitUntilGone("tournament_hub_dialog", static_cast<double>(left) + 20);
  player.WaitFor("message_dialog", 10);
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesText("This tournament has ended."));
  EXPECT_EQ(Balance(Currencies::Tickets), tickets);
  player.Screenshot("tournament_expired_in_room");
  player.Tap("message_dialog/Positive");
  // The flash bracket closed with the hour too, and its news, which waited behind the message,
  // names the one that ended and the one that begins, though the super tournament's update brings
  // the new one a second time.
  player.WaitFor("flash_tournament_bracket_over_dialog", 10);
  const auto flash = Game::Tournament::FlashTournamentManagerFactory::GetManager();
  EXPECT_NE(flash->MostRecentBracketName(), flash->BracketName());
  EXPECT_TRUE(player.SeesText(flash->MostRecentBracketName() + " has ended. " +
                              flash->BracketName() + " has just begun"));
  player.Screenshot("tournament_expired_bracket_news");
  player.CloseBracketNews();
  player.WaitForLobby();
  // The lobby's panel shows the next hour's tournament.
  EXPECT_GT(manager->LoadTournamentDataByRoomId(101)->GetTournamentId().Id(),
            room->GetTournamentId().Id());
  ExpectServerAgrees();
}

// The hub takes the first match's entry in the hour's last two minutes, and the player goes home
// from the card picker. The hour ends with the match unplayed: the entry bought no round, and the
// next start, once the hour's late rounds can no longer come, brings it back.
TEST_F(TournamentEndingJourney, AnEntryWhoseTournamentEndsBeforeItsFirstRoundIsGivenBack) {
  OpenTheTournamentsHub();
  const int64_t tickets = Balance(Currencies::Tickets);
  player.PlayTournament();
  player.WaitUntil(
      "the entry paid on both sides", [&] { return StoredBalance(Currencies::Tickets) < tickets; },
      20);
  ASSERT_LT(Balance(Currencies::Tickets), tickets);
  player.WaitUntil("the card picker", [&] { return player.CanChooseCards(1); }, 30);
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitForLobby();
  Flush();

  RestartEngine(600);
  BootOnTheWorldMap();
  Settle();
  EXPECT_EQ(Balance(Currencies::Tickets), tickets) << "the entry that bought no round";
  EXPECT_EQ(StoredBalance(Currencies::Tickets), tickets);
  ExpectServerAgrees();
}

// The next hour's tournament, opened after the hour struck: its hub shows its leaders, and its
// leaderboard, which the dialog asks the server for, lists them.
TEST_F(TournamentEndingJourney, TheNextHoursLeadersAreOnItsLeaderboard) {
  GoToTheTournaments();
  const auto manager = Game::Tournament::TournamentManagerFactory::GetManager();
  const auto first = manager->LoadTournamentDataByRoomId(101)->GetTournamentId().Id();
  player.WaitUntil(
      "the next hour's tournament",
      [&] {
        player.CloseBracketNews();
        return manager->LoadTournamentDataByRoomId(101)->GetTournamentId().Id() > first;
      },
      200);
  player.Wait(20);  // the next hour's rivals have played a little
  player.CloseBracketNews();
  player.EnterRoom(kTournamentRoom);
  player.WaitForTournamentHub();
  player.CloseTheStartsNotices();
  player.Tap("tournament_hub_dialog/Panel/Body/Actions/Leaderboard");
  player.WaitFor("leaderboard_dialog", 10);
  player.WaitUntil(
      "the board", [&] { return !player.Sees("leaderboard_dialog/Panel/Body/Loading"); }, 10);
  player.Wait(0.5);
  player.Screenshot("tournament_leaderboard_next_hour");
  EXPECT_TRUE(player.SeesNo("leaderboard_dialog/Panel/Body/Unavailable"));
  EXPECT_FALSE(player.FindAll("leaderboard_others_row").empty());
}

TEST_F(TournamentJourney, MatchesOneAndTwoPayTheFirstCostAndMatchThreeTheSecond) {
  OpenTheTournamentsHub();
  EXPECT_TRUE(player.SeesNo("tournament_enter_name_view")) << "the name is asked after round 1";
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
      if (match == 0 && round == 0) {
        // The tournament's card picker: its way back to the hub and its word on the patterns
        // keep clear of the HUD's way home and of the cards' prices.
        player.WaitFor("card_picker_dialog/Panel/WinPatterns");
        player.Wait(0.5);
        player.Screenshot("tournament_card_picker");
        const auto area = [](const char* name) {
          const auto found = Sight::Named(name);
          return found.empty() ? std::optional<Rect>() : Sight::OwnArea(*found.front());
        };
        const auto back = area("card_picker_dialog/Back");
        const auto home = area("game_hud_root_view/Top/Home");
        const auto patterns = area("card_picker_dialog/Panel/WinPatterns");
        const auto cards = area("card_picker_dialog/Panel/Cards");
        ASSERT_TRUE(back && home && patterns && cards);
        EXPECT_FALSE(back->Overlaps(*home));
        EXPECT_FALSE(patterns->Overlaps(*cards));
      }
      player.SetGameSpeed(4);
      if (match == 0 && round == 0) {
        player.StartRound({.cards = 1});
        player.WaitForTheRace();
        player.PlayItOut();
        // The results name the round and its score above the figures, covering none of them.
        player.WaitFor("post_bingo_reward_dialog/Panel/Body/Tournament/Score", 30);
        player.SetGameSpeed(1);
        player.Wait(1);
        player.Screenshot("tournament_round_results");
        EXPECT_EQ(player.Read("post_bingo_reward_dialog/Panel/Body/Tournament/Round"), "Round 1");
        const auto area = [&](const std::string& name) {
          const auto found = player.Find("post_bingo_reward_dialog/Panel/" + name);
          return found ? Sight::OwnArea(*found) : std::nullopt;
        };
        const auto results = area("Body/Results");
        const auto title = area("Title");
        ASSERT_TRUE(results && title);
        for (const char* part : {"Round", "Caption", "Score"}) {
          const auto shown = area(std::string("Body/Tournament/") + part);
          ASSERT_TRUE(shown) << part;
          EXPECT_FALSE(shown->Overlaps(*results)) << part;
          EXPECT_FALSE(shown->Overlaps(*title)) << part;
        }
        // The chests that the round won wait under its rewards, clear of them and of the way on.
        if (player.Sees("Chests/Won")) {
          const Sight sight;
          const auto seen = [&](const std::string& name) {
            const auto found = player.Find("post_bingo_reward_dialog/Panel/Body/" + name);
            return found ? sight.SeenArea(*found) : std::nullopt;
          };
          const auto rewards = seen("Rewards");
          const auto next = seen("Buttons/Continue");
          ASSERT_TRUE(rewards && next);
          for (const char* part : {"Chests/Chest/Closed", "Chests/Earned", "Chests/Won"}) {
            const auto shown = seen(part);
            ASSERT_TRUE(shown) << part;
            EXPECT_FALSE(shown->Overlaps(*rewards)) << part;
            EXPECT_FALSE(shown->Overlaps(*next)) << part;
          }
        }
        player.SetGameSpeed(4);
        player.CollectRewards();
      } else {
        player.PlayARound({.cards = 1});
      }
      player.SetGameSpeed(1);
      if (round == 2) break;
      player.WaitForTournamentHub();
      if (match == 0 && round == 0) {
        player.ChooseTournamentName("Mabel");
        continue;
      }
      if (match == 0) EXPECT_TRUE(player.SeesNo("tournament_enter_name_view"));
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
      // Its Play again shows the price in the currency that the next match costs.
      const auto icon = player.Find(std::string(kSummary) + "/Panel/Body/Buttons/Replay/Cost/Icon");
      ASSERT_TRUE(icon);
      const auto& sprite = icon->GetComponent<Image>()->GetSprite();
      EXPECT_EQ(sprite ? sprite->Name() : "", "currency_tickets");
      player.Tap(std::string(kSummary) + "/Panel/Body/Buttons/Close");
      player.WaitUntilGone(kSummary);
      Flush();
      ExpectServerAgrees();
    }
  }
  const int64_t tickets = Balance(Currencies::Tickets);
  // The player quits and comes back on the world map, to the server's figures.
  RestartEngine();
  BootOnTheWorldMap();
  EXPECT_EQ(Balance(Currencies::Tickets), tickets);
  ExpectServerAgrees();
}

// The server counts the tournament as the first round of its first match is dealt, so the count
// that a new login brings is the same; the match's second round counts nothing more.
TEST_F(TournamentJourney, TheFirstRoundOfATournamentCountsItOnTheProfileAlsoAfterARestart) {
  const auto played = [&] {
    const auto lifetime = server.Stored<BingoUserAchievementsMessage>("BingoUserAchievements");
    return lifetime ? lifetime->tournamentsPlayedCount : 0;
  };
  OpenTheTournamentsHub();
  PlayTheFirstMatch(3, [&](int round) {
    Flush();
    EXPECT_EQ(played(), 1) << "after round " << round;
  });
  CloseTheSummary();
  Flush();
  EXPECT_EQ(played(), 1) << "after the match";

  RestartEngine();
  OpenTheTournamentWorld();
  player.Tap("lobby_hud_view/Level");
  player.WaitFor("profile_dialog");
  player.Wait(1);
  EXPECT_EQ(player.Read("profile_dialog/Tournaments/Value"), "1");
  player.Screenshot("profile_after_a_tournament");
}

// A first round that the server refuses isn't dealt, so it counts nothing: the round asked for
// again counts the tournament once, as the server does.
TEST_F(TournamentJourney, AFirstRoundRefusedAndAskedForAgainCountsTheTournamentOnce) {
  const auto played = [&] {
    const auto lifetime = server.Stored<BingoUserAchievementsMessage>("BingoUserAchievements");
    return lifetime ? lifetime->tournamentsPlayedCount : 0;
  };
  const auto shown = [] {
    return Game::Bingo::BingoUserAchievements::Instance()->TournamentsPlayedCount();
  };
  OpenTheTournamentsHub();
  server.FailNext<GenerateAndStartBingoTournamentGameMessage>(Fault::Refuse);
  player.PlayTournament();
  player.Wait(0.3);
  player.CloseBracketNews();
  player.ChooseCards(1);
  player.WaitUntil(
      "the refusal",
      [&] {
        for (const char* offer : {"auto_daub_dialog/Panel/Skip", "game_options_view/Panel/Play",
                                  "pre_game_game_option_view/Panel/Skip"}) {
          if (!Sight::Named(offer).empty() && player.CanTap(offer)) player.Tap(offer);
        }
        return player.CanTap("message_dialog/Positive");
      },
      30);
  EXPECT_EQ(shown(), 0) << "a round that was never dealt";
  player.Tap("message_dialog/Positive");
  player.WaitForLobby();

  player.EnterRoom(kTournamentRoom);
  player.WaitForTournamentHub();
  player.CloseTheStartsNotices();
  PlayTheFirstMatch(1);
  Flush();
  EXPECT_EQ(played(), 1);
  EXPECT_EQ(shown(), played());
}

// A record that comes anew without the match that the hub paid for (an answer in the background,
// say) leaves the round nothing to join: it is not asked for, its tickets come back, the error
// leads to the lobby, and the log says why, not that it was a repeat.
TEST_F(TournamentJourney, ARoundWithNoMatchToJoinIsNotAskedForAndSaysWhy) {
  OpenTheTournamentsHub();
  player.PlayTournament();
  player.Wait(0.3);
  player.CloseBracketNews();
  player.WaitFor("card_picker_dialog", 20);
  const auto context = Scenes::FindComponent<Core::GameContextController>();
  ASSERT_TRUE(context);
  const auto answer = New<ResponseMessage>();
  answer->gameContext = Bytes();
  answer->deserializedModelMessages["UserInfo"] = context->GetCachedMessage("UserInfo");
  answer->deserializedModelMessages["UserTournamentData"] = New<UserTournamentDataMessage>();
  context->UpdateGameContext(*answer, false);
  player.Wait(0.5);
  const int64_t tickets = Balance(Currencies::Tickets);
  player.ChooseCards(1);
  player.WaitUntil(
      "the error",
      [&] {
        for (const char* offer : {"auto_daub_dialog/Panel/Skip", "game_options_view/Panel/Play",
                                  "pre_game_game_option_view/Panel/Skip"}) {
          if (!Sight::Named(offer).empty() && player.CanTap(offer)) player.Tap(offer);
        }
        return player.CanTap("message_dialog/Positive");
      },
      30);
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoTournamentGameMessage>(), 0);
  EXPECT_EQ(Balance(Currencies::Tickets), tickets);
  EXPECT_EQ(CountLogged("dropped as a repeat"), 0);
  EXPECT_EQ(CountLogged("dropped for want of a match to play it in"), 1);
  player.Tap("message_dialog/Positive");
  player.WaitForLobby();
}

// The grand prize shows on the first visit to the hub, before the player has entered the
// tournament; entering it afterwards keeps it seen, back at the hub and across a restart.
TEST_F(TournamentJourney, AGrandPrizeSeenBeforeTheFirstMatchIsNotShownAgainAfterIt) {
  GoToTheTournaments();
  player.EnterRoom(kTournamentRoom);
  player.WaitForTournamentHub();
  player.WaitFor("tournament_grand_prize_dialog", 10);
  player.CloseTheStartsNotices();
  PlayTheFirstMatch(1);
  player.WaitForTournamentHub();
  player.Wait(1.5);
  EXPECT_TRUE(player.SeesNo("tournament_grand_prize_dialog")) << "back at the hub";
  Flush();
  const auto stored = server.Stored<UserTournamentDataMessage>("UserTournamentData");
  ASSERT_TRUE(stored);
  const int id = RunningTournamentId();
  const auto record = std::ranges::find_if(stored->activeTournamentsData, [&](const auto& room) {
    return room && room->tournamentId == id;
  });
  ASSERT_NE(record, stored->activeTournamentsData.end());
  EXPECT_TRUE((*record)->grandPrizeShown);
  EXPECT_FALSE((*record)->matchesPlayed.empty());

  RestartEngine();
  OpenTheTournamentWorld();
  player.EnterRoom(kTournamentRoom);
  player.WaitForTournamentHub();
  player.Wait(1.5);
  EXPECT_TRUE(player.SeesNo("tournament_grand_prize_dialog")) << "after a restart";
}

// A first round is the player's best match yet: its tag flashes over the score bar, clear of the
// score and of its caption.
TEST_F(TournamentJourney, TheNewBestTagStandsClearOfTheMatchScore) {
  OpenTheTournamentsHub();
  PlayTheFirstMatch(1);
  player.WaitForTournamentHub();
  constexpr char kBar[] = "tournament_hub_dialog/Panel/Body/ScoreBar/user_info_canvas/";
  player.WaitUntil("the new best", [&] { return player.Sees(std::string(kBar) + "NewBest"); }, 10);
  player.Wait(1.5);
  player.Screenshot("tournament_hub_new_best");
  const Sight sight;
  const auto seen = [&](const char* name) {
    const auto found = player.Find(std::string(kBar) + name);
    return found ? sight.SeenArea(*found) : std::nullopt;
  };
  const auto tag = seen("NewBest");
  ASSERT_TRUE(tag);
  for (const char* part : {"Score/Caption", "Score/Value", "Rank/Caption", "Avatar"}) {
    const auto area = seen(part);
    ASSERT_TRUE(area) << part;
    EXPECT_FALSE(tag->Overlaps(*area)) << part;
  }
}

// The tournament opens as the player logs in, before any rival has scored; by the end of the match
// they have, and its summary names the three leaders, each with its level.
TEST_F(TournamentJourney, AMatchsSummaryNamesItsTopThreeWithTheirLevels) {
  OpenTheTournamentsHub();
  const int tournamentId = RunningTournamentId();
  PlayTheFirstMatch();
  WaitForTheSummary();
  player.Screenshot("tournament_summary_top_three");

  const auto rivals = Server::Tournaments::RegularTournamentRivals(tournamentId);
  std::set<std::string> named;
  for (int slot = 0; slot < 3; ++slot) {
    const std::string leader = Format("{0}/Panel/Body/Standing/Leaders/Slot{1}/", kSummary, slot);
    const std::string name = player.Read(leader + "Name");
    const std::string level = player.Read(leader + "Badge/Label");
    named.insert(name);
    if (name == "Me") {
      EXPECT_EQ(level, "Lv 10") << "slot " << slot;
      continue;
    }
    const auto rival =
        std::ranges::find_if(rivals, [&](const auto& each) { return each.name == name; });
    ASSERT_NE(rival, rivals.end()) << "slot " << slot << " names \"" << name << "\"";
    EXPECT_EQ(level, Format("Lv {0}", rival->level)) << name;
  }
  EXPECT_EQ(named.size(), 3u) << "three different leaders";
  CloseTheSummary();
}

// A restart can come at any moment of the hub's show after a round: while the next round's tile
// opens, while the last round's tile is being marked, or with the summary over the hub. None leaves
// the hub, its tiles or the summary alive (the harness counts what outlives each test), and the
// game that starts again brings the hub back without the summary.
enum class HubMoment { NextTileOpening, LastTileMarked, SummaryOpen };

class RestartDuringTheHubsShow : public TournamentJourney,
                                 public ::testing::WithParamInterface<HubMoment> {};

TEST_P(RestartDuringTheHubsShow, LeavesNothingOfTheHubBehind) {
  const HubMoment moment = GetParam();
  OpenTheTournamentsHub();
  PlayTheFirstMatch(moment == HubMoment::NextTileOpening ? 1 : 3);
  switch (moment) {
    case HubMoment::NextTileOpening:
      // The round's tile is marked, the pause after it ends, and round 2's tile opens; the name is
      // asked only once it has opened.
      player.WaitForTournamentHub();
      player.Wait(2.3);
      ASSERT_TRUE(player.SeesNo("tournament_enter_name_view"));
      break;
    case HubMoment::LastTileMarked:
      player.Wait(0.2);
      ASSERT_TRUE(player.SeesNo(kSummary)) << "the summary follows the marked tile";
      break;
    case HubMoment::SummaryOpen:
      player.WaitFor(kSummary, 30);
      player.Wait(0.5);
      player.Screenshot("tournament_summary_before_restart");
      break;
  }

  RestartEngine();
  OpenTheTournamentWorld();
  player.EnterRoom(kTournamentRoom);
  player.WaitForTournamentHub();
  EXPECT_TRUE(player.SeesNo(kSummary));
}

INSTANTIATE_TEST_SUITE_P(TournamentJourney, RestartDuringTheHubsShow,
                         ::testing::Values(HubMoment::NextTileOpening, HubMoment::LastTileMarked,
                                           HubMoment::SummaryOpen),
                         [](const auto& info) {
                           switch (info.param) {
                             case HubMoment::NextTileOpening:
                               return "WhileTheNextTileOpens";
                             case HubMoment::LastTileMarked:
                               return "WhileTheLastTileIsMarked";
                             case HubMoment::SummaryOpen:
                               return "WithTheSummaryOpen";
                           }
                           return "";
                         });

TEST_F(TournamentJourney, RankSevenCollectsTheThirdKeysRewardOnceAlsoAcrossARestart) {
  OpenTheTournamentsHub();
  const int tournamentId = RunningTournamentId();
  PlayTheFirstMatch();
  CloseTheSummary();
  Flush();

  // The match's score lies between the sixth and the seventh rival's end scores: the player
  // finishes 7th, whose reward is key 3's (keys 1, 2, 3 and 11).
  std::vector<int> finals;
  for (const auto& rival : Server::Tournaments::RegularTournamentRivals(tournamentId))
    finals.push_back(rival.finalScore);
  std::ranges::sort(finals, std::greater<>());
  ASSERT_GT(finals[5], finals[6] + 3);
  const int score = finals[6] + (finals[5] - finals[6]) / 2;
  server.EditStored<UserTournamentDataMessage>("UserTournamentData", [&](auto& data) {
    for (auto& record : data.activeTournamentsData) {
      if (!record || record->tournamentId != tournamentId) continue;
      ASSERT_EQ(record->matchesPlayed.size(), 1u);
      record->matchesPlayed[0]->scores = {score / 3, score / 3, score - 2 * (score / 3)};
    }
  });

  // The player comes back after the tournament has ended: its hub brings the prize.
  RestartEngine(3600 + 600);
  OpenTheTournamentWorld();
  const int64_t coins = Balance(Currencies::Coins);
  player.EnterRoom(kTournamentRoom);
  player.WaitFor("tournament_reward_dialog", 15);
  player.Wait(0.6);
  player.Screenshot("tournament_reward_rank_7");
  EXPECT_EQ(player.Read("tournament_reward_dialog/Panel/Body/Place/Rank"), "7");
  // Two fingers on Collect in one frame collect it once.
  player.ClickInOneFrame({"tournament_reward_dialog/Panel/Body/Collect",
                          "tournament_reward_dialog/Panel/Body/Collect"});
  player.WaitUntilGone("tournament_reward_dialog");
  Flush();
  EXPECT_EQ(Balance(Currencies::Coins), coins + 1500) << "key 3's reward, once";
  EXPECT_EQ(server.ReceivedEvents<CollectTournamentRewardChangeEventMessage>().size(), 1u);
  ExpectServerAgrees();
  EXPECT_TRUE(
      server.Stored<UserTournamentRewardListMessage>("UserTournamentRewardData")->values.empty());

  // Once: neither the hub nor a restart brings it again.
  RestartEngine();
  OpenTheTournamentWorld();
  player.EnterRoom(kTournamentRoom);
  player.WaitForTournamentHub();
  player.Wait(2);
  EXPECT_TRUE(player.SeesNo("tournament_reward_dialog"));
  EXPECT_EQ(Balance(Currencies::Coins), coins + 1500);
  ExpectServerAgrees();
}

TEST_F(TournamentJourney, FlashFrenzysPlayOpensItsHubWithItsHeaderAndScoreBar) {
  // A first visit shows the prizes before the hub.
  OpenFlashFrenzy();
  player.WaitForTournamentHub();
  EXPECT_TRUE(player.SeesTheWholeHub("flash_hub_from_the_lobby"));

  // A name the server turns down leaves the hub as it was.
  const auto entry =
      New<Game::Tournament::TournamentEnterNameViewController>(Closure([] {}), Closure([] {}));
  Game::Tournament::TournamentEnterNameViewController::Present(entry,
                                                               UI::ViewPresentation::Immediate);
  player.WaitFor("tournament_enter_name_view");
  std::vector<std::string> failures;
  // An event still in the queue goes with the name.
  const auto flash = Game::Tournament::FlashTournamentManagerFactory::GetManager();
  flash->MarkTournamentWinPatternsAsSeen(
      flash->LoadTournamentRoomByGroupId(Game::Tournament::FlashTournamentGroupId())
          ->GetTournamentId());
  entry->HandleSubmitName("", Closure([&](const std::string& text) { failures.push_back(text); }));
  player.WaitUntil("the refusal", [&] { return !failures.empty(); });
  entry->Dismiss();
  EXPECT_TRUE(player.SeesTheWholeHub("flash_hub_after_a_refused_name"));
}

// A flash round inside its bracket ends back at the bracket's hub, its score on the board; only a
// bracket that closed during the round sends the player on to the lobby.
TEST_F(TournamentJourney, AFlashRoundInsideItsBracketEndsBackAtItsHub) {
  OpenFlashFrenzy();
  player.PlayTournament();
  player.SetGameSpeed(4);
  player.PlayARound({.cards = 1});
  player.SetGameSpeed(1);
  player.WaitForTournamentHub();
  EXPECT_TRUE(player.IsInRoom());
  const auto matches = FlashBracketMatches();
  ASSERT_FALSE(matches.empty());
  EXPECT_EQ(matches.back()->RoundData().size(), 1u);
  ExpectServerAgrees();
  player.Tap("tournament_hub_dialog/Panel/Close");
  player.WaitForLobby();
}

// A whole flash match: its third round ends on the summary, with the player's place and level and
// the team's total, and its Close leaves the hub.
TEST_F(TournamentJourney, AFlashMatchsThirdRoundEndsOnItsSummary) {
  constexpr char kFlashSummary[] = "flash_tournament_final_rank_dialog";
  OpenFlashFrenzy();
  player.WaitForTournamentHub();
  PlayTheFirstMatch();
  player.WaitFor(kFlashSummary, 30);
  player.Wait(2);
  player.CloseBracketNews();
  player.Screenshot("flash_summary_after_match");
  const std::string body = std::string(kFlashSummary) + "/Panel/Body/";
  EXPECT_EQ(player.Read(body + "Player/Level/Text"), "LV 10");
  const std::string place = player.Read(body + "Player/Place");
  EXPECT_TRUE(place.ends_with("st") || place.ends_with("nd") || place.ends_with("rd") ||
              place.ends_with("th"))
      << place;
  // Its Play again shows the price in the currency that the bracket's next match costs, as the
  // hub's Enter does.
  EXPECT_EQ(player.Read(body + "Buttons/Replay/Cost/Amount"), "10");
  const auto icon = player.Find(body + "Buttons/Replay/Cost/Icon");
  ASSERT_TRUE(icon);
  const auto& sprite = icon->GetComponent<Image>()->GetSprite();
  EXPECT_EQ(sprite ? sprite->Name() : "", "currency_tickets");
  const auto matches = FlashBracketMatches();
  ASSERT_FALSE(matches.empty());
  EXPECT_EQ(matches.back()->RoundData().size(), 3u);
  Flush();
  ExpectServerAgrees();
}

// A round joins its match with its result, as on the server. A login during the round brings the
// record as the server has it, without the round, and the round's result still lands as the
// match's first, not over an earlier round's score.
TEST_F(TournamentJourney, ALoginDuringAFlashRoundLeavesTheRoundItsPlaceInTheMatch) {
  OpenFlashFrenzy();
  player.PlayTournament();
  player.SetGameSpeed(4);
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  Core::LoginController::Instance()->Login(false);
  Settle();
  player.PlayItOut();
  player.CollectRewards();
  player.SetGameSpeed(1);
  player.WaitForTournamentHub();
  const auto matches = FlashBracketMatches();
  ASSERT_FALSE(matches.empty());
  EXPECT_EQ(matches.back()->RoundData().size(), 1u);
  ExpectServerAgrees();
  const auto kept = server.Stored<UserFlashTournamentDataMessage>("UserFlashTournamentData");
  ASSERT_TRUE(kept && !kept->matchesPlayed.empty());
  EXPECT_EQ(kept->matchesPlayed.back()->scores.size(), 1u);
}

// A game killed in the middle of a flash round keeps no round of it on the device, since the
// server has none: the next start plays the match's first round again, and it scores as that.
TEST_F(TournamentJourney, AFlashRoundCutShortByAKillLeavesNoRoundOnTheDevice) {
  OpenFlashFrenzy();
  player.PlayTournament();
  player.SetGameSpeed(4);
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  Core::UserInfo::Instance()->SetMusicSoundEnabled(false);  // an event, which keeps the models
  CrashEngine();

  const auto record = ProtobufCache<SelfDescribingProtobufMessage>(
                          (DataFolder() / "UserFlashTournamentData.pb").string())
                          .ReadFromCache();
  ASSERT_TRUE(record);
  const auto kept = As<UserFlashTournamentDataMessage>(GetContainedMessage(record));
  ASSERT_TRUE(kept);
  for (const auto& match : kept->matchesPlayed)
    EXPECT_TRUE(match->scores.empty()) << "a round that the server has no result of was kept";

  GoToTheTournaments();
  player.FindRoom("Flash Frenzy");
  player.Tap("lobby_hud_view/Room/Play");
  player.WaitForTournamentHub();
  player.CloseTheStartsNotices();
  player.PlayTournament();
  player.SetGameSpeed(4);
  player.PlayARound({.cards = 1});
  player.SetGameSpeed(1);
  player.WaitForTournamentHub();
  ExpectServerAgrees();
  const auto stored = server.Stored<UserFlashTournamentDataMessage>("UserFlashTournamentData");
  ASSERT_TRUE(stored && !stored->matchesPlayed.empty());
  EXPECT_EQ(stored->matchesPlayed.back()->scores.size(), 1u);
}

TEST_F(TournamentJourney, BackFromFlashFrenzysCardPickerKeepsTheHubWhole) {
  OpenFlashFrenzy("Body/Continue");
  player.WaitForTournamentHub();
  player.Tap("tournament_hub_dialog/Panel/Body/Actions/Replay");
  player.WaitFor("card_picker_dialog/Back", 20);
  player.Wait(0.5);
  player.Tap("card_picker_dialog/Back");
  player.WaitForTournamentHub();
  EXPECT_TRUE(player.SeesTheWholeHub("flash_hub_back_from_the_cards"));
}

// Replay twice in one frame, before the room has moved on, pays for one match: the hub hands on
// its play once.
TEST_F(TournamentJourney, ReplayTwiceInOneFramePaysForOneMatch) {
  OpenFlashFrenzy("Body/Continue");
  player.WaitForTournamentHub();
  player.Wait(0.5);
  const size_t matches = FlashBracketMatches().size();
  const int64_t coins = Balance(Currencies::Coins);
  const int64_t gems = Balance(Currencies::Gems);
  const int64_t tickets = Balance(Currencies::Tickets);
  player.ClickInOneFrame({"tournament_hub_dialog/Panel/Body/Actions/Replay",
                          "tournament_hub_dialog/Panel/Body/Actions/Replay"});
  player.WaitFor("card_picker_dialog/Back", 20);
  player.Wait(0.5);
  EXPECT_EQ(FlashBracketMatches().size(), matches + 1);
  EXPECT_EQ((coins - Balance(Currencies::Coins)) + (gems - Balance(Currencies::Gems)) +
                (tickets - Balance(Currencies::Tickets)),
            10)
      << "one match's fee";
  ExpectServerAgrees();
}

}  // namespace
}  // namespace Tarnix::Testing
