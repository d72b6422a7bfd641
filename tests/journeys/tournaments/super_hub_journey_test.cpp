#include "features/tournaments/super/super_tournament_data.h"
#include "features/tournaments/super_tournament_manager.h"
#include "protocol/messages/features/tournament_bracket.gen.h"
#include "tests/support/client/test_server.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game::Tournament {
namespace {

using namespace Testing;

constexpr char kHub[] = "super_tournament_hub_dialog";

class SuperHubJourney : public JourneyTest {
 protected:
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
  EXPECT_FALSE(player.Sees("super_tournament_hub_dialog/Panel/Body/Buttons/Play"));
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

}  // namespace
}  // namespace Tarnix::Game::Tournament
