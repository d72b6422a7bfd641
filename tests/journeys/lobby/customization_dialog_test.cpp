#include "assets/packages/package_manager.h"
#include "assets/templates/prefab_loader.h"
#include "core/events/event_manager.h"
#include "engine/ui/controls/toggle.h"
#include "features/cosmetics/game_customization_manager.h"
#include "features/cosmetics/selection/game_customization_selection_dialog.h"
#include "game_data/rooms/room_list.h"
#include "protocol/messages/features/customization.gen.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"
#include "ui/presentation/view_presentation_manager.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;
using namespace GameCustomization;

constexpr int kClassicDaub = 201;
constexpr int kHeartDaub = 202;
constexpr int kStarDaub = 203;

/// Counts the closings of the looks' dialog, which the HUD refreshes on.
class DialogCloses final
    : public Tarnix::Events::IEventListener<GameCustomizationSelectionViewClosedEvent> {
 public:
  void OnEventReceived(const GameCustomizationSelectionViewClosedEvent&) override { ++heard; }
  void AttachToEvents() override {
    Tarnix::Events::EventManager::AttachListener<GameCustomizationSelectionViewClosedEvent>(this);
  }
  void DetachFromEvents() override {
    Tarnix::Events::EventManager::DetachListener<GameCustomizationSelectionViewClosedEvent>(this);
  }
  int heard = 0;
};

class CustomizationDialogJourney : public JourneyTest {
 protected:
  void SetUp() override {
    JourneyTest::SetUp();
    SetStoredLevel(4);
    server.EditStored<UserGameCustomizationListMessage>(
        "UserGameCustomizationList",
        [](auto& owned) { owned.values = {New<UserGameCustomizationMessage>(kHeartDaub, 5)}; });
  }

  void OpenDaubs() {
    player.Tap("lobby_hud_view/Top/Looks");
    player.WaitFor("game_customization_dialog");
    player.WaitFor("game_customization_item_view");
    player.Wait(0.5);
    for (const auto& tab :
         player.FindAll("game_customization_dialog/game_customization_tab_toggle")) {
      if (player.Read(tab->Path() + "/Label") == "Daubs") player.Tap(tab);
    }
    player.Wait(0.6);
  }

  /// The card of the look with this name.
  Ref<SceneObject> Card(std::string_view name) {
    for (const auto& card :
         player.FindAll("game_customization_dialog/game_customization_item_view")) {
      if (player.Read(card->Path() + "/Front/Name") == name) return card;
    }
    return nullptr;
  }

  static int DaubInRoom(int roomId) {
    return GameCustomizationToShowInRoom<IDaubGameCustomization>(
               CategoryType::Daub, RoomList::Instance()->LoadById(roomId))
        ->Id();
  }
};

TEST_F(CustomizationDialogJourney,
       AnOwnedDaubIsUsedInTheNextRoundAndAfterARestartALockedOneIsRefused) {
  Boot();
  player.Screenshot("lobby_with_looks");
  EXPECT_EQ(DaubInRoom(1), kClassicDaub);
  OpenDaubs();
  player.Screenshot("game_customization_dialog");
  const auto heart = Card("Heart Daub");
  const auto star = Card("Star Daub");
  ASSERT_TRUE(heart && star);
  EXPECT_TRUE(player.Sees(heart->Path() + "/Front/Use"));
  EXPECT_TRUE(player.Sees(star->Path() + "/Front/Lock"));

  player.Tap(star->Path() + "/Front/Lock");
  player.WaitFor("message_dialog");
  EXPECT_TRUE(player.SeesText("You don't have this look yet"));
  player.Tap("message_dialog/Positive");
  player.WaitUntilGone("message_dialog");
  EXPECT_EQ(GameCustomizationManagerLocator::GetManager()->SelectedGameCustomization(2)->Id(),
            kClassicDaub)
      << "the refusal kept it";

  player.Tap(heart->Path() + "/Front/Use");
  player.Wait(0.4);
  EXPECT_TRUE(player.Sees(heart->Path() + "/Front/InUse"));
  player.Screenshot("game_customization_dialog_chosen");
  player.Tap("game_customization_dialog/Panel/Close");
  player.WaitUntilGone("game_customization_dialog");

  player.Tap("lobby_hud_view/Room/Play");
  player.WaitForRoom();
  EXPECT_EQ(DaubInRoom(1), kHeartDaub);
  ExpectServerAgrees();

  Restart();
  EXPECT_EQ(DaubInRoom(1), kHeartDaub) << "the choice outlives the session";
}

