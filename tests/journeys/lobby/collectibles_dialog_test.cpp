/*
 * Plays the collectibles dialog the way a player does, by taps on scene paths, and checks what is
 * then on screen against the collectible manager and the stored user. A test first seeds stored
 * data where it needs some, then boots, opens the dialog from the lobby and turns pages or taps
 * tabs. Seeding has to come before the boot for the game to start from it. At level 6 the lobby
 * first brings up an intro about collection levels, which has to be closed before the dialog can
 * be reached and its level tabs appear.
 */
#include "game/shell/collections/collectibles_dialog.h"

#include <map>
#include <set>
#include <string>

#include "assets/templates/prefab_loader.h"
#include "engine/ui/controls/toggle.h"
#include "features/collections/collectible_manager.h"
#include "game/shell/navigation/application_controller.h"
#include "game_data/user/app_user_stats.h"
#include "protocol/messages/bingo/round/collectibles.gen.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

// Holds the seeding, opening and reading steps that the tests share; it keeps no state of its own,
// so what a test knows of the dialog is read from the scene at that moment.
class CollectiblesDialogJourney : public JourneyTest {
 protected:
  CollectiblesDialogJourney() : JourneyTest(DrawnJourneyOptions()) {}

  /// The first `count` collectibles of the Moonlit Garden, once each.
  void OwnGardenCollectibles(int count) {
    // Edits the stored list rather than the running game, which is why the tests call this ahead
    // of Boot.
    server.EditStored<UserRoomCollectionListMessage>("UserRoomCollectibles", [&](auto& list) {
      auto room = New<UserRoomCollectionMessage>();
      room->roomId = 1;
      room->currentLevel = 1;
      room->collectibleCounts = New<IntToIntDictionaryMessage>();
      for (int id = 1; id <= count; ++id) {
        // Ids count from 1 but mask bits from 0, hence the shift by id - 1: a count of 3 sets bits
        // 0 to 2, a mask of 7, and a count of 6 gives 63. The mask and the counts below describe
        // the same collectibles and have to stay in step.
        room->ownedCollectionMask |= 1 << (id - 1);
        room->collectibleCounts->data[id] = 1;
      }
      // Replaces the whole list, so other rooms have no entry and their pages start with nothing
      // found.
      list.values = {room};
    });
  }

  // The board and the patterns are waited for separately from the dialog, since finding the dialog
  // alone does not show that its contents are there. The short wait at the end lets the page
  // settle before a test reads or taps it.
  void OpenFromLobby() {
    player.Tap("lobby_hud_view/Bottom/Collection");
    player.WaitFor("collectibles_dialog");
    player.WaitFor("collection_bingo_card_view");
    player.WaitFor("bingo_win_patterns_horizontal_view");
    player.Wait(0.6);
  }

  // Read afresh from the label on each call, so after an arrow is tapped the test has to wait
  // before the new page's text can be relied on.
  std::string Title() { return player.Read("collectibles_dialog/Panel/Title/Label"); }
  std::string Progress() { return player.Read("collectibles_dialog/Progress/Amount"); }
};

TEST_F(CollectiblesDialogJourney, TheLobbysEntryShowsTheCentredRoomsCardAndStepsThroughRooms) {
  OwnGardenCollectibles(6);
  Boot();
  OpenFromLobby();
  player.Screenshot("collectibles_dialog");
  EXPECT_EQ(Title(), "Moonlit Garden collection");
  const auto manager = Collectibles::CollectibleManagerFactory::GetManager();
  // The expected text is built from the manager's own counts, so the test does not depend on how
  // many collectibles the room has.
  EXPECT_EQ(Progress(), Format("{0} / {1}", manager->GetOwnedCollectiblesCount(1, 1),
                               manager->GetPossibleCollectiblesCount(1, 1)));
  // Keeps the comparison above from passing on an empty collection, where label and manager would
  // agree on 0.
  EXPECT_GE(manager->GetOwnedCollectiblesCount(1, 1), 5);
  EXPECT_TRUE(player.Sees("collectibles_dialog/CollectibleBoardCanvas/collection_bingo_card_view"));
  EXPECT_TRUE(
      player.Sees("collectibles_dialog/win_patterns_cycle_canvas/"
                  "bingo_win_patterns_horizontal_view"));
  EXPECT_TRUE(player.SeesText("Complete the collection"));

  player.Tap("collectibles_dialog/Next");
  player.Wait(0.6);
  EXPECT_NE(Title(), "Moonlit Garden collection");
  // The trailing space matters: "0 / 12" gives "0 ", while "10 / 12" would give "10" and fail.
  EXPECT_EQ(Progress().substr(0, 2), "0 ") << "nothing found in the next room yet";
  player.Tap("collectibles_dialog/Previous");
  player.Wait(0.6);
  EXPECT_EQ(Title(), "Moonlit Garden collection");
  player.Tap("collectibles_dialog/Previous");
  player.Wait(0.6);
  EXPECT_NE(Title(), "Moonlit Garden collection") << "the first room wraps to the last";

  player.Tap("collectibles_dialog/Panel/Close");
  player.WaitUntilGone("collectibles_dialog");
  EXPECT_TRUE(player.IsInLobby());
  // Shown again, the reused dialog starts over from the centred room.
  OpenFromLobby();
  EXPECT_EQ(Title(), "Moonlit Garden collection");
  player.Tap("collectibles_dialog/Panel/Close");
  player.WaitUntilGone("collectibles_dialog");
  ExpectServerAgrees();
}

