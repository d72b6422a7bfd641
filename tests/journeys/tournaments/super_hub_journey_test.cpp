#include <chrono>

#include "assets/pools/object_pool.h"
#include "assets/templates/prefab_loader.h"
#include "base/format.h"
#include "base/strings.h"
#include "client/context/user_info.h"
#include "core/time/time_utils.h"
#include "engine/animation/animator.h"
#include "engine/scene/rect_transform.h"
#include "features/tournaments/super/super_tournament_data.h"
#include "features/tournaments/super/super_tournament_manager.h"
#include "game/shell/navigation/application_controller.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "protocol/messages/features/bingo_event.gen.h"
#include "protocol/messages/features/tournament_bracket.gen.h"
#include "protocol/messages/live_ops/events/limited_time_event.gen.h"
#include "server/features/events.h"
#include "tests/support/client/test_server.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game::Tournament {
namespace {

using namespace Testing;

constexpr char kHub[] = "super_tournament_hub_dialog";
/// The level from which the sample data's super tournament runs.
constexpr int kSuperLevel = 4;

class SuperHubJourney : public JourneyTest {
 protected:
  explicit SuperHubJourney(EngineOptions options = JourneyEngineOptions())
      : JourneyTest(std::move(options)) {}

  static int ClientGames() {
    const auto manager = SuperTournamentManager::Instance();
    return manager->TournamentProgress(manager->BracketId())->GamesPlayed();
  }
  static int ClientScore() {
    const auto manager = SuperTournamentManager::Instance();
    return manager->TournamentProgress(manager->BracketId())->Score();
  }
  Ref<UserSuperTournamentProgressMessage> ServerProgress() {
    const auto data = server.Stored<UserSuperTournamentDataMessage>("UserSuperTournamentData");
    return data->progress ? data->progress : New<UserSuperTournamentProgressMessage>();
  }

