#include "client/context/user_info.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "tests/support/game/journey_test.h"
#include "ui/presentation/view_presentation_manager.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

/// A round whose experience takes the player to the next level: the reward dialog still closes
/// the round, and the level-up dialog follows it.
class LevelUpRoundJourney : public JourneyTest {
 protected:
  static std::string RoomState() { return GamePlayer::RoomState(); }

  /// A player just short of level 2 plays a card without a daub until the round's end.
  void PlayARoundThatReachesLevelTwo() {
    SetStoredJustShortOfLevel(2);
    Boot();
    player.EnterRoom("Moonlit Garden");
    player.StartRound({.cards = 1});
    player.WaitForTheRoundToEnd();
  }
};

TEST_F(LevelUpRoundJourney, TheRewardDialogShowsAndTheLevelUpFollowsIt) {
  PlayARoundThatReachesLevelTwo();
  for (int second = 0; second < 30 && !player.Sees("post_bingo_reward_dialog"); ++second)
    player.Wait(1);
  ASSERT_TRUE(player.Sees("post_bingo_reward_dialog"))
      << RoomState() << "\n"
      << UI::ViewPresentationManager::Instance()->ToString();
  EXPECT_EQ(Core::UserInfo::Instance()->Level(), 2) << "the round's experience is granted";
  EXPECT_TRUE(player.SeesNo("level_up_dialog")) << "not over the round's results";

  // Continue, and Skip while the chests open, leaving the level-up to come.
  player.Wait(1.5);
  player.Tap("Buttons/Continue");
  player.WaitUntil("the reward dialog to go", [&] {
    if (player.CanTap("Buttons/Skip")) player.Tap("Buttons/Skip");
    return !player.Sees("post_bingo_reward_dialog");
  });

  player.WaitFor("level_up_dialog", 30);
  player.Wait(0.5);
  player.Screenshot("level_up_after_a_round");
  EXPECT_EQ(player.Read("level_up_dialog/Level/Number"), "2");
  player.Tap("level_up_dialog/Close");
  player.WaitUntilGone("level_up_dialog");

  player.WaitFor("card_picker_dialog");
  player.Wait(0.5);
  EXPECT_TRUE(player.CanChooseCards(1));
  ExpectServerAgrees();
}

// Escape over the level-up and on the picker that it uncovers backs out; it never plays a round.
TEST_F(LevelUpRoundJourney, EscapeAfterTheLevelUpNeverStartsARound) {
  PlayARoundThatReachesLevelTwo();
  player.CollectRewards();
  const int64_t tickets = Balance(Currencies::Tickets);
  const int starts = server.CountCalls<GenerateAndStartBingoGameMessage>();
  player.WaitFor("level_up_dialog", 30);
  player.PressKey(KeyCode::Escape);
  player.Wait(0.2);
  player.PressKey(KeyCode::Escape);
  player.Wait(5);
  player.Screenshot("level_up_escape");
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), starts) << RoomState();
  EXPECT_EQ(Balance(Currencies::Tickets), tickets);
  EXPECT_NE(RoomState(), "Base Layer.RequestAndCountdown");
}

/// When Escape is pressed, from the level-up dialog's arrival (negative: that long before, while
/// the room goes back to its picker), and how many frames later it is pressed again.
struct EscapeMoment {
  double first;
  int framesToTheSecond;
};

class LevelUpEscapeJourney : public LevelUpRoundJourney,
                             public ::testing::WithParamInterface<EscapeMoment> {};

// Escape pressed twice around the level-up's arrival and close, as a player who wants the dialogs
// gone does, backs out of the room or stays at its picker: whatever the moment, it starts no round.
TEST_P(LevelUpEscapeJourney, NoMomentOfTheLevelUpLetsEscapeStartARound) {
  PlayARoundThatReachesLevelTwo();
  player.CollectRewards();
  const int64_t tickets = Balance(Currencies::Tickets);
  const int starts = server.CountCalls<GenerateAndStartBingoGameMessage>();
  const auto [first, framesToTheSecond] = GetParam();
  if (first < 0) {
    player.Wait(-first);
  } else {
    player.WaitUntil("the level-up", [this] { return player.Sees("level_up_dialog"); }, 30);
    player.Wait(first);
  }
  player.PressKey(KeyCode::Escape);
  for (int frame = 0; frame < framesToTheSecond; ++frame) player.Wait(1.0 / 60);
  player.PressKey(KeyCode::Escape);
  player.Wait(5);
  EXPECT_EQ(server.CountCalls<GenerateAndStartBingoGameMessage>(), starts) << RoomState();
  EXPECT_EQ(Balance(Currencies::Tickets), tickets);
}

INSTANTIATE_TEST_SUITE_P(AroundTheLevelUp, LevelUpEscapeJourney,
                         ::testing::Values(EscapeMoment{-0.1, 6}, EscapeMoment{0, 1},
                                           EscapeMoment{0.2, 8}, EscapeMoment{1, 1},
                                           EscapeMoment{1, 30}));

}  // namespace
}  // namespace Tarnix::Game::Bingo