// Two fingers on an arrow in one frame turn one page: they turned two, so one back was not home.
TEST_F(CollectiblesDialogJourney, TwoFingersOnAnArrowTurnOnePage) {
  Boot();
  OpenFromLobby();
  player.ClickInOneFrame({"collectibles_dialog/Next", "collectibles_dialog/Next"});
  player.Wait(0.6);
  // True after one turn or two; it is the single step back below that tells them apart.
  EXPECT_NE(Title(), "Moonlit Garden collection");
  player.Tap("collectibles_dialog/Previous");
  player.Wait(0.6);
  EXPECT_EQ(Title(), "Moonlit Garden collection");
  player.Tap("collectibles_dialog/Panel/Close");
  player.WaitUntilGone("collectibles_dialog");
}

// Every room's page shows its board and patterns, however the player came to it.
TEST_F(CollectiblesDialogJourney, EveryRoomsPageShowsItsBoard) {
  Boot();
  OpenFromLobby();
  std::set<std::string> titles;
  // Inserting the title fails once a page comes round again, which ends the loop: with six rooms
  // the seventh read repeats the first title. The limit of 12 stops the walk if titles never
  // repeat.
  for (int page = 0; page < 12 && titles.insert(Title()).second; ++page) {
    EXPECT_TRUE(
        player.Sees("collectibles_dialog/CollectibleBoardCanvas/collection_bingo_card_view"))
        << "no board on the page of " << Title();
    EXPECT_TRUE(
        player.Sees("collectibles_dialog/win_patterns_cycle_canvas/"
                    "bingo_win_patterns_horizontal_view"))
        << "no patterns on the page of " << Title();
    if (Title() == "Lantern Festival collection") player.Screenshot("collectibles_dialog_lantern");
    player.Tap("collectibles_dialog/Next");
    player.Wait(0.6);
  }
  // Also catches an arrow that does nothing: the second read would repeat the first title and
  // leave the set at one.
  EXPECT_GE(titles.size(), 6u);
  player.Tap("collectibles_dialog/Panel/Close");
  player.WaitUntilGone("collectibles_dialog");
}

TEST_F(CollectiblesDialogJourney, PlayTakesThePlayerIntoTheShownRoom) {
  Boot();
  OpenFromLobby();
  // No arrow is tapped first, so the room played is the one the dialog opened on.
  player.Tap("collectibles_dialog/Play");
  player.WaitUntilGone("collectibles_dialog");
  player.WaitForRoom();
  ExpectServerAgrees();
}

// Checks that come while the intro waits or shows queue no second one, and the back button's
// close counts as seen like any other: no check brings it up again.
TEST_F(CollectiblesDialogJourney, TheLevelsIntroComesOnceAndItsBackButtonCountsAsSeen) {
  SetStoredLevel(6);
  OwnGardenCollectibles(3);
  Boot();
  player.WaitFor("collection_levels_intro_dialog");
  const auto manager = Collectibles::CollectibleManagerFactory::GetManager();
  manager->ShowMultipleCollectionLevelsIntroIfNecessary();
  manager->ShowMultipleCollectionLevelsIntroIfNecessary();
  // Gives a wrongly queued second intro time to appear before the count.
  player.Wait(0.5);
  EXPECT_EQ(player.FindAll("collection_levels_intro_dialog").size(), 1u);
  player.PressBack();
  player.WaitUntilGone("collection_levels_intro_dialog");
  EXPECT_TRUE(AppUserStats::Instance()->MultipleCollectionLevelsIntroViewSeen());
  // Asked once more now that the intro is marked as seen; the wait below makes its absence mean
  // something.
  manager->ShowMultipleCollectionLevelsIntroIfNecessary();
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("collection_levels_intro_dialog")) << "a second intro came";
  ExpectServerAgrees();
}

