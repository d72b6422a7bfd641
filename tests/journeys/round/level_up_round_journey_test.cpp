#include "client/models/user_info.h"
#include "engine/animation/animator.h"
#include "game/bingo/room/bingo_room_interfaces.h"
#include "game/shell/navigation/application_controller.h"
#include "protocol/messages/core/level_schedule.gen.h"
#include "tests/support/game/journey_test.h"
#include "ui/presentation/view_presentation_manager.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

/// A round whose experience takes the player to the next level: the reward dialog still closes
/// the round, and the level-up dialog follows it.
class LevelUpRoundJourney : public JourneyTest {
 protected:
  static std::string RoomState() {
    const auto room = As<Behaviour>(ApplicationController::Instance()->GetBingoRoomController());
    return room ? std::string(room->GetComponent<Animator>()->CurrentStatePath()) : "";
  }
};

TEST_F(LevelUpRoundJourney, TheRewardDialogShowsAndTheLevelUpFollowsIt) {
  const int64_t levelTwo = server.GameModel<LevelScheduleMessage>("LevelSchedule").MaxExp.at(0);
  server.WithPlayer([&](Server::Call& call) {
    call.User().level = 1;
    call.User().experience = levelTwo - 1;
  });
  Boot();
  player.Tap("Play");
  player.WaitForRoom();

  player.WaitFor("card_picker_dialog");
  player.Wait(0.5);
  player.Tap("card_picker_view_0/Button_0");
  player.WaitUntil("the round to end", [] { return RoomState() == "Base Layer.Banner"; }, 300);
  for (int second = 0; second < 30 && !player.Sees("post_bingo_reward_dialog"); ++second)
    player.Wait(1);
  ASSERT_TRUE(player.Sees("post_bingo_reward_dialog"))
      << RoomState() << "\n"
      << UI::ViewPresentationManager::Instance()->ToString();
  EXPECT_EQ(Core::UserInfo::Instance()->Level(), 2) << "the round's experience is granted";
  EXPECT_FALSE(player.Sees("level_up_dialog")) << "not over the round's results";

  player.Wait(1.5);
  player.Tap("Buttons/Continue");
  player.Wait(0.6);
  if (player.Sees("Buttons/Skip")) player.Tap("Buttons/Skip");
  player.WaitUntilGone("post_bingo_reward_dialog");
  player.WaitUntil("the next card selection",
                   [] { return RoomState() == "Base Layer.CardSelection"; });

  player.WaitFor("level_up_dialog", 30);
  player.Wait(0.5);
  player.Screenshot("level_up_after_a_round");
  EXPECT_EQ(player.Read("level_up_dialog/Level/Number"), "2");
  player.Tap("level_up_dialog/Close");
  player.WaitUntilGone("level_up_dialog");

  player.WaitFor("card_picker_dialog");
  player.Wait(0.5);
  EXPECT_TRUE(player.CanTap("card_picker_view_0/Button_0"));
  ExpectServerAgrees();
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