// The tabs come back from a pool with the state of their last use: opened again, after another tab
// was chosen, the dialog still shows one tab chosen, the first, and its looks.
TEST_F(CustomizationDialogJourney, OpenedAgainTheDialogShowsItsFirstTabChosen) {
  Boot();
  OpenDaubs();
  player.Tap("game_customization_dialog/Panel/Close");
  player.WaitUntilGone("game_customization_dialog");
  for (int opening = 0; opening < 2; ++opening) {
    player.Tap("lobby_hud_view/Top/Looks");
    player.WaitFor("game_customization_dialog");
    player.WaitFor("game_customization_item_view");
    player.Wait(0.6);
    std::vector<std::string> chosen;
    for (const auto& tab :
         player.FindAll("game_customization_dialog/game_customization_tab_toggle")) {
      if (tab->GetComponent<Toggle>()->IsOn())
        chosen.push_back(player.Read(tab->Path() + "/Label"));
    }
    EXPECT_EQ(chosen, std::vector<std::string>{"Balls"}) << "opening " << opening + 2;
    EXPECT_TRUE(Card("Classic Balls")) << "opening " << opening + 2;
    player.Tap("game_customization_dialog/Panel/Close");
    player.WaitUntilGone("game_customization_dialog");
  }
}

// The tabs are one group: a tap lights the tab tapped and puts out the others, and a tap on the lit
// tab keeps it lit, with its looks shown.
TEST_F(CustomizationDialogJourney, ExactlyOneTabIsLitWithItsLooks) {
  Boot();
  player.Tap("lobby_hud_view/Top/Looks");
  player.WaitFor("game_customization_dialog");
  player.WaitFor("game_customization_item_view");
  player.Wait(0.6);
  const auto tabs = player.FindAll("game_customization_dialog/game_customization_tab_toggle");
  ASSERT_GE(tabs.size(), 2u);
  std::vector<Ref<SceneObject>> taps(tabs.begin(), tabs.end());
  taps.push_back(tabs.back());  // the lit one again
  taps.push_back(tabs.front());
  taps.push_back(tabs.front());
  for (const auto& tapped : taps) {
    const std::string label = player.Read(tapped->Path() + "/Label");
    SCOPED_TRACE(label);
    player.Tap(tapped);
    player.Wait(0.6);
    std::vector<std::string> lit;
    for (const auto& tab : tabs) {
      if (tab->GetComponent<Toggle>()->IsOn()) lit.push_back(player.Read(tab->Path() + "/Label"));
      EXPECT_EQ(player.Sees(tab->Path() + "/Selected"), tab == tapped);
    }
    EXPECT_EQ(lit, std::vector<std::string>{label});
    EXPECT_TRUE(player.Sees("game_customization_dialog/game_customization_item_view"));
  }
}

// The back key closes the dialog as its close button does: the new looks count as seen, and the HUD
// hears that it closed.
TEST_F(CustomizationDialogJourney, TheBackKeyClosesTheDialogAndTheNewLooksCountAsSeen) {
  Boot();
  const auto manager = GameCustomizationManagerLocator::GetManager();
  manager->AddGameCustomization(kStarDaub);
  ASSERT_TRUE(manager->UserHasUnseenGameCustomization());
  const auto closes = New<DialogCloses>();
  closes->AttachToEvents();

  player.Tap("lobby_hud_view/Top/Looks");
  player.WaitFor("game_customization_dialog");
  player.Wait(0.6);
  EXPECT_TRUE(manager->UserHasUnseenGameCustomization()) << "seen once the dialog has closed";
  player.PressBack();
  player.WaitUntilGone("game_customization_dialog");
  EXPECT_FALSE(manager->UserHasUnseenGameCustomization());
  EXPECT_EQ(closes->heard, 1);
  closes->DetachFromEvents();
}