  /// Continue on the reward dialog, Skip while its chests open, until the super hub shows.
  void CollectUntilTheHub() {
    player.WaitUntil(
        "the reward dialog", [&] { return player.Sees("post_bingo_reward_dialog"); }, 60);
    player.Wait(1.5);
    player.Tap("Buttons/Continue");
    int looks = 0;
    player.WaitUntil(
        "the super hub",
        [&] {
          if (player.Sees(kHub)) return true;
          if (!player.Sees("post_bingo_reward_dialog")) return false;
          if (player.Sees("Buttons/Skip") && player.CanTap("Buttons/Skip")) {
            player.Tap("Buttons/Skip");
          } else if (++looks % 40 == 0 && player.CanTap("Buttons/Continue")) {
            player.Tap("Buttons/Continue");
          }
          return false;
        },
        30);
  }
};

TEST_F(SuperHubJourney, AnOrdinaryRoundOpensTheSuperHubWhichAddsItsScoreAndOneGame) {
  SetStoredLevel(kSuperLevel);
  Boot();
  ASSERT_TRUE(SuperTournamentManager::Instance()->CanUserParticipate());
  const int games = ClientGames();
  const int score = ClientScore();
  EXPECT_EQ(ServerProgress()->gamesPlayed, games);

  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  player.PlayItOut();
  CollectUntilTheHub();
  // The counters run from the old values to the new after half a second.
  player.Wait(2.5);
  player.Screenshot("super_tournament_hub_after_round");
  EXPECT_EQ(ClientGames(), games + 1);
  EXPECT_GE(ClientScore(), score);
  EXPECT_EQ(player.Read("super_tournament_hub_view/Stats/Games/Value"), std::to_string(games + 1));
  EXPECT_TRUE(player.Sees("super_tournament_hub_dialog/Panel/Body/Buttons/Continue"));
  EXPECT_TRUE(player.SeesNo("super_tournament_hub_dialog/Panel/Body/Buttons/Play"));
  EXPECT_TRUE(player.SeesText("Your score has been added"));

  player.Tap("super_tournament_hub_dialog/Panel/Body/Buttons/Continue");
  player.WaitUntilGone(kHub);
  Flush();
  EXPECT_EQ(ServerProgress()->gamesPlayed, games + 1);
  EXPECT_EQ(ServerProgress()->score, ClientScore());
  ExpectServerAgrees();

  Restart();
  EXPECT_EQ(ClientGames(), games + 1);
  EXPECT_EQ(ServerProgress()->score, ClientScore());
}

// The hub that a round's end opened lets the round's graph go on when it closes, but only from
// where it was opened: closed after the room was left, it sets nothing for a later visit.
TEST_F(SuperHubJourney, AHubClosedAfterItsRoomWasLeftLetsNoLaterRoundOn) {
  SetStoredLevel(kSuperLevel);
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  player.PlayItOut();
  CollectUntilTheHub();
  const auto room = As<Behaviour>(ApplicationController::Instance()->GetBingoRoomController());
  const Ref<Animator> graph = room->GetComponent<Animator>();
  graph->SetTrigger("RoomIsInactive");
  player.WaitUntil(
      "the room at rest", [] { return GamePlayer::RoomState() == "Base Layer.Rest"; }, 5);
  player.Wait(1);
  player.Tap("super_tournament_hub_dialog/Panel/Body/Buttons/Continue");
  player.WaitUntilGone(kHub);
  EXPECT_FALSE(graph->GetBool("ShowSuperTournamentSummaryComplete"));
}

// A summary that can't be made is left out of the hub after a round: nothing is drawn bare in it,
// nothing bare goes back to the pool for the next hub, and Continue still leads on.
TEST_F(SuperHubJourney, ASummaryThatCannotBeMadeLeavesTheHubUsableAndThePoolClean) {
  constexpr char kSummary[] = "super_tournament_hub_view";
  SetStoredLevel(kSuperLevel);
  Boot();
  const auto bare = SceneObject::Create("Bare");
  bare->AddComponent<RectTransform>();
  Core::PrefabLoader::DestroyObject(bare, kSummary, 1, "");
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  player.PlayItOut();
  CollectUntilTheHub();
  player.Wait(1);
  EXPECT_TRUE(Sight::Named("Bare").empty());
  player.Screenshot("super_tournament_hub_without_summary");
  player.Tap("super_tournament_hub_dialog/Panel/Body/Buttons/Continue");
  player.WaitUntilGone(kHub);
  EXPECT_FALSE(Core::ObjectPoolFactory::GetObjectPool()->HasObject(kSummary));
  player.WaitFor("card_picker_dialog");
}

// The rivals play on through the bracket: the board that the next round's start asks for has them
// further on, and the hub after a later round shows their higher total. The hub sums up the first
// round that counted and then one in three: the two rounds between end in the picker.
TEST_F(SuperHubJourney, TheRivalsTotalGrowsFromRoundToRound) {
  SetStoredLevel(kSuperLevel);
  Boot();
  player.EnterRoom("Moonlit Garden");
  constexpr char kRivals[] =
      "super_tournament_hub_dialog/Panel/Body/ScoreBar/teams_info_canvas/Bar/Theirs/Score";
  std::vector<int64_t> totals;
  for (int round = 0; round < 4; ++round) {
    player.StartRound({.cards = 1});
    player.WaitForTheRace();
    player.PlayItOut();
    if (round == 1 || round == 2) {
      bool sawHub = false;
      player.CollectRewards();
      player.WaitUntil(
          "the picker",
          [&] {
            sawHub |= player.Sees(kHub);
            return player.Sees("card_picker_dialog");
          },
          60);
      EXPECT_FALSE(sawHub) << "round " << round + 1 << " ends in the picker";
      continue;
    }
    CollectUntilTheHub();
    player.Wait(2.5);
    const auto total = ParseInt64(Replace(player.Read(kRivals), ",", ""));
    ASSERT_TRUE(total) << player.Read(kRivals);
    totals.push_back(*total);
    player.Tap("super_tournament_hub_dialog/Panel/Body/Buttons/Continue");
    player.WaitUntilGone(kHub);
  }
  EXPECT_GT(totals[1], totals[0]);
}

TEST_F(SuperHubJourney, ALevelOnePlayerHasNoSuperTournamentAndNoSummaryAfterARound) {
  offerEvents = true;
  Boot();
  EXPECT_FALSE(SuperTournamentManager::Instance()->CanUserParticipate());
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  player.PlayItOut();
  player.WaitUntil(
      "the reward dialog", [&] { return player.Sees("post_bingo_reward_dialog"); }, 60);
  bool sawHub = false;
  player.meanwhile = [&] { sawHub = sawHub || player.Sees(kHub); };
  player.CollectRewards();
  EXPECT_TRUE(!sawHub && player.SeesNo(kHub));
  EXPECT_TRUE(player.SeesNo("flash_tournament_event_intro_dialog"));
}

// Seen in a window: the round that reached the super tournament's level brought its introduction
// into the room, over the card picker, two seconds after the level-up had been closed, where it
// took the taps meant for Home and for the cards. It is the lobby's notice, and waits for the
// lobby.
TEST_F(SuperHubJourney, TheIntroductionThatARoundsLevelBringsWaitsForTheLobby) {
  SetStoredJustShortOfLevel(kSuperLevel);
  offerEvents = true;
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  player.PlayItOut();
  bool introInTheRoom = false;
  player.meanwhile = [&] {
    introInTheRoom = introInTheRoom || player.Sees("flash_tournament_event_intro_dialog");
  };
  player.CollectRewards();
  player.meanwhile = nullptr;
  ASSERT_EQ(Core::UserInfo::Instance()->Level(), kSuperLevel);
  // The level's dialog and the bracket's standing are the room's; each is closed as it comes.
  const auto picking = std::chrono::steady_clock::now() + std::chrono::seconds(6);
  while (std::chrono::steady_clock::now() < picking && !introInTheRoom) {
    for (const std::string& close :
         {std::string("level_up_dialog/Close"), Format("{0}/Panel/Close", kHub)}) {
      if (player.Sees(close) && player.CanTap(close)) player.Tap(close);
    }
    introInTheRoom = player.Sees("flash_tournament_event_intro_dialog");
    player.Wait(0.1);
  }
  EXPECT_FALSE(introInTheRoom) << "the introduction came over the room";
  player.Screenshot("super_tournament_intro_not_in_the_room");
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitForLobby();
  player.WaitFor("flash_tournament_event_intro_dialog", 10);
  player.Wait(0.6);
  player.Screenshot("super_tournament_intro_in_the_lobby");
}

// Two fingers on the hub's Play in one frame, on the map, ask for one way to a room.
TEST_F(SuperHubJourney, TwoFingersOnPlayGoToARoomOnce) {
  struct OnTheMap final : NullApplicationController {
    bool IsInWorldMap() const override { return true; }
    void GoToLobby(int, int) override { ++lobbies; }
    int lobbies = 0;
  };
  SetStoredLevel(kSuperLevel);
  offerEvents = true;
  auto& rotation =
      *Cast<BingoEventListMessage>(&server.Game().Data().Model(Server::Events::kRotation));
  std::erase_if(rotation.values, [](const Ref<BingoEventMessage>& event) {
    return event->tasks.empty() || !event->tasks.front()->taskMessage ||
           event->tasks.front()->taskMessage->taskType != 5;
  });
  Boot();
  player.WaitFor("flash_tournament_event_intro_dialog", 5);
  player.Wait(0.6);
  player.Tap("flash_tournament_event_intro_dialog/Panel/Close");
  player.WaitUntilGone("flash_tournament_event_intro_dialog");
  SuperTournamentManager::Instance()->SetHasSeenIntroDialog(true);
  SuperTournamentManager::Instance()->PresentHubDialog(-1, {});
  player.WaitFor(kHub);
  player.Wait(1);
  const Ref<IApplicationController> real = ApplicationControllerLocator::Get();
  const auto map = New<OnTheMap>();
  ApplicationControllerLocator::Set(map);
  player.ClickInOneFrame({"super_tournament_hub_dialog/Panel/Body/Buttons/Play",
                          "super_tournament_hub_dialog/Panel/Body/Buttons/Play"});
  ApplicationControllerLocator::Set(real);
  EXPECT_EQ(map->lobbies, 1);
  player.WaitUntilGone(kHub);
}

TEST_F(SuperHubJourney, APlayerOfItsLevelMeetsTheSuperTournamentInTheLobbyWhoseBadgeOpensItsHub) {
  SetStoredLevel(kSuperLevel);
  offerEvents = true;
  // Of the rotation, only the super tournament's days.
  auto& rotation =
      *Cast<BingoEventListMessage>(&server.Game().Data().Model(Server::Events::kRotation));
  std::erase_if(rotation.values, [](const Ref<BingoEventMessage>& event) {
    return event->tasks.empty() || !event->tasks.front()->taskMessage ||
           event->tasks.front()->taskMessage->taskType != 5;
  });
  ASSERT_EQ(rotation.values.size(), 1u);
  Boot();
  ASSERT_EQ(Core::UserInfo::Instance()->Level(), kSuperLevel);
  // Its introduction first, then its badge in the tray.
  player.WaitFor("flash_tournament_event_intro_dialog", 5);
  player.Wait(0.6);
  player.Screenshot("super_tournament_lobby_intro");
  {
    // The prizes' counts stand clear of the button under them.
    constexpr char kBody[] = "flash_tournament_event_intro_dialog/Panel/Body";
    const auto prizes = Sight::OwnArea(*player.Find(Format("{0}/Prizes", kBody)));
    const auto play = Sight::OwnArea(*player.Find(Format("{0}/Play", kBody)));
    const auto panel = Sight::OwnArea(*player.Find("flash_tournament_event_intro_dialog/Panel"));
    ASSERT_TRUE(prizes && play && panel);
    EXPECT_GE(prizes->y - play->YMax(), 12 * panel->height / 580);  // the panel is 580 high
  }
  player.Tap("flash_tournament_event_intro_dialog/Panel/Close");
  player.WaitUntilGone("flash_tournament_event_intro_dialog");
  constexpr char kBadge[] = "EventTray/Viewport/Content/Container_1/limited_time_event_button_view";
  player.WaitFor(kBadge);
  player.Wait(0.5);
  player.Screenshot("super_tournament_lobby_badge");
  // Where a player taps: on the trophy itself.
  player.TapAt(player.PositionOf(std::string(kBadge) + "/Badge"));
  player.WaitFor(kHub);
  // The first time, what it is and what it pays come over it.
  player.WaitFor("game_type_intro_dialog");
  player.Wait(0.6);
  player.Screenshot("super_tournament_info_from_lobby");
  EXPECT_TRUE(player.SeesNo("game_type_intro_dialog/Panel/Body/Character"))
      << "a tournament has no host, so no halo for one";
  player.Tap("game_type_intro_dialog/Panel/Body/Ok");
  player.WaitUntilGone("game_type_intro_dialog");
  player.WaitFor("flash_tournament_reward_dialog");
  player.Wait(0.6);
  // The sample prizes' first three tiers, each named by every place it pays: the third pays 3rd
  // to 10th, and its page says so too.
  for (const auto& [place, label] : {std::pair{0, "1st"}, {1, "2nd"}, {2, "3rd to 10th"}}) {
    EXPECT_EQ(player.Read("flash_tournament_reward_dialog/Panel/Body/Places/Place" +
                          std::to_string(place) + "/Rank/Label"),
              label);
  }
  // Its title tells it from the flash table: the kind of tournament, and the bracket.
  EXPECT_EQ(player.Read("flash_tournament_reward_dialog/Panel/Title/Label"),
            "Super prizes: " + SuperTournamentManager::Instance()->BracketName(
                                   SuperTournamentManager::Instance()->BracketId()));
  player.Screenshot("super_tournament_prizes_from_lobby");
  player.Tap("flash_tournament_reward_dialog/Panel/Body/Places/Place2");
  player.WaitFor("flash_tournament_rank_rewards_dialog");
  player.Wait(0.4);
  EXPECT_EQ(player.Read("flash_tournament_rank_rewards_dialog/Panel/Body/Rank/Label"),
            "3rd to 10th place");
  player.Tap("flash_tournament_rank_rewards_dialog/Panel/Close");
  player.WaitUntilGone("flash_tournament_rank_rewards_dialog");
  player.Tap("flash_tournament_reward_dialog/Panel/Close");
  player.WaitUntilGone("flash_tournament_reward_dialog");
  player.Wait(1);
  player.Screenshot("super_tournament_hub_from_lobby");
  // Play, in the lobby, only closes the hub: the player is where ordinary rounds score.
  player.Tap("super_tournament_hub_dialog/Panel/Body/Buttons/Play");
  player.WaitUntilGone(kHub);
  player.WaitForLobby();
  Flush();
  ExpectServerAgrees();
}

/// The clock starts as the hour's super bracket opens, when no rival has scored yet.
EngineOptions AsTheHourBegins() {
  EngineOptions options = JourneyEngineOptions();
  options.steppedClock = DateTime(2025, 3, 14, 19, 0, 0);
  return options;
}

class SuperBracketOpeningJourney : public SuperHubJourney {
 protected:
  SuperBracketOpeningJourney() : SuperHubJourney(AsTheHourBegins()) {}