TEST_F(CollectiblesDialogJourney, LevelTabsShowOnceSeveralLevelsAreOpenAndALockedOneIsInert) {
  SetStoredLevel(6);
  OwnGardenCollectibles(3);
  Boot();
  // Collections gained a level since the player last came: the lobby says so, once.
  player.WaitFor("collection_levels_intro_dialog");
  player.Wait(0.5);
  player.Screenshot("collection_levels_intro_dialog");
  const auto manager = Collectibles::CollectibleManagerFactory::GetManager();
  EXPECT_FALSE(manager->MultipleCollectionLevelsEnabled()) << "not before the intro was seen";
  player.Tap("collection_levels_intro_dialog/Ok");
  player.WaitUntilGone("collection_levels_intro_dialog");
  // Fatal on failure, because the tabs looked for below depend on the levels being enabled.
  ASSERT_TRUE(manager->MultipleCollectionLevelsEnabled());
  OpenFromLobby();
  player.Screenshot("collectibles_dialog_levels");
  ASSERT_TRUE(player.Sees("collectibles_dialog/Levels/collection_level_tab_toggle"));
  const auto tabs = player.FindAll("collectibles_dialog/Levels/collection_level_tab_toggle");
  ASSERT_EQ(tabs.size(), 2u);
  // Tabs are looked up by their label, so the order in which they are found does not matter. One
  // map keeps the toggle for its state, the other the object to tap.
  std::map<std::string, Ref<Toggle>> byTitle;
  std::map<std::string, Ref<SceneObject>> tabByTitle;
  for (const auto& tab : tabs) {
    const std::string title = tab->FindChild("Label")->GetComponent<UI::FontController>()->Text();
    byTitle[title] = tab->GetComponent<Toggle>();
    tabByTitle[title] = tab;
  }
  // Has to precede the lookups below: indexing a map with a missing title would add a null entry,
  // which would then be dereferenced.
  ASSERT_TRUE(byTitle.contains("Bronze Collection") && byTitle.contains("Gold Collection"));
  EXPECT_TRUE(byTitle["Bronze Collection"]->IsOn()) << "the room's own level is shown";
  EXPECT_TRUE(byTitle["Bronze Collection"]->IsInteractable());
  EXPECT_FALSE(byTitle["Gold Collection"]->IsInteractable())
      << "the Gold level waits for a complete Bronze card";
  EXPECT_TRUE(player.SeesNo("collectibles_dialog/LevelsOff"));
  // The levels are one group: a tap on the lit level keeps it lit, and the other out.
  player.Tap(tabByTitle["Bronze Collection"]);
  player.Wait(0.6);
  EXPECT_TRUE(byTitle["Bronze Collection"]->IsOn());
  EXPECT_FALSE(byTitle["Gold Collection"]->IsOn());
  player.Tap("collectibles_dialog/Panel/Close");
  player.WaitUntilGone("collectibles_dialog");
  ExpectServerAgrees();

  // Starts the game again on what was stored, to show that having seen the intro outlasts the
  // session. The manager is fetched anew afterwards instead of using the one obtained before.
  Restart();
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("collection_levels_intro_dialog")) << "seen once is enough";
  EXPECT_TRUE(
      Collectibles::CollectibleManagerFactory::GetManager()->MultipleCollectionLevelsEnabled());
}

// A level tab whose template fails to load is left out of the row, not drawn bare in it; the other
// level still shows, lit.
TEST_F(CollectiblesDialogJourney, ALevelTabThatCannotLoadLeavesNothingBareInTheRow) {
  SetStoredLevel(6);
  OwnGardenCollectibles(3);
  Boot();
  // Closing the intro is what opens the levels; without it there would be no row of tabs to test.
  player.CloseCollectionLevelsIntro();
  // Hands an empty object back under the tab's prefab name, so that a later request for a tab can
  // be given one without the tab's parts. It has to happen before the dialog opens and builds its
  // row.
  Core::PrefabLoader::DestroyObject(
      SceneObject::Create("Bare"),
      Collectibles::CollectionLevelTabToggleViewController::kPrefabName,
      Collectibles::CollectionLevelTabToggleViewController::kPrefabPoolingLimit, "");
  OpenFromLobby();
  player.Wait(0.5);
  player.Screenshot("collectibles_dialog_tab_failed");
  EXPECT_TRUE(Sight::Named("Bare").empty());
  const auto tabs = player.FindAll("collectibles_dialog/Levels/collection_level_tab_toggle");
  // Just one bare object was handed in, so one of the two tabs is lost and the other has to
  // remain.
  ASSERT_EQ(tabs.size(), 1u);
  player.Tap("collectibles_dialog/Panel/Close");
  player.WaitUntilGone("collectibles_dialog");
}

}  // namespace
}  // namespace Tarnix::Game
