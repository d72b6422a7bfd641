#include "input/audio/audio_controller.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

class RewardVoiceJourney : public JourneyTest {};

TEST_F(RewardVoiceJourney, TheRewardDialogPlaysItsFanfareAndTheHostSaysHowTheRoundWent) {
  Boot();
  player.Tap("Play");
  player.WaitForRoom();
  player.WaitFor("card_picker_dialog");
  player.Wait(0.5);
  player.Tap("card_picker_view_0/Button_0");

  // Not a single daub: no bingo.
  player.WaitFor("post_bingo_reward_dialog", 300);
  const auto audio = Core::AudioController::Instance();
  EXPECT_TRUE(audio->IsPlayingSFX("rewards_fanfare"));
  EXPECT_TRUE(audio->IsPlayingSFX("female_rewards_no_bingo"));
  EXPECT_FALSE(audio->IsPlayingSFX("female_rewards_bingo"));

  player.Wait(1.5);
  player.Tap("Buttons/Continue");
  player.Wait(0.6);
  if (player.Sees("Buttons/Skip")) player.Tap("Buttons/Skip");
  player.WaitUntilGone("post_bingo_reward_dialog");
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
