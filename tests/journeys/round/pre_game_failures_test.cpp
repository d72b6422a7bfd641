#include "assets/templates/prefab_loader.h"
#include "engine/graphics/screen.h"
#include "engine/scene/rect_transform.h"
#include "game/bingo/hud/game_hud_view_controller.h"
#include "game/bingo/post_game/auto_start_hud_view_controller.h"
#include "game/bingo/setup/card_select_item.h"
#include "game/bingo/setup/card_select_view_controller.h"
#include "game/bingo/views/balls/ball_train_view.h"
#include "server/core.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/ui/broken_template.h"
#include "ui/views/root_view.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

/// What a template that can't load leaves before a round: the next load of that name comes bare,
/// as a failed one does, or with its view owner but without what it shows.
class PreGameFailuresJourney : public JourneyTest {
 protected:
  /// Returns the last of the bare copies.
  static Ref<SceneObject> Break(const std::string& prefabName, bool withOwner = false,
                                int limit = 1, int copies = 1) {
    Ref<SceneObject> bare;
    for (int copy = 0; copy < copies; ++copy) {
      bare = SceneObject::Create("Bare");
      bare->AddComponent<RectTransform>();
      if (withOwner) bare->AddComponent<UI::ReusableView>();
      Core::PrefabLoader::DestroyObject(bare, prefabName, limit, "");
    }
    return bare;
  }
};

// A stake's own picker that can't be made gives way to the plain one: the player still picks a
// count, and the round starts.
TEST_F(PreGameFailuresJourney, APickerThatCannotBeMadeGivesWayToThePlainOne) {
  Boot();
  for (const bool withOwner : {false, true}) {
    SCOPED_TRACE(withOwner ? "with its owner" : "bare");
    ExpectLoggedError(withOwner ? "has no picker" : "could not be created");
    const auto bare = Break(CardSelectViewController::kEnergyBetPrefabName, withOwner);
    player.EnterRoom("Sugar Lane");
    player.WaitFor("card_picker_dialog");
    player.Wait(0.5);
    EXPECT_TRUE(player.SeesNo("card_picker_high_stake_dialog"));
    EXPECT_TRUE(Sight::Named("Bare").empty());
    if (withOwner) EXPECT_FALSE(bare) << "the bare picker waits in its pool for the next room";
    player.Screenshot(withOwner ? "pre_game_failure_plain_picker_owner"
                                : "pre_game_failure_plain_picker");
    // It stands where the stake's picker would, left of the pay table, not under it.
    const auto panel = Sight::OwnArea(*Sight::Named("card_picker_dialog/Panel").front());
    const auto payTable = Sight::OwnArea(*Sight::Named("EnergyBetPayTable/Frame").front());
    ASSERT_TRUE(panel && payTable);
    EXPECT_FALSE(panel->Overlaps(*payTable));
    EXPECT_GE(panel->x, 0.f);
    player.StartRound({.cards = 1});
    player.WaitForTheRace();
    EXPECT_EQ(player.CardCount(), 1);
    Restart();
  }
  // Another room's plain picker stands in the middle again.
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("card_picker_dialog");
  player.Wait(0.5);
  const auto panel = Sight::OwnArea(*Sight::Named("card_picker_dialog/Panel").front());
  ASSERT_TRUE(panel);
  EXPECT_NEAR(panel->x + panel->width / 2, Screen::Width() / 2.f, 2);
}

// An item of the picker that can't be made is left out of the grid, not drawn bare in it, and the
// other counts can still be picked.
TEST_F(PreGameFailuresJourney, AnItemThatCannotBeMadeIsLeftOutOfTheGrid) {
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("card_picker_dialog");
  player.Wait(0.5);
  const std::vector<int> counts = player.PickerCounts();
  ASSERT_GE(counts.size(), 2u);
  Restart();

  Break(CardSelectItemViewController::kItemViewPrefabName, false,
        CardSelectItemViewController::kPrefabPoolLimit);
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("card_picker_dialog");
  player.Wait(0.5);
  EXPECT_TRUE(Sight::Named("Bare").empty());
  // The first item to load took what the failed load left: the first count is missing.
  EXPECT_TRUE(player.SeesNo("card_picker_view_0"));
  EXPECT_TRUE(player.CanChooseCards(counts[1]));
  player.Screenshot("pre_game_failure_item");
  player.StartRound({.cards = counts[1]});
  player.WaitForTheRace();
  EXPECT_EQ(player.CardCount(), counts[1]);
}

// A row of the stakes' pay table that can't be made is left out of the table, not drawn bare in it.
TEST_F(PreGameFailuresJourney, APayTableRowThatCannotBeMadeIsLeftOut) {
  Boot();
  Break("energy_bet_pay_table_item_view");
  player.EnterRoom("Sugar Lane");
  player.WaitFor(CardSelectViewController::kEnergyBetPrefabName);
  player.WaitFor("energy_bet_pay_table_view/Rows/Tier2");
  player.Wait(0.5);
  EXPECT_TRUE(Sight::Named("Bare").empty());
  // The first row to load took what the failed load left, and there is no object of its name.
  EXPECT_TRUE(Sight::Named("energy_bet_pay_table_view/Rows/Tier0").empty());
  player.Screenshot("pre_game_failure_pay_table_row");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
}

