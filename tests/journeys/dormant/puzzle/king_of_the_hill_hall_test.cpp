// The King of the Hill hall, after the login of its own scene: a new player finds a bracket, takes
// the crown, loses it to the bracket's rival at a poll after ten minutes of reign, and is paid for
// the reign once.

#include "dormant/puzzle/scene/king_of_the_hill_hall.h"

#include <string>

#include "app/launch_options.h"
#include "base/format.h"
#include "dormant/puzzle/events/king_of_the_hill/king_of_the_hill.h"
#include "engine/scene/scene.h"
#include "engine/ui/selectable.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::LimitedTimeEvents::KingOfTheHill {
namespace {

using namespace Testing;

constexpr char kStanding[] = "Hill/Standing";
constexpr char kPurse[] = "Hill/Purse/Text";
constexpr char kRows[] = "Leaderboard/Rows";

class KingOfTheHillHallJourney : public JourneyTest,
                                 public ::testing::WithParamInterface<Vector2Int> {
 protected:
  KingOfTheHillHallJourney() : JourneyTest(JourneyEngineOptions(GetParam())) {}

  void TearDown() override {
    LaunchOptions::Current().scene = "boot";
    JourneyTest::TearDown();
  }

  std::string Shot(std::string_view name) const {
    return Format("king_of_the_hill_{0}_{1}x{2}", name, GetParam().x, GetParam().y);
  }
  bool CanPress(std::string_view button) {
    const auto found = player.Find(button);
    return found && found->IsActiveInHierarchy() &&
           found->GetComponent<Selectable>()->IsInteractable();
  }
};

TEST_P(KingOfTheHillHallJourney, APlayerMatchedTakesTheCrownLosesItAndIsPaidForTheReignOnce) {
  LaunchOptions::Current().scene = "king_of_the_hill";
  Launch();
  player.WaitUntil(
      "the event", [&] { return player.Read(kStanding).starts_with("You're in no"); }, 20);
  EXPECT_FALSE(CanPress("Hill/Climb"));
  EXPECT_TRUE(player.SeesNo("Hill/Collect"));
  player.Screenshot(Shot("unmatched"));

  // Matched behind the spinner, into the server's bracket, with Rosalind on the throne.
  player.Tap("Hill/Find");
  player.WaitUntil("the bracket",
                   [&] { return player.Read(kStanding).starts_with("Bracket 4101: Rosalind"); });
  EXPECT_TRUE(player.SeesNo("processing_view_dialog"));
  EXPECT_FALSE(CanPress("Hill/Find"));
  player.WaitUntil("the player's row",
                   [&] { return player.Read(kRows).find("You  0") != std::string::npos; });

  // Finishing the last level crowns the player, pays the crown and ranks them again.
  player.Tap("Hill/Climb");
  player.WaitUntil("the crown",
                   [&] { return player.Read(kStanding).starts_with("You are king of the hill!"); });
  EXPECT_EQ(player.Read(kPurse), "Coins 250   Lives 0");
  player.WaitUntil("the new rank",
                   [&] { return player.Read(kRows).find("You  1") != std::string::npos; });
  EXPECT_TRUE(KingOfTheHillEventManager::Instance()->IsPolling());
  player.Wait(1);
  player.Screenshot(Shot("king"));

  // The rival takes the crown back at the first poll after ten minutes.
  player.Wait(590);
  EXPECT_TRUE(KingOfTheHillEventManager::Instance()->IsCurrentKing());
  player.WaitUntil(
      "the loss", [&] { return player.Read(kStanding).starts_with("Marguerite took your crown"); },
      30);
  ASSERT_TRUE(player.Sees("Hill/Collect"));
  EXPECT_TRUE(CanPress("Hill/Climb")) << "the crown can be taken back";
  player.Screenshot(Shot("dethroned"));

  // A reign of about ten minutes, at intervals of 60 and 300 s: 20 coins and a life, ten times
  // over and twice more.
  const auto quantities = KingOfTheHillEventManager::Instance()->DethronementQuantities();
  ASSERT_EQ(quantities.size(), 2u);
  player.Tap("Hill/Collect");
  player.WaitUntilGone("Hill/Collect");
  const int64_t coins = 250 + int64_t{20} * quantities[0] * quantities[1];
  const int64_t lives = int64_t{1} * quantities[0] * quantities[1];
  EXPECT_EQ(player.Read(kPurse), Format("Coins {0}   Lives {1}", coins, lives));
  KingOfTheHillEventManager::Instance()->OnDethronementSeen();
  player.Wait(0.5);
  EXPECT_EQ(player.Read(kPurse), Format("Coins {0}   Lives {1}", coins, lives)) << "paid twice";
  EXPECT_TRUE(player.Read(kStanding).starts_with("Bracket 4101: Marguerite is king. 1 crown"));
  Flush();
  player.Screenshot(Shot("paid"));
}

INSTANTIATE_TEST_SUITE_P(Sizes, KingOfTheHillHallJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::LimitedTimeEvents::KingOfTheHill
