/*
 * Plays one card in Moonlit Garden without daubing it, then checks which sounds are playing once
 * the reward dialog shows.
 */
#include "input/audio/audio_controller.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

class RewardVoiceJourney : public JourneyTest {};

TEST_F(RewardVoiceJourney, TheRewardDialogPlaysItsFanfareAndTheHostSaysHowTheRoundWent) {
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});

  // Not a single daub: no bingo.
  player.WaitFor("post_bingo_reward_dialog", 300);
  const auto audio = Core::AudioController::Instance();
  EXPECT_TRUE(audio->IsPlayingSFX("rewards_fanfare"));
  EXPECT_TRUE(audio->IsPlayingSFX("female_rewards_no_bingo"));
  // The two checks above would also pass if both voice lines played at once; this one rules that
  // out.
  EXPECT_FALSE(audio->IsPlayingSFX("female_rewards_bingo"));

  player.CollectRewards();
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