// A pay table whose template can't be made shows nothing beside the picker, and the round starts.
TEST_F(PreGameFailuresJourney, APayTableThatCannotBeMadeShowsNothingEmpty) {
  Boot();
  for (const bool withOwner : {false, true}) {
    SCOPED_TRACE(withOwner ? "with its owner" : "bare");
    ExpectLoggedError(withOwner ? "has no pay table" : "could not be created");
    const auto bare = Break("energy_bet_pay_table_view", withOwner);
    player.EnterRoom("Sugar Lane");
    player.WaitFor(CardSelectViewController::kEnergyBetPrefabName);
    player.Wait(0.5);
    EXPECT_TRUE(Sight::Named("Bare").empty());
    if (withOwner) EXPECT_FALSE(bare) << "the bare table waits in its pool for the next room";
    EXPECT_TRUE(Sight::Named("energy_bet_pay_table_view").empty());
    player.StartRound({.cards = 1});
    player.WaitForTheRace();
    Restart();
  }
}

// An auto-start switch that can't be shown is left out; the round plays on.
TEST_F(PreGameFailuresJourney, AnAutoStartSwitchThatCannotBeShownLeavesTheRoundGoing) {
  Boot();
  for (const bool withOwner : {false, true}) {
    SCOPED_TRACE(withOwner ? "with its owner" : "bare");
    ExpectLoggedError(withOwner ? "came without what it shows" : "could not be created");
    Break(AutoStartHUDViewController::kPrefabName, withOwner);
    player.EnterRoom("Sunny Harbour");
    player.WaitFor("card_picker_dialog");
    player.StartRound({.cards = 1});
    player.WaitForTheRace();
    player.Wait(1);
    EXPECT_TRUE(player.SeesNo("auto_start_hud_view/Panel/Switch"));
    EXPECT_TRUE(Sight::Named("Bare").empty());
    EXPECT_EQ(player.CardCount(), 1);
    Restart();
  }
}

// Called balls whose template can't be made are left out of the train, not drawn bare in it, and
// the round plays on.
TEST_F(PreGameFailuresJourney, BallsThatCannotBeMadeAreLeftOutOfTheTrain) {
  Boot();
  Break(BallViewController::kBallPrefabName, false, BallViewController::kBingoBallPoolLimit,
        BallViewController::kBingoBallPoolLimit);
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("card_picker_dialog");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  player.Wait(8);
  EXPECT_TRUE(Sight::Named("Bare").empty());
  EXPECT_EQ(player.CardCount(), 1);
}

// A card's tab on the wheel that can't be made is left out of the rail, not drawn bare in it: the
// other cards keep their tabs, and a tap on one still turns to its card.
TEST_F(PreGameFailuresJourney, AWheelTabThatCannotBeMadeIsLeftOutOfTheRail) {
  server.WithPlayer([](Server::Call& call) { call.Edit(Server::kUserInfo).cardsShownPerPage = 1; });
  Boot();
  Core::PrefabObjectPoolingConfig pooling;  // as the wheel takes its tabs, by their name alone
  pooling.objectPoolingLimit = 1;
  const auto bare = SceneObject::Create("Bare");
  bare->AddComponent<RectTransform>();
  Core::PrefabLoader::DestroyObject(bare, "wheel_tab", pooling);
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("card_picker_dialog");
  player.StartRound({.cards = 4});
  player.WaitForTheRace();
  player.WaitFor("wheel_container_single_card/Rail/Tabs/wheel_tab");
  player.Wait(1);
  EXPECT_TRUE(Sight::Named("Bare").empty());
  const auto tabs = player.FindAll("wheel_container_single_card/Rail/Tabs/wheel_tab");
  ASSERT_EQ(tabs.size(), 3u);
  player.Screenshot("pre_game_failure_wheel_tab");
  player.Tap(tabs.back());
  player.WaitFor("Card (3)/Tiles");
}

// A room whose bar can't be made holds no cards to play on: the player is taken back to the lobby
// rather than left before an empty room, and can enter it again once it can be made.
TEST_F(PreGameFailuresJourney, ARoomWhoseBarCannotBeMadeSendsThePlayerBackToTheLobby) {
  Boot();
  ExpectLoggedError("could not be created");
  Break(GameHUDViewController::kViewPrefabName);
  player.EnterRoom("Moonlit Garden");
  player.WaitUntil("the lobby", [&] { return player.IsInLobby(); }, 20);
  EXPECT_TRUE(Sight::Named("Bare").empty());
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("card_picker_dialog");
}

// A bar that came without its view used to be put away whole: the room's store kept it, and every
// room after found it again and sent the player back to the lobby for the rest of the run.
TEST_F(PreGameFailuresJourney, ARoomWhoseBarCameWithoutItsViewComesWholeAtTheNextEntry) {
  Boot();
  StripTemplateOnce<UI::ReusableRootView>(GameHUDViewController::kViewPrefabName);
  player.FindRoom("Moonlit Garden");
  player.Tap("lobby_hud_view/Room/Play");
  player.Wait(3);
  player.WaitUntil("the lobby", [&] { return player.IsInLobby(); }, 20);
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("card_picker_dialog");
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