  static constexpr char kBar[] =
      "super_tournament_hub_dialog/Panel/Body/ScoreBar/teams_info_canvas/Bar";
  static constexpr char kPrizes[] = "super_tournament_hub_view/Prizes";

  int64_t Number(std::string_view target) {
    const std::string text = player.Read(target);
    const auto number = ParseInt64(Replace(text, ",", ""));
    EXPECT_TRUE(number) << target << " reads \"" << text << "\"";
    return number.value_or(-1);
  }

  /// The amounts that the prize list shows, in its order.
  std::vector<std::string> PrizeAmounts() {
    std::vector<std::string> amounts;
    for (int item = 0; item < 3; ++item) {
      const std::string amount = Format("{0}/List/Item{1}/Amount", kPrizes, item);
      if (player.Sees(amount)) amounts.push_back(player.Read(amount));
    }
    return amounts;
  }

  /// Taps the super tournament's badge in the lobby's tray; the first time, sees off what it is and
  /// what it pays, which come over the hub.
  void OpenTheHubFromTheTray(bool firstVisit) {
    constexpr char kBadge[] =
        "EventTray/Viewport/Content/Container_1/limited_time_event_button_view";
    player.WaitFor(kBadge);
    player.Wait(0.5);
    player.TapAt(player.PositionOf(std::string(kBadge) + "/Badge"));
    player.WaitFor(kHub);
    if (firstVisit) {
      player.WaitFor("game_type_intro_dialog");
      player.Wait(0.6);
      player.Tap("game_type_intro_dialog/Panel/Body/Ok");
      player.WaitUntilGone("game_type_intro_dialog");
      player.WaitFor("flash_tournament_reward_dialog");
      player.Wait(0.6);
      player.Tap("flash_tournament_reward_dialog/Panel/Close");
      player.WaitUntilGone("flash_tournament_reward_dialog");
    }
    player.Wait(1.5);
  }