// A look's card or a tab whose template fails to load is left out, not drawn bare in the grid or
// the row; the other looks and tabs still show, and the dialog closes.
TEST_F(CustomizationDialogJourney, ALookOrTabThatCannotLoadLeavesNothingBare) {
  Boot();
  Core::PrefabLoader::DestroyObject(SceneObject::Create("Bare"), "game_customization_item_view",
                                    GameCustomizationItemViewController::kPrefabPoolingLimit, "");
  Core::PrefabLoader::DestroyObject(
      SceneObject::Create("Bare"), "game_customization_tab_toggle",
      GameCustomizationSelectionTabToggleViewController::kPrefabPoolingLimit, "");
  OpenDaubs();
  player.Screenshot("game_customization_dialog_item_failed");
  EXPECT_TRUE(Sight::Named("Bare").empty());
  EXPECT_FALSE(player.FindAll("game_customization_dialog/game_customization_item_view").empty());
  player.Tap("game_customization_dialog/Panel/Close");
  player.WaitUntilGone("game_customization_dialog");
}

// A card asks for its look's package; the tabs then put other looks on the same cards. A package
// that fails later tells of its failure only on a card that asked for it.
TEST_F(CustomizationDialogJourney, ADownloadFailureIsToldOnlyOnTheCardThatAskedForIt) {
  for (const auto& item :
       server.GameModel<GameCustomizationListMessage>("GameCustomizationList").values) {
    item->packageName = "looks_" + std::to_string(item->id);
  }
  Boot();
  player.Tap("lobby_hud_view/Top/Looks");
  player.WaitFor("game_customization_dialog/game_customization_item_view/Front/Download");
  player.Wait(0.5);
  int asked = 0;
  for (const auto& card :
       player.FindAll("game_customization_dialog/game_customization_item_view")) {
    if (player.Read(card->Path() + "/Front/Name") == "") continue;
    if (!player.Sees(card->Path() + "/Front/Download")) continue;
    player.Tap(card->Path() + "/Front/Download");
    ++asked;
  }
  ASSERT_GT(asked, 0);
  for (const auto& tab :
       player.FindAll("game_customization_dialog/game_customization_tab_toggle")) {
    if (player.Read(tab->Path() + "/Label") != "Daubs") continue;
    player.Tap(tab);
  }
  player.Wait(0.6);
  for (const int daub : {kClassicDaub, kHeartDaub, kStarDaub}) {
    Core::PackageManager::PackageDownloadCompleted().Invoke("looks_" + std::to_string(daub));
  }
  player.Wait(0.5);
  EXPECT_FALSE(player.SeesText("couldn't be downloaded")) << "no card asked for the daubs' looks";

  // A daub's card that asks is told, once.
  for (const auto& card :
       player.FindAll("game_customization_dialog/game_customization_item_view")) {
    if (!player.Sees(card->Path() + "/Front/Download")) continue;
    player.Tap(card->Path() + "/Front/Download");
    break;
  }
  for (int pass = 0; pass < 2; ++pass) {
    for (const int daub : {kClassicDaub, kHeartDaub, kStarDaub}) {
      Core::PackageManager::PackageDownloadCompleted().Invoke("looks_" + std::to_string(daub));
    }
  }
  player.WaitUntil("the failure", [&] { return player.SeesText("couldn't be downloaded"); });
  player.Wait(1);
  EXPECT_EQ(player.FindAll("message_dialog").size(), 1u);
  player.Screenshot("game_customization_download_failed");
}

