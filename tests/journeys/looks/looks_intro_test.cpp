/*
 * Checks how a player is given the introductory looks after the start: one dialog hands over both
 * when none is owned, while a player who lacks only some meets a dialog for each missing look in
 * turn. Each test fixes the stored list with Own before Boot, closes what appears, and checks the
 * client's manager first. The server's stored list is compared only after a Flush has sent the
 * client's changes.
 */
#include <algorithm>

#include "features/cosmetics/game_customization_manager.h"
#include "protocol/messages/features/customization.gen.h"
#include "tests/support/game/journey_test.h"
#include "ui/views/dialog.h"

namespace Tarnix::Game::GameCustomization {
namespace {

using namespace Testing;

constexpr int kStarBall = 102;
constexpr int kHeartDaub = 202;
constexpr int kMidnightCard = 302;

class LooksIntroJourney : public JourneyTest {
 protected:
  // The base set-up runs first, so nothing it sets can undo the flag and the level, and both stand
  // before a test calls Boot.
  void SetUp() override {
    JourneyTest::SetUp();
    offerLooksIntro = true;
    SetStoredLevel(3);
  }

  // Replaces the stored list rather than adding to it, so Own({}) leaves a player without a single
  // look. It comes before Boot, so that the client starts from this list.
  void Own(std::vector<int> ids) {
    server.EditStored<UserGameCustomizationListMessage>(
        "UserGameCustomizationList", [&](UserGameCustomizationListMessage& owned) {
          owned.values.clear();
          for (const int id : ids) owned.values.push_back(New<UserGameCustomizationMessage>(id, 5));
        });
  }

  // Asks the client's manager, which shows a gift as soon as the dialog has given it, before the
  // server has heard of it.
  static bool Owns(int id) {
    return GameCustomizationManagerLocator::GetManager()->UserOwnsGameCustomization(id);
  }

  // Reads what the server has stored, so a Flush must come first or a gift just made could still
  // be missing here.
  bool ServerOwns(int id) {
    const auto owned = server.Stored<UserGameCustomizationListMessage>("UserGameCustomizationList");
    return std::ranges::any_of(owned->values,
                               [&](const auto& record) { return record->customizationId == id; });
  }
};

TEST_F(LooksIntroJourney, ANewPlayerGetsBothIntroLooksWhenTheIntroductionCloses) {
  Own({});
  Boot();
  player.WaitFor("game_customization_intro_dialog", 3);
  player.Wait(0.5);
  player.Screenshot("looks_intro");
  EXPECT_FALSE(Owns(kStarBall)) << "nothing is given before the dialog goes";
  EXPECT_TRUE(player.SeesNo("game_customization_individual_intro_reward_dialog"));
  EXPECT_TRUE(player.SeesNo("lobby_hud_view/Top/Looks/New"));
  player.Tap("game_customization_intro_dialog/Collect");
  player.WaitUntilGone("game_customization_intro_dialog");
  EXPECT_TRUE(Owns(kStarBall));
  EXPECT_TRUE(Owns(kHeartDaub));
  // The looks are the player's: the lobby's avatar says so with its badge of something new.
  player.Wait(0.5);
  player.Screenshot("looks_given");
  EXPECT_TRUE(player.Sees("lobby_hud_view/Top/Looks/New")) << player.DescribeScreen();
  Flush();
  EXPECT_TRUE(ServerOwns(kStarBall) && ServerOwns(kHeartDaub));
  ExpectServerAgrees();

  // The gifts are stored by now, so the second start finds no look missing. The second's wait
  // gives a dialog that wrongly came back the time to show.
  Restart();
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("game_customization_intro_dialog")) << "once is enough";
}

TEST_F(LooksIntroJourney, AMissingIntroLookComesAloneWithItsKindsWordsAndTheBackButtonGivesIt) {
  // With 202 owned, only the ball, 102, is missing, which brings the single-look dialog instead of
  // the joint one.
  Own({kHeartDaub});
  Boot();
  player.WaitFor("game_customization_individual_intro_reward_dialog", 3);
  player.Wait(0.5);
  player.Screenshot("looks_intro_reward");
  EXPECT_TRUE(player.SeesText("A new ball skin!"));
  EXPECT_EQ(player.Read("game_customization_individual_intro_reward_dialog/Item/Amount"),
            "New balls");
  EXPECT_TRUE(player.SeesNo("game_customization_intro_dialog"));
  player.PressBack();
  player.WaitUntilGone("game_customization_individual_intro_reward_dialog");
  EXPECT_TRUE(Owns(kStarBall));
  // Checked at once, the absence would prove little: a second dialog needs a moment to open.
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesNo("game_customization_individual_intro_reward_dialog"))
      << "one dialog for the one missing look";
  Flush();
  EXPECT_TRUE(ServerOwns(kStarBall));
  ExpectServerAgrees();
}

// With two intro looks missing, each comes in its turn, in the dialog that the one before it left,
// and each with its own words and its own look.
TEST_F(LooksIntroJourney, TwoMissingIntroLooksComeOneAfterTheOtherEachWithItsOwnWords) {
  // Makes the card category offer an introductory look too. Of 102, 202 and 302 the player then
  // owns only 202, so the ball and the card are both missing. The edit must precede Boot, like the
  // stored list.
  for (const auto& category :
       server.GameModel<GameCustomizationCategoryListMessage>("GameCustomizationCategoryList")
           .values) {
    if (category->id == 3) category->introRewardGameCustomizationId = kMidnightCard;
  }
  Own({kHeartDaub});
  Boot();
  constexpr char kDialog[] = "game_customization_individual_intro_reward_dialog";
  const Ref<SceneObject> first = player.WaitFor(kDialog, 3);
  ASSERT_TRUE(first);
  EXPECT_TRUE(first->GetComponent<UI::ReusableDialog>()) << "kept for the next missing look";
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesText("A new ball skin!"));
  player.Tap(std::string(kDialog) + "/Collect");
  // Waits for the gift and then for the next words, not for the dialog to go: the same object is
  // taken again for the card, so its absence between the two can't be relied on.
  player.WaitUntil("the ball to be given", [] { return Owns(kStarBall); });
  player.WaitUntil("the card's words", [&] { return player.SeesText("A new card!"); });
  const Ref<SceneObject> second = player.Find(kDialog);
  EXPECT_EQ(second, first) << "the same dialog, taken again";
  player.Wait(0.5);
  player.Screenshot("looks_intro_reward_second");
  EXPECT_TRUE(player.SeesText("A new card!"));
  EXPECT_FALSE(player.SeesText("A new ball skin!")) << "nothing of the look before it";
  EXPECT_NE(player.Read(std::string(kDialog) + "/Item/Amount"), "New balls");
  // Collecting the ball must not give the card as well; that waits for its own Collect.
  EXPECT_FALSE(Owns(kMidnightCard));
  player.Tap(std::string(kDialog) + "/Collect");
  player.WaitUntilGone(kDialog);
  EXPECT_TRUE(Owns(kMidnightCard));
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesNo(kDialog));
  Flush();
  EXPECT_TRUE(ServerOwns(kStarBall) && ServerOwns(kMidnightCard));
  ExpectServerAgrees();
}

}  // namespace
}  // namespace Tarnix::Game::GameCustomization
