#include "server/call.h"
#include "server/features/player.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

constexpr char kDialog[] = "bet_mode_intro_dialog";

/// From level 6, where the first room with bet modes opens, the lobby tells once what the modes
/// are.
class BetModesIntroJourney : public JourneyTest {
 protected:
  BetModesIntroJourney() : JourneyTest(DrawnJourneyOptions()) { offerBetModesIntro = true; }

  int64_t StoredSeenMark() {
    int64_t seen = 0;
    server.WithPlayer(
        [&](Server::Call& call) { seen = Server::UserStat(call, "BetModes", "IntroViewSeen"); });
    return seen;
  }
};

TEST_F(BetModesIntroJourney, ShowsEachModeOnceAndNeverAgain) {
  SetStoredLevel(6);
  Boot();
  // From level 5 the lobby also tells of the collections' second level, once. The two wait their
  // turns; the collections' may come first.
  player.WaitUntil("an introduction", [&] {
    return player.Sees(kDialog) || player.Sees("collection_levels_intro_dialog");
  });
  if (!player.Sees(kDialog)) player.CloseCollectionLevelsIntro();
  player.WaitFor(kDialog);
  player.Wait(0.5);
  player.Screenshot("bet_modes_intro");
  EXPECT_EQ(player.Read("bet_mode_intro_dialog/Modes/Mode1/Name"), "Classic");
  EXPECT_EQ(player.Read("bet_mode_intro_dialog/Modes/Mode1/Badge"), "×1 prizes");
  EXPECT_EQ(player.Read("bet_mode_intro_dialog/Modes/Mode2/Badge"), "×2 prizes");
  EXPECT_EQ(player.Read("bet_mode_intro_dialog/Modes/Mode3/Name"), "High roller");
  EXPECT_EQ(player.Read("bet_mode_intro_dialog/Modes/Mode3/Badge"), "×3 prizes");

  player.Tap("bet_mode_intro_dialog/Ok");
  player.WaitUntilGone(kDialog);
  player.Wait(1);
  if (player.Sees("collection_levels_intro_dialog")) player.CloseCollectionLevelsIntro();
  Flush();
  EXPECT_EQ(StoredSeenMark(), 1) << "seen once it has shown";

  Restart();
  player.Wait(2);
  EXPECT_TRUE(player.SeesNo(kDialog));
}

TEST_F(BetModesIntroJourney, APlayerBelowTheBetModesLevelDoesNotSeeIt) {
  SetStoredLevel(5);
  Boot();
  player.CloseCollectionLevelsIntro();
  player.Wait(2);
  EXPECT_TRUE(player.SeesNo(kDialog));
  EXPECT_EQ(StoredSeenMark(), 0);
}

// A round that takes the player to level 6 brings the introduction once the room is quiet again.
TEST_F(BetModesIntroJourney, ReachingItsLevelInARoundBringsItAfterTheRound) {
  SetStoredJustShortOfLevel(6);
  Boot();
  player.CloseCollectionLevelsIntro();
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  player.PlayItOut(/*claim=*/false);
  player.WaitUntil(
      "the reward dialog", [this] { return player.Sees("post_bingo_reward_dialog"); }, 60);
  EXPECT_TRUE(player.SeesNo(kDialog)) << "it waits for the round's own dialogs";
  player.CollectRewards();
  player.WaitFor("level_up_dialog/Panel/Close");
  player.Tap("level_up_dialog/Panel/Close");
  player.WaitFor(kDialog);
  player.Wait(0.5);
  EXPECT_EQ(player.FindAll(kDialog).size(), 1u) << "one, however often it was asked";
  player.Tap("bet_mode_intro_dialog/Ok");
  player.WaitUntilGone(kDialog);
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo(kDialog));
  Flush();
  EXPECT_EQ(StoredSeenMark(), 1);
}

}  // namespace
}  // namespace Tarnix::Game