// A card's wait for its look's package ends when the card is put away: one that a tab of fewer
// looks leaves out, and that comes back with its look, tells of no later end of that package.
TEST_F(CustomizationDialogJourney, ACardPutAwayTellsOfNoDownloadThatEndsAfterwards) {
  for (const auto& item :
       server.GameModel<GameCustomizationListMessage>("GameCustomizationList").values) {
    item->packageName = "looks_" + std::to_string(item->id);
  }
  Boot();
  const auto tapTab = [&](std::string_view label) {
    for (const auto& tab :
         player.FindAll("game_customization_dialog/game_customization_tab_toggle")) {
      if (player.Read(tab->Path() + "/Label") == label) player.Tap(tab);
    }
    player.Wait(0.6);
  };
  const auto endAll = [&] {
    for (const auto& item :
         server.GameModel<GameCustomizationListMessage>("GameCustomizationList").values) {
      Core::PackageManager::PackageDownloadCompleted().Invoke(item->packageName);
    }
    player.Wait(1);
  };
  player.Tap("lobby_hud_view/Top/Looks");
  player.WaitFor("game_customization_dialog/game_customization_item_view/Front/Download");
  player.Wait(0.5);
  tapTab("Balls");
  // The second card: the voices' one look leaves it out.
  const std::string second =
      "game_customization_dialog/Panel/Body/Items/Viewport/Content/"
      "Container_2/game_customization_item_view(Clone)";
  ASSERT_TRUE(player.Sees(second + "/Front/Download"));
  player.Tap(second + "/Front/Download");
  tapTab("Voices");
  endAll();
  tapTab("Balls");
  ASSERT_TRUE(player.Sees(second + "/Front/Download"));
  endAll();
  EXPECT_FALSE(player.SeesText("couldn't be downloaded")) << "its wait ended when it was put away";

  // Asked again, it is told.
  player.Tap(second + "/Front/Download");
  endAll();
  EXPECT_TRUE(player.SeesText("couldn't be downloaded"));
}

// Two fingers on the preview button in one frame bring up one preview, and closing it leaves the
// looks' dialog alone on the screen.
TEST_F(CustomizationDialogJourney, TwoFingersOnThePreviewOpenOnePreview) {
  Boot();
  OpenDaubs();
  player.ClickInOneFrame({"game_customization_dialog/Panel/Body/Preview",
                          "game_customization_dialog/Panel/Body/Preview"});
  player.WaitFor("game_customization_preview_dialog");
  player.Wait(1);
  EXPECT_EQ(player.FindAll("game_customization_preview_dialog").size(), 1u);
  EXPECT_EQ(UI::ViewPresentationManager::Instance()->ControllerKinds().size(), 2u)
      << UI::ViewPresentationManager::Instance()->ToString();
  player.PressBack();
  player.WaitUntilGone("game_customization_preview_dialog");
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("game_customization_preview_dialog")) << "a second one came up";
  EXPECT_TRUE(player.Sees("game_customization_dialog"));
}

// Two fingers on a locked look in one frame bring up one refusal, where the second came up as the
// first was closed; a later tap on it is refused again.
TEST_F(CustomizationDialogJourney, TwoFingersOnALockedLookAreRefusedOnce) {
  Boot();
  OpenDaubs();
  const auto star = Card("Star Daub");
  ASSERT_TRUE(star);
  player.ClickInOneFrame({star->Path() + "/Front/Lock", star->Path() + "/Front/Lock"});
  player.WaitFor("message_dialog");
  player.Wait(1);
  EXPECT_EQ(UI::ViewPresentationManager::Instance()->ControllerKinds().size(), 2u)
      << UI::ViewPresentationManager::Instance()->ToString();
  player.Tap("message_dialog/Positive");
  player.WaitUntilGone("message_dialog");
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("message_dialog")) << "a second refusal came up";

  player.Tap(star->Path() + "/Front/Lock");
  player.WaitFor("message_dialog");
  EXPECT_TRUE(player.SeesText("You don't have this look yet"));
  player.Tap("message_dialog/Positive");
  player.WaitUntilGone("message_dialog");
}

}  // namespace
}  // namespace Tarnix::Game
