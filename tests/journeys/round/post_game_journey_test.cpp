#include "base/lists.h"
#include "engine/animation/animator.h"
#include "game/bingo/post_game/bingo_user_achievements.h"
#include "game/bingo/room/bingo_room_interfaces.h"
#include "game/shell/navigation/application_controller.h"
#include "protocol/messages/bingo/achievements.gen.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

class PostGameJourney : public JourneyTest {
 protected:
  static std::string RoomState() {
    const auto room = As<Behaviour>(ApplicationController::Instance()->GetBingoRoomController());
    return room ? std::string(room->GetComponent<Animator>()->CurrentStatePath()) : "";
  }

  int Completions() { return Count(server.ReceivedEvents<CompleteBingoGameChangeEventMessage>()); }

  /// One card, played to its end without a daub, then through the reward dialog.
  void PlayARound() {
    player.WaitFor("card_picker_dialog");
    player.Wait(0.5);
    player.Tap("card_picker_view_0/Button_0");
    player.WaitUntil("the round to end", [] { return RoomState() == "Base Layer.Banner"; }, 300);
    EXPECT_EQ(Completions(), completionsBefore) << "nothing is sent on the timer during a round";
    player.WaitFor("post_bingo_reward_dialog");
    player.Wait(1.5);
    player.Screenshot("post_game_after_a_round");
    player.Tap("Buttons/Continue");
    player.Wait(0.6);
    if (player.Sees("Buttons/Skip")) player.Tap("Buttons/Skip");
    player.WaitUntilGone("post_bingo_reward_dialog");
    player.WaitUntil("the next card selection",
                     [] { return RoomState() == "Base Layer.CardSelection"; });
  }

  int completionsBefore = 0;
};

TEST_F(PostGameJourney, ARoundIsReportedOnceAndTheServerKeepsWhatTheClientShows) {
  Boot();
  player.Tap("Play");
  player.WaitForRoom();
  PlayARound();

  Flush();
  EXPECT_EQ(Completions(), 1);
  ExpectServerAgrees();
  const auto achievements = BingoUserAchievements::Instance();
  const int cards = achievements->CardsPlayed();
  EXPECT_EQ(cards, 1);
  EXPECT_EQ(server.Stored<BingoUserAchievementsMessage>("BingoUserAchievements")->cardsPlayed,
            cards);

  Restart();
  EXPECT_EQ(BingoUserAchievements::Instance()->CardsPlayed(), cards);
  ExpectServerAgrees();
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
