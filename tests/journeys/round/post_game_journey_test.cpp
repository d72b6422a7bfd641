#include "base/lists.h"
#include "game/bingo/post_game/bingo_user_achievements.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

class PostGameJourney : public JourneyTest {
 protected:
  int Completions() { return Count(server.ReceivedEvents<CompleteBingoGameChangeEventMessage>()); }

  /// One card, played to its end without a daub, then through the reward dialog.
  void PlayARound() {
    player.StartRound({.cards = 1});
    player.WaitUntil(
        "the round to end", [] { return GamePlayer::RoomState() == "Base Layer.Banner"; }, 300);
    EXPECT_EQ(Completions(), completionsBefore) << "nothing is sent on the timer during a round";
    player.WaitFor("post_bingo_reward_dialog");
    player.Wait(1.5);
    player.Screenshot("post_game_after_a_round");
    player.CollectRewards();
    player.WaitFor("card_picker_dialog");
  }

  int completionsBefore = 0;
};

TEST_F(PostGameJourney, ARoundIsReportedOnceAndTheServerKeepsWhatTheClientShows) {
  Boot();
  player.EnterRoom("Moonlit Garden");
  PlayARound();

  Flush();
  EXPECT_EQ(Completions(), 1);
  ExpectServerAgrees();  // the cards played too
  const int cards = BingoUserAchievements::Instance()->CardsPlayed();
  EXPECT_EQ(cards, 1);

  Restart();
  EXPECT_EQ(BingoUserAchievements::Instance()->CardsPlayed(), cards);
  ExpectServerAgrees();
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