  /// Leaves a hub opened from the lobby.
  void CloseTheHub() {
    player.Tap("super_tournament_hub_dialog/Panel/Body/Buttons/Play");
    player.WaitUntilGone(kHub);
  }
};

// A player who has not played in the bracket shares its top place with every rival still at
// nothing, and no closing pays that place: the hub offers only the team's prize, and says what it
// hangs on. Minutes later the rivals have scored on, and the hub's totals are the leaderboard's.
TEST_F(SuperBracketOpeningJourney, TheHubOffersOnlyWhatTheStandingPaysWithTheLeaderboardsTotals) {
  SetStoredLevel(kSuperLevel);
  offerEvents = true;
  auto& rotation =
      *Cast<BingoEventListMessage>(&server.Game().Data().Model(Server::Events::kRotation));
  std::erase_if(rotation.values, [](const Ref<BingoEventMessage>& event) {
    return event->tasks.empty() || !event->tasks.front()->taskMessage ||
           event->tasks.front()->taskMessage->taskType != 5;
  });
  Boot();
  player.WaitFor("flash_tournament_event_intro_dialog", 5);
  player.Tap("flash_tournament_event_intro_dialog/Panel/Close");
  player.WaitUntilGone("flash_tournament_event_intro_dialog");

  OpenTheHubFromTheTray(true);
  player.Screenshot("super_hub_before_a_round");
  EXPECT_EQ(player.Read(std::string(kBar) + "/Rank/Text"), "1st") << "tied with every rival";
  EXPECT_EQ(player.Read(std::string(kPrizes) + "/Title"), "Your team's prize if it wins");
  EXPECT_EQ(PrizeAmounts(), (std::vector<std::string>{"20", "2"}))
      << "the team's gems and power-ups, and not the first place's coins";
  CloseTheHub();

  // Five minutes on the rivals have a twelfth of their hour's score.
  player.Wait(300);
  OpenTheHubFromTheTray(false);
  const int64_t mine = Number(std::string(kBar) + "/Mine/Score");
  const int64_t theirs = Number(std::string(kBar) + "/Theirs/Score");
  EXPECT_GT(mine + theirs, 0);
  player.Screenshot("super_hub_minutes_later");
  player.Tap("super_tournament_hub_dialog/Panel/Body/Buttons/Leaderboard");
  player.WaitFor("flash_tournament_leaderboard_dialog");
  player.WaitUntilGone("flash_tournament_leaderboard_dialog/Panel/Body/Loading/Spinner", 10);
  player.Wait(0.5);
  constexpr char kTeams[] = "flash_tournament_leaderboard_dialog/Panel/Body/Teams";
  EXPECT_EQ(Number(Format("{0}/Left/Header/Score", kTeams)), mine);
  EXPECT_EQ(Number(Format("{0}/Right/Header/Score", kTeams)), theirs);
  player.Tap("flash_tournament_leaderboard_dialog/Panel/Close");
  player.WaitUntilGone("flash_tournament_leaderboard_dialog");
  CloseTheHub();

  // After a round the player's place pays, and the team's prize is promised only while it leads.
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  player.PlayItOut();
  CollectUntilTheHub();
  player.Wait(2.5);
  player.Screenshot("super_hub_after_its_first_round");
  const bool leading =
      Number(std::string(kBar) + "/Mine/Score") >= Number(std::string(kBar) + "/Theirs/Score");
  EXPECT_EQ(player.Read(std::string(kPrizes) + "/Title"),
            leading ? "Your prize now" : "Your prize if your team wins");
  EXPECT_EQ(PrizeAmounts().size(), 3u) << "the place's coins beside the team's gems and power-ups";
  player.Tap("super_tournament_hub_dialog/Panel/Body/Buttons/Continue");
  player.WaitUntilGone(kHub);
}

/// The clock starts a minute and a half before the hour, when the super bracket of that hour
/// closes and the next one opens.
EngineOptions JustBeforeTheHour() {
  EngineOptions options = JourneyEngineOptions();
  options.steppedClock = DateTime(2025, 3, 14, 19, 58, 30);
  return options;
}

class SuperBracketClosingJourney : public SuperHubJourney {
 protected:
  SuperBracketClosingJourney() : SuperHubJourney(JustBeforeTheHour()) {}
};

// The server counts a round only for the bracket that is open when it hears of it: a round that
// ends after its bracket closed adds nothing there, and the game must not say that it did.
TEST_F(SuperBracketClosingJourney, ARoundThatEndsAfterItsBracketClosedClaimsNoScore) {
  SetStoredLevel(kSuperLevel);
  Boot();
  const auto manager = SuperTournamentManager::Instance();
  ASSERT_TRUE(manager->CanUserParticipate());
  const int bracket = manager->BracketId();
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  player.PlayItOut();
  ASSERT_TRUE(manager->LoadTournamentRoomData(bracket)->IsExpired(Core::TimeUtils::Now()))
      << "the round outlasted its bracket";
  player.WaitUntil(
      "the reward dialog", [&] { return player.Sees("post_bingo_reward_dialog"); }, 60);
  player.Wait(1.5);
  player.Tap("Buttons/Continue");
  bool sawHub = false;
  player.WaitUntil(
      "the next card selection",
      [&] {
        if (player.Sees(kHub)) {
          sawHub = true;
          player.Wait(1);
          player.Screenshot("super_bracket_closed_during_round");
          EXPECT_FALSE(player.SeesText("Your score has been added"));
          player.Tap("super_tournament_hub_dialog/Panel/Body/Buttons/Continue");
          player.WaitUntilGone(kHub);
        }
        if (player.Sees("Buttons/Skip") && player.CanTap("Buttons/Skip"))
          player.Tap("Buttons/Skip");
        else if (player.CanTap("Buttons/Continue"))
          player.Tap("Buttons/Continue");
        return GamePlayer::RoomState() == "Base Layer.CardSelection";
      },
      60);
  EXPECT_FALSE(sawHub) << "no summary of a round that counted for no bracket";
  Flush();
  EXPECT_EQ(manager->TournamentProgress(bracket)->GamesPlayed(), 0) << "the old bracket";
  EXPECT_EQ(ServerProgress()->gamesPlayed, 0) << "nor the new one";

  // The next round in the same room counts for the bracket that is open now.
  ASSERT_NE(manager->BracketId(), bracket);
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  player.PlayItOut();
  CollectUntilTheHub();
  player.Wait(2.5);
  player.Screenshot("super_bracket_next_after_closing");
  EXPECT_TRUE(player.SeesText("Your score has been added"));
  EXPECT_EQ(ClientGames(), 1);
  player.Tap("super_tournament_hub_dialog/Panel/Body/Buttons/Continue");
  player.WaitUntilGone(kHub);
  Flush();
  EXPECT_EQ(ServerProgress()->gamesPlayed, 1);
  EXPECT_EQ(ServerProgress()->score, ClientScore());
  ExpectServerAgrees();
}

}  // namespace
}  // namespace Tarnix::Game::Tournament
