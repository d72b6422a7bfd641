#include <algorithm>

#include "assets/packages/package_manager.h"
#include "assets/templates/prefab_loader.h"
#include "base/format.h"
#include "client/context/user_info.h"
#include "client/models/app_strings.h"
#include "client/models/user_level.h"
#include "core/events/event_manager.h"
#include "core/rules/display_value.h"
#include "engine/animation/animator.h"
#include "engine/content/resources.h"
#include "engine/graphics/material.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/screen.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/sprite_renderer.h"
#include "engine/graphics/texture.h"
#include "engine/text/world_sdf_text.h"
#include "engine/ui/controls/slider.h"
#include "features/collections/collectible_manager.h"
#include "features/social/sign_on/social_sign_on_manager.h"
#include "features/tutorials/tutorial_manager.h"
#include "game/shell/lobby/carousel/bezier_scroll_view.h"
#include "game/shell/lobby/lobby_controller.h"
#include "game/shell/lobby/lobby_hud.h"
#include "game/shell/lobby/lobby_room_controller.h"
#include "game/shell/lobby/lobby_room_view.h"
#include "game/shell/tutorials/ftue.h"
#include "game/shell/user/app_display_values.h"
#include "game_data/app_constants.h"
#include "game_data/events/schedule_events.h"
#include "game_data/game_types/game_type.h"
#include "game_data/game_types/game_type_display_info.h"
#include "game_data/rooms/featured_room.h"
#include "game_data/rooms/room_actions.h"
#include "game_data/rooms/room_list.h"
#include "game_data/user/app_user_stats.h"
#include "protocol/messages/bingo/lobby/room.gen.h"
#include "tests/support/client/link_bridge.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/engine/let_go.h"
#include "tests/support/game/game_models.h"
#include "tests/support/ui/broken_template.h"
#include "tests/support/ui/view_test.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/text/font_controller.h"
#include "ui/tweens/color_tweens.h"
#include "ui/tweens/tween_controller.h"
#include "ui/tweens/value_tweens.h"
#include "ui/views/root_view.h"

namespace Tarnix::Game::Lobby {
namespace {

using namespace Testing;

class LobbyTest : public ViewTest {
 protected:
  LobbyTest() : ViewTest(DrawingEngineOptions()) {}

  void LoadModels(Core::GameContextController& context) override { models.Load(context); }

  void ShowLobby(int worldId = 1, int roomId = 0) {
    StartViews("lobby_stage");
    lobby = New<LobbyController>();
    lobby->SetCurrentWorldAndRoomId(worldId, roomId);
    player.WaitUntil("the lobby", [this] { return lobby->Progress() >= 1; });
    player.Wait(0.5);
  }

  /// The lobby at room 2, whose pictures are in a package still to come: the place of its card's
  /// entry, or -1.
  int ShowLobbyAtARoomOnItsWay() {
    for (auto& room : server.GameModel<RoomListMessage>("RoomList").values) {
      if (room->roomId == 2) room->packageName = "room_two_pictures";
    }
    ShowLobby(1, 2);
    const auto& entries = lobby->GetLobbyRoomController()->LobbyRooms();
    const auto entry =
        std::ranges::find_if(entries, [](const auto& e) { return e->Room()->RoomId() == 2; });
    return entry == entries.end() ? -1 : static_cast<int>(entry - entries.begin());
  }

  void TearDown() override {
    if (lobby) lobby->Dispose();
    RunSeconds(1);
    models.CleanUp();
  }

  std::string CentredName() { return player.Read("lobby_hud_view/Room/Name"); }

  /// A room of the sample data, so that a new room changes what the tests expect with it.
  Ref<RoomMessage> RoomOfData(const std::function<bool(const RoomMessage&)>& wanted) {
    Ref<RoomMessage> found;
    for (const auto& room : server.GameModel<RoomListMessage>("RoomList").values) {
      if (wanted(*room) && (!found || room->displayOrder < found->displayOrder)) found = room;
    }
    EXPECT_TRUE(found) << "the sample data has no such room";
    return found ? found : New<RoomMessage>();
  }

  static void SetLevel(int level) { Core::UserInfo::Instance()->SetLevel(level); }

  GameModels models;
  Ref<LobbyController> lobby;
};

TEST_F(LobbyTest, OpensAtTheFirstOfTheRoomsOfTheHighestOpenLevel) {
  ShowLobby();
  player.Screenshot("lobby");
  EXPECT_EQ(lobby->Room()->RoomId(), 1);
  EXPECT_EQ(CentredName(),
            RoomOfData([](const RoomMessage& r) { return r.roomId == 1; })->displayName);
  EXPECT_TRUE(player.Sees("Room/Play"));
}

TEST_F(LobbyTest, ATimedRoomShowsTheTimeItHasLeft) {
  ShowLobby(1, 4);
  player.Screenshot("lobby_timed_room");
  const int opens = RoomOfData([](const RoomMessage& r) { return r.roomId == 4; })->minLevel;
  EXPECT_EQ(CentredName(), "Opens at level " + std::to_string(opens));
  EXPECT_TRUE(player.SeesText("days")) << "the countdown of a limited-time room";
  EXPECT_TRUE(player.Sees("lobby_hud_view/Room/Locked"));
}

TEST(LobbyRoomEntries, ShortListsAreRepeatedToFillTheCarousel) {
  const std::pair<int, int> cases[] = {{0, 0}, {1, 5}, {2, 6}, {3, 6}, {4, 8}, {5, 5}, {7, 7}};
  for (const auto& [rooms, entries] : cases) {
    EXPECT_EQ(LobbyRoomController::GetNumberOfLobbyRoomsToCreate(rooms, 5), entries)
        << rooms << " rooms";
  }
}

// A carousel entry shown on an element hears the level and the downloads while it shows. Let go
// without its Hide (its list dropped by a throw, say), it goes with its last holder all the same.
TEST_F(LobbyTest, AnEntryLetGoWithoutItsHideGoesWithItsLastHolder) {
  ShowLobby();
  const Ref<SceneObject> element = SceneObject::Create("Element");
  auto entry = New<LobbyRoom>(RoomList::Instance()->GetRoomsInWorld(1).front());
  entry->Show(element);
  player.Wait(0.5);
  ASSERT_TRUE(entry->RoomInstance()) << "its room's card came";
  EXPECT_TRUE(GoesWhenLetGo(entry));
  SetLevel(Core::UserInfo::Instance()->Level() + 1);
  Core::UserLevelManager::TriggerOnUserLevelChanged(Core::UserInfo::Instance()->Level());
  Destroy(*element);
}

TEST_F(LobbyTest, ShowingTheSameWorldAgainKeepsTheCarouselAndAnotherWorldMakesANewOne) {
  ShowLobby(1, 2);
  const Ref<LobbyRoomController> first = lobby->GetLobbyRoomController();
  const auto rooms = static_cast<int>(RoomList::Instance()->GetRoomsInWorld(1).size());
  EXPECT_EQ(first->LobbyRooms().size(),
            LobbyRoomController::GetNumberOfLobbyRoomsToCreate(rooms, 5))
      << "an entry for each of the world's rooms";
  lobby->SetCurrentWorldAndRoomId(1, 5);
  EXPECT_EQ(lobby->GetLobbyRoomController(), first);
  EXPECT_EQ(lobby->Room()->RoomId(), 5);

  lobby->SetCurrentWorldAndRoomId(2, 0);
  EXPECT_NE(lobby->GetLobbyRoomController(), first) << "a new world, a new carousel";
  EXPECT_EQ(lobby->GetLobbyTypeTriggerName(2), "Tournament");
  player.Wait(0.5);
}

// A carousel whose template comes without its scroll view shows nothing, and the next showing of
// the same world loads it again instead of asking the missing one to page.
TEST_F(LobbyTest, ACarouselThatCameWithoutItsScrollViewIsLoadedAgainAtTheNextShow) {
  StartViews("lobby_stage");
  Core::PrefabLoader::DestroyObject(SceneObject::Create("Bare"),
                                    LobbyRoomController::kScrollViewPrefabName, 1, "");
  lobby = New<LobbyController>();
  lobby->SetCurrentWorldAndRoomId(1, 2);
  player.WaitUntil("the lobby", [this] { return lobby->Progress() >= 1; });
  const Ref<LobbyRoomController> rooms = lobby->GetLobbyRoomController();
  EXPECT_FALSE(rooms->SelectionView());

  lobby->SetCurrentWorldAndRoomId(1, 1);
  EXPECT_EQ(lobby->GetLobbyRoomController(), rooms);
  player.WaitUntil("the carousel", [&] { return static_cast<bool>(rooms->SelectionView()); });
  player.Wait(0.5);
  EXPECT_EQ(lobby->Room()->RoomId(), 1);
  EXPECT_EQ(CentredName(),
            RoomOfData([](const RoomMessage& r) { return r.roomId == 1; })->displayName);
}

TEST_F(LobbyTest, EveryGameTypeNamesTheTextsOfItsScreens) {
  StartViews("lobby_stage");
  for (const auto& room : RoomList::Instance()->ActiveRooms()) {
    const auto info = IRoomExtensions::GetGameType(room)->DisplayInfo();
    for (const char* screen : {"progressBarHeader", "cardSelectHeaderText", "payTableHeaderText",
                               "postGameRewardHeaderText"}) {
      EXPECT_FALSE(
          Core::AppStrings::Instance()->StringForKey(info->GetAppStringKey(screen)).empty())
          << room->DisplayName() << ": " << screen;
    }
  }
}

TEST_F(LobbyTest, ARoomWithoutItsOwnCardShowsTheStandIn) {
  for (auto& room : server.GameModel<RoomListMessage>("RoomList").values) {
    if (room->roomId == 2) room->lobbyPrefabName = "room_that_was_never_drawn";
  }
  ShowLobby(1, 2);
  const auto& entries = lobby->GetLobbyRoomController()->LobbyRooms();
  const auto entry =
      std::ranges::find_if(entries, [](const auto& e) { return e->Room()->RoomId() == 2; });
  ASSERT_NE(entry, entries.end());
  ASSERT_TRUE((*entry)->RoomInstance());
  EXPECT_EQ((*entry)->RoomInstance()->GetComponent<SpriteRenderer>()->GetSprite()->Name(),
            "room_card_missing");
}

// Rooms may share one card. A room that names nothing for it, shown on a card that the pool kept
// from a room whose name was written on it, shows the card's own plate, not the other room's name.
TEST_F(LobbyTest, ACardFromThePoolKeepsNoNameOfTheRoomBefore) {
  const Ref<RoomMessage> named = RoomOfData([](const RoomMessage& r) { return r.roomId == 1; });
  for (auto& room : server.GameModel<RoomListMessage>("RoomList").values) {
    if (room->roomId != 2) continue;
    room->lobbyPrefabName = named->lobbyPrefabName;
    room->prefabDisplayName = "";
  }
  ShowLobby();
  const auto plate = [](const Ref<SceneObject>& card) {
    return card->FindChild("Plate/Name")->GetComponent<WorldSdfText>()->GetText();
  };
  const Ref<SceneObject> element = SceneObject::Create("Element");
  const auto first = New<LobbyRoom>(RoomList::Instance()->LoadById(1));
  first->Show(element);
  player.Wait(0.5);
  const Ref<SceneObject> card = first->RoomInstance();
  ASSERT_TRUE(card);
  EXPECT_EQ(plate(card), named->prefabDisplayName);
  first->Hide();

  const auto second = New<LobbyRoom>(RoomList::Instance()->LoadById(2));
  second->Show(element);
  player.Wait(0.5);
  ASSERT_EQ(second->RoomInstance(), card) << "the pool gave the same card back";
  EXPECT_EQ(plate(card), "") << "the card's template writes no name";
  second->Hide();
  Destroy(*element);
}

// A badge whose template comes without its view has nothing to show: it goes at once, rather than
// standing bare on the element and being left there, one more with every show, when the entry
// hides.
TEST_F(LobbyTest, ABadgeThatCameWithoutItsViewGoesRatherThanStandingOnTheElement) {
  ShowLobby();
  const Ref<IRoom> room = RoomList::Instance()->GetRoomsInWorld(1).front();
  ASSERT_FALSE(IRoomExtensions::GetGameType(room)->BadgeImage().empty());
  const Ref<SceneObject> element = SceneObject::Create("Element");
  const auto entry = New<LobbyRoom>(room);
  for (int show = 0; show < 2; ++show) {
    const Ref<SceneObject> bare = StripTemplateOnce<SpriteRenderer>(LobbyRoom::kGameTypePrefabName);
    entry->Show(element);
    player.Wait(0.5);
    entry->Hide();
    player.Wait(0.1);
    EXPECT_FALSE(bare) << "left on the element, show " << show;
  }
  EXPECT_FALSE(element->FindChild(LobbyRoom::kGameTypePrefabName));
  Destroy(*element);
}

TEST_F(LobbyTest, AnUnknownOrForeignRoomFallsBackToTheWorldsDefault) {
  ShowLobby(1, 999);
  EXPECT_EQ(lobby->Room()->RoomId(), 1);
}

TEST_F(LobbyTest, TheLoadingCoverLooksThePart) {
  StartViews("lobby_stage");
  ShowView("full_screen_world_loading_view");
  player.Wait(0.3);
  player.Screenshot("full_screen_world_loading_view");
  EXPECT_TRUE(player.SeesText("Opening the parlour"));
}

TEST_F(LobbyTest, SettingsOpenFromTheHudAndHelpFromThem) {
  ShowLobby();
  player.Tap("Top/Settings");
  player.WaitFor("settings_dialog");
  player.Wait(0.5);
  player.Screenshot("settings_dialog");
  EXPECT_TRUE(player.SeesText("Support ID"));
  player.Tap("settings_dialog/Help");
  player.WaitFor("help_dialog");
  player.Wait(0.5);
  player.Screenshot("help_dialog");
  EXPECT_TRUE(player.SeesText("Version"));
}

// Help asked for as the settings go, by a back press before it has come up, comes up for no
// one: it stood alone over the lobby once it had loaded.
TEST_F(LobbyTest, HelpAskedForAsTheSettingsGoNeverComesUp) {
  ShowLobby();
  player.Tap("Top/Settings");
  player.WaitFor("settings_dialog");
  player.Wait(0.5);
  player.ClickInOneFrame({"settings_dialog/Help"});
  ASSERT_FALSE(player.Sees("help_dialog")) << "help came up before the back press";
  player.PressBack();
  player.WaitUntilGone("settings_dialog");
  player.Wait(2);
  EXPECT_FALSE(player.Sees("help_dialog"));
  // The next opening asks for it afresh, and it comes.
  player.Tap("Top/Settings");
  player.WaitFor("settings_dialog");
  player.Tap("settings_dialog/Help");
  player.WaitFor("help_dialog");
}

TEST_F(LobbyTest, HelpOpensOnlyWebAddressesThatTheServerGives) {
  const auto bridge = New<Testing::LinkBridge>();
  Core::DeviceBridgeLocator::SetBridge(bridge);
  ShowLobby();
  EditSharedConstants().helpUrl = "file:///etc/passwd";
  player.Tap("Top/Settings");
  player.WaitFor("settings_dialog");
  player.Tap("settings_dialog/Help");
  player.WaitFor("help_dialog");
  const auto confirm = [&](const char* link) {
    player.Tap(link);
    player.WaitFor("message_dialog");
    player.Tap("message_dialog/Positive");
    player.Wait(0.5);
  };
  confirm("help_dialog/Support");
  // Refused, it says where the page is instead.
  ASSERT_EQ(player.FindAll("message_dialog").size(), 1u);
  player.Tap("message_dialog/Positive");
  player.Wait(0.5);
  // The question says where the link leads: a page of the game's own site.
  player.Tap("help_dialog/Privacy");
  player.WaitFor("message_dialog");
  EXPECT_EQ(player.Read("message_dialog/Message"),
            "This opens https://glimmerhall.example/privacy in your browser.\nCarry on?");
  player.Tap("message_dialog/Positive");
  player.Wait(0.5);
  EXPECT_THAT(bridge->opened, testing::ElementsAre("https://glimmerhall.example/privacy"));
}

TEST_F(LobbyTest, ALevelUpOffersTheRoomThatOpens) {
  ShowLobby();
  SetLevel(4);
  Core::UserLevelManager::TriggerOnUserLevelChanged(4);
  player.WaitFor("level_up_dialog");
  player.Wait(0.6);
  player.Screenshot("level_up_dialog");
  // The first room of the first world that level 4 opens.
  EXPECT_EQ(player.Read("level_up_dialog/Room/Name"), RoomOfData([](const RoomMessage& r) {
                                                        return r.worldId == 1 && r.minLevel == 4;
                                                      })->displayName);
}

// Two level-ups while another dialog is up bring one level-up dialog after it, of the later level.
TEST_F(LobbyTest, TwoLevelUpsBehindADialogShowOneOfTheLaterLevel) {
  ShowLobby();
  UI::MessageViewController::Present({.header = "Wait", .message = "A dialog in front"});
  player.WaitFor("message_dialog");
  for (const int level : {3, 4}) {
    SetLevel(level);
    Core::UserLevelManager::TriggerOnUserLevelChanged(level);
  }
  player.Wait(0.6);
  EXPECT_TRUE(player.SeesNo("level_up_dialog")) << "it waits behind the one in front";
  player.Tap("message_dialog/Panel/Body/Buttons/Positive");
  player.WaitFor("level_up_dialog");
  player.Wait(0.6);
  EXPECT_EQ(player.Read("level_up_dialog/Level/Number"), "4");
  player.Tap("level_up_dialog/Close");
  player.WaitUntilGone("level_up_dialog");
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("level_up_dialog")) << "one dialog for the two";
}

// A level at which no room opens shows the level alone, and the same dialog offers a room again at
// the next level that opens one. Every such level of the data is tried, as a new room moves them:
// the player has seen the introductions that other features greet a level with (the bet modes'
// from theirs on), which would otherwise come first.
TEST_F(LobbyTest, ALevelThatOpensNoRoomShowsTheLevelAlone) {
  ShowLobby();
  AppUserStats::Instance()->SetBetModesIntroViewSeen(true);
  std::vector<int> levels;
  for (int level = 2; level <= 10; ++level) {
    if (!RoomList::Instance()->GetRoomUnlockedAtLevel(level)) levels.push_back(level);
  }
  ASSERT_FALSE(levels.empty()) << "every level up to 10 opens a room";
  levels.push_back(4);
  for (const int level : levels) {
    SCOPED_TRACE(Format("level {0}", level));
    SetLevel(level);
    Core::UserLevelManager::TriggerOnUserLevelChanged(level);
    player.WaitFor("level_up_dialog");
    player.Wait(0.6);
    EXPECT_EQ(player.Read("level_up_dialog/Level/Number"), std::to_string(level));
    const bool opens = level == 4;
    if (!opens && level == levels.front()) player.Screenshot("level_up_dialog_without_room");
    EXPECT_EQ(player.Sees("level_up_dialog/Room"), opens) << level;
    EXPECT_EQ(player.Sees("level_up_dialog/Go"), opens) << level;
    EXPECT_EQ(player.Sees("level_up_dialog/KeepGoing"), !opens) << level;
    // The dialog's graph is what shows the one variant or the other.
    const Ref<SceneObject> body = player.Find("level_up_dialog/Panel/Body");
    const Ref<Animator> variant = body ? body->GetComponent<Animator>() : nullptr;
    ASSERT_TRUE(variant);
    EXPECT_EQ(variant->CurrentStatePath(), opens ? "Base Layer.WithRoom" : "Base Layer.LevelAlone");
    player.Tap(opens ? "level_up_dialog/Close" : "level_up_dialog/Later");
    player.WaitUntilGone("level_up_dialog");
  }
}

// The server's featured room of a level comes first when it opens at that level, in a frame of its
// own; one that opened earlier leaves the offer to the level's own room.
TEST_F(LobbyTest, AFeaturedRoomOpeningAtTheNewLevelIsOfferedInItsOwnFrame) {
  ShowLobby();
  const auto opensAt = [this](int level) {
    return RoomOfData([level](const RoomMessage& r) { return r.minLevel == level; });
  };
  const auto ofLevel = opensAt(4);
  const struct {
    Ref<RoomMessage> featured;
    Ref<RoomMessage> offered;
    bool inFeaturedFrame;
  } kCases[] = {{ofLevel, ofLevel, true}, {opensAt(3), ofLevel, false}};
  for (const auto& c : kCases) {
    const auto featured = New<FeaturedRoomInfoMapMessage>();
    featured->data[4] = New<FeaturedRoomInfoMessage>();
    featured->data[4]->roomId = c.featured->roomId;
    DeliverModels({{"FeaturedRoomInfoMap", featured}});
    SetLevel(4);
    Core::UserLevelManager::TriggerOnUserLevelChanged(4);
    player.WaitFor("level_up_dialog");
    player.Wait(0.6);
    if (c.inFeaturedFrame) player.Screenshot("level_up_dialog_featured");
    EXPECT_EQ(player.Read("level_up_dialog/Room/Name"), c.offered->displayName);
    EXPECT_EQ(player.Sees("level_up_dialog/Room/Featured"), c.inFeaturedFrame);
    EXPECT_EQ(player.Sees("level_up_dialog/Room/Heading"), !c.inFeaturedFrame);
    player.Tap("level_up_dialog/Close");
    player.WaitUntilGone("level_up_dialog");
  }
}

// With no room anywhere nothing comes to say the lobby has loaded, so it says so itself, once:
// the first load waits on it behind its cover.
TEST_F(LobbyTest, AWorldWithoutRoomsRedirectsOnceAndThenSaysSoWithItsLoadComplete) {
  server.GameModel<RoomListMessage>("RoomList").values.clear();
  StartViews("lobby_stage");
  lobby = New<LobbyController>();
  int completions = 0;
  const Subscription told = lobby->ProgressCompleteEvent.Subscribe(
      Closure([&completions](Core::IProgressNotifier&) { ++completions; }));
  lobby->SetCurrentWorldAndRoomId(5, 0);
  player.WaitFor("message_dialog");
  EXPECT_TRUE(player.SeesText("couldn't find that room"));
  EXPECT_EQ(player.FindAll("message_dialog").size(), 1u);
  EXPECT_EQ(lobby->Room()->RoomId(), 0);
  EXPECT_EQ(completions, 1);
  EXPECT_GE(lobby->Progress(), 1);

  player.Tap("message_dialog/Positive");
  player.WaitUntilGone("message_dialog");
  lobby->SetCurrentWorldAndRoomId(1, 0);
  player.WaitFor("message_dialog");
  EXPECT_EQ(completions, 1) << "a load once complete is not told again for nothing shown";
}

// A change of the open rooms brings the carousel back to the world's default room and leaves the
// backdrop where the player paged it; once disposed, the lobby hears no more, and its next show
// builds a new carousel and a new backdrop.
TEST_F(LobbyTest, AChangeOfRoomsRecentresTheCarouselAndADisposedLobbyStartsAfresh) {
  ShowLobby();
  const Ref<LobbyRoomController> carousel = lobby->GetLobbyRoomController();
  const Ref<LobbyBackgroundViewController> backdrop = lobby->GetLobbyBackgroundViewController();
  lobby->OnRightButtonPressed();
  ASSERT_EQ(lobby->Room()->RoomId(), 2);
  Events::EventManager::Broadcast(Events::RoomChangedEvent(std::vector<int>{1, 2}));
  EXPECT_EQ(lobby->GetLobbyRoomController(), carousel);
  EXPECT_EQ(lobby->Room()->RoomId(), 1);
  EXPECT_EQ(backdrop->CurrentRoom()->RoomId(), 2);

  lobby->Dispose();
  EXPECT_EQ(lobby->Room()->RoomId(), 0);
  EXPECT_FALSE(lobby->GetLobbyRoomController());
  Events::EventManager::Broadcast(Events::RoomChangedEvent(std::vector<int>{1}));
  EXPECT_FALSE(lobby->GetLobbyRoomController()) << "a disposed lobby builds nothing on an event";
  RunSeconds(0.5);

  lobby->SetCurrentWorldAndRoomId(1, 3);
  EXPECT_NE(lobby->GetLobbyRoomController(), carousel);
  EXPECT_NE(lobby->GetLobbyBackgroundViewController(), backdrop);
  player.WaitUntil("the lobby again",
                   [this] { return lobby->GetLobbyBackgroundViewController()->Progress() >= 1; });
  player.Wait(0.5);
  EXPECT_EQ(lobby->Room()->RoomId(), 3);
  EXPECT_EQ(CentredName(),
            RoomOfData([](const RoomMessage& r) { return r.roomId == 3; })->displayName);
}

// A carousel given no rooms pages to no room, whichever way it turns.
TEST_F(LobbyTest, ACarouselLeftWithoutRoomsTurnsToTheNullRoom) {
  ShowLobby();
  const Ref<LobbyRoomController> carousel = lobby->GetLobbyRoomController();
  carousel->ShowRoomSelection({}, 0);
  EXPECT_EQ(carousel->GoToNextRoom(), NullRoom::Instance());
  EXPECT_EQ(carousel->GoToPreviousRoom(), NullRoom::Instance());
  EXPECT_EQ(carousel->CurrentRoom(), NullRoom::Instance());
}

TEST_F(LobbyTest, ASecondShowWhileTheCarouselLoadsKeepsTheFirstLoad) {
  StartViews("lobby_stage");
  EditSharedConstants().useAsyncLoading = true;
  lobby = New<LobbyController>();
  lobby->SetCurrentWorldAndRoomId(1, 2);
  lobby->SetCurrentWorldAndRoomId(1, 3);
  player.WaitUntil("the lobby", [this] { return lobby->Progress() >= 1; });
  player.Wait(0.5);
  EXPECT_EQ(lobby->LobbyView()->ChildCount(), 2) << "one carousel and one backdrop";
  EXPECT_EQ(lobby->Room()->RoomId(), 3) << "the second show chose the room";
}

TEST_F(LobbyTest, PooledCardsGiveTheirSortingStepsBack) {
  ShowLobby();
  // Pieces switched off when their card took its step, as a card's lock or spinner may be, give
  // back no step that they never took.
  const auto lowest = [&] {
    int lowest = 0;
    for (const auto& renderer :
         lobby->GetLobbyRoomController()->SelectionView()->GetComponentsInChildren<Renderer>(
             Inactive::Include)) {
      lowest = std::min(lowest, renderer->SortingOrder());
    }
    return lowest;
  };
  const int lowestAtFirst = lowest();
  for (int page = 0; page < 16; ++page) {
    lobby->OnRightButtonPressed();
    player.Wait(0.1);
  }
  player.Wait(1);
  int highest = 0;
  for (const auto& renderer :
       lobby->GetLobbyRoomController()->SelectionView()->GetComponentsInChildren<Renderer>()) {
    highest = std::max(highest, renderer->SortingOrder());
  }
  // Five elements, 50 apart, and a card's own pieces below 10.
  EXPECT_LT(highest, 4 * LobbyRoom::kOrderInLayerOffset + 10);
  EXPECT_GE(lowest(), lowestAtFirst);
}

// A room that the player hasn't been in shows its tag, which pops in each time the room comes to
// the middle and then sits at its own size.
TEST_F(LobbyTest, AnUnvisitedRoomsTagPopsInWhenItsRoomComesToTheMiddle) {
  ShowLobby();
  lobby->OnRightButtonPressed();
  const Ref<SceneObject> tag = player.Find("lobby_hud_view/Room/New");
  ASSERT_TRUE(tag) << "a new player has been in no room";
  float largest = 0;
  for (int frame = 0; frame < 30; ++frame) {
    player.Wait(1.0 / 60);
    largest = std::max(largest, tag->LocalScale().x);
  }
  EXPECT_GT(largest, 1.05f) << "it overshoots on its way in";
  EXPECT_FLOAT_EQ(tag->LocalScale().x, 1);
  player.Screenshot("lobby_new_tag");
}

// The bar's entry to the collection counts the centred room's collectibles at its current level,
// and follows the carousel.
TEST_F(LobbyTest, TheCollectionEntryCountsTheCentredRoomsCollectibles) {
  ShowLobby();
  const auto collectibles = Collectibles::CollectibleManagerFactory::GetManager();
  for (int page = 0; page < 2; ++page) {
    const int roomId = lobby->Room()->RoomId();
    const auto level = collectibles->GetCurrentCollectionLevel(roomId);
    ASSERT_TRUE(level);
    const std::string count =
        Format("{0} / {1}", collectibles->GetOwnedCollectiblesCount(roomId, level->Level()),
               collectibles->GetPossibleCollectiblesCount(roomId, level->Level()));
    EXPECT_TRUE(player.Read("lobby_hud_view/Collection/Progress").ends_with(count))
        << player.Read("lobby_hud_view/Collection/Progress") << " in room " << roomId;
    if (page == 0) player.Screenshot("lobby_collection_progress");
    lobby->OnRightButtonPressed();
    player.Wait(0.5);
  }
}

/// How far apart two colours are, in red, green and blue.
float Apart(Color a, Color b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Paging to a room of another colour plays the backdrop's tint, which eases the colour of the
// material that its picture and its lights share to the room's colour, rather than switching.
TEST_F(LobbyTest, TheBackdropsTintEasesTheSharedMaterialToTheNextRoomsColour) {
  ShowLobby();
  const auto background = lobby->GetLobbyBackgroundViewController();
  ASSERT_TRUE(background && background->View());
  SceneObject& backdrop = background->View()->Owner();
  const Ref<Material> shared =
      backdrop.FindChild("Board")->GetComponent<Renderer>()->SharedMaterial();
  ASSERT_TRUE(shared);
  for (const char* light : {"Glow", "Lights/Left", "Lights/Right"}) {
    EXPECT_EQ(backdrop.FindChild(light)->GetComponent<Renderer>()->SharedMaterial(), shared)
        << light;
  }
  const Ref<UI::TweenShaderTint> tint = backdrop.GetComponent<UI::TweenShaderTint>();
  ASSERT_TRUE(tint && tint->ParentController());
  player.Wait(0.8);
  for (int page = 0; page < 8; ++page) {
    const Color before = shared->GetColor();
    lobby->OnRightButtonPressed();
    const Color next = lobby->Room()->Color().ToColor();
    if (Apart(before, next) < 0.01f) {
      player.Wait(0.8);
      continue;
    }
    EXPECT_EQ(tint->Target(), next);
    EXPECT_TRUE(tint->ParentController()->IsPlaying());
    player.Wait(0.1);
    EXPECT_GT(Apart(shared->GetColor(), before), 0.001f) << "it has begun";
    EXPECT_GT(Apart(shared->GetColor(), next), 0.01f) << "and not yet arrived";
    player.Wait(0.8);
    EXPECT_LT(Apart(shared->GetColor(), next), 0.003f);
    EXPECT_EQ(shared->GetColor().a, next.a);
    return;
  }
  FAIL() << "the sample data has no two neighbouring rooms of different colours";
}

// The backdrop takes the time of day of the room and its picture, and lets its first picture take
// the colour of a room that has none, or whose own can't be loaded: the picture it had belongs to
// the room before.
// Shown again, it brings its picture and its lights up from clear to the room's colour.
TEST_F(LobbyTest, TheBackdropFollowsTheTimeOfDayAndShowsNoOtherRoomsPictureWhenTheRoomsFails) {
  ShowLobby();
  const auto background = lobby->GetLobbyBackgroundViewController();
  ASSERT_TRUE(background && background->View());
  SceneObject& backdrop = background->View()->Owner();
  const Ref<Material> board =
      backdrop.FindChild("Board")->GetComponent<Renderer>()->SharedMaterial();
  ASSERT_TRUE(board && board->MainTexture());
  const Ref<Animator> animator = backdrop.GetComponent<Animator>();
  ASSERT_TRUE(animator);
  const Color32 rose{200, 60, 120, 255};
  const auto influence = [&] { return board->GetFloat("_Influence"); };
  const auto picture = [&] { return board->MainTexture() ? board->MainTexture()->Name() : ""; };
  EXPECT_EQ(influence(), 0) << "the first room has a picture of its own";

  background->Refresh("Day", false, rose, "backdrop_harbour.png");
  player.Wait(1);
  EXPECT_EQ(picture(), "backdrop_harbour");
  EXPECT_EQ(influence(), 0);

  AllowLoggedError("backdrop_nowhere");
  background->Refresh("Night", false, rose, "backdrop_nowhere.png");
  player.Wait(1);
  EXPECT_EQ(animator->CurrentStatePath(), "Base Layer.Night");
  const Ref<SpriteRenderer> sky = backdrop.FindChild("Sky")->GetComponent<SpriteRenderer>();
  const Color night = sky->GetColor();
  EXPECT_EQ(picture(), "backdrop_garden") << "a picture that can't be had shows no other room's";
  EXPECT_FLOAT_EQ(influence(), 0.65f) << "but the first picture, in the room's colour";

  background->Refresh("Sunset", false, rose, "");
  player.Wait(1);
  EXPECT_EQ(animator->CurrentStatePath(), "Base Layer.Sunset");
  EXPECT_GT(sky->GetColor().r, night.r) << "the sky warms from night to sunset";
  EXPECT_EQ(picture(), "backdrop_garden");
  EXPECT_FLOAT_EQ(influence(), 0.65f) << "the first picture takes the room's colour";
  EXPECT_LT(Apart(board->GetColor(), rose.ToColor()), 0.003f);
  player.Screenshot("lobby_backdrop_sunset");

  backdrop.SetActive(false);
  backdrop.SetActive(true);
  EXPECT_EQ(board->GetColor(), kClear);
  player.Wait(0.1);
  EXPECT_GT(board->GetColor().a, 0);
  EXPECT_LT(board->GetColor().a, 0.5f) << "on its way up from clear";
  player.Screenshot("lobby_backdrop_coming_in");
  player.Wait(1);
  EXPECT_LT(Apart(board->GetColor(), rose.ToColor()), 0.003f);
  EXPECT_EQ(board->GetColor().a, 1);
}

// A room of the special world has its stars drifting over the backdrop; any other room has none.
TEST_F(LobbyTest, TheBackdropOfASpecialWorldsRoomHasItsStarsAndNoOtherHas) {
  ShowLobby();
  const auto background = lobby->GetLobbyBackgroundViewController();
  ASSERT_TRUE(background && background->View());
  const Ref<SceneObject> stars = background->View()->Owner().FindChild("Special");
  ASSERT_TRUE(stars) << "the backdrop has no special world's stars";
  EXPECT_FALSE(stars->IsActiveSelf()) << "the first room is no special world's";
  const Color32 rose{200, 60, 120, 255};
  background->Refresh("Night", true, rose, "");
  player.Wait(1);
  EXPECT_TRUE(stars->IsActiveInHierarchy());
  player.Screenshot("lobby_backdrop_special_world");
  background->Refresh("Day", false, rose, "");
  EXPECT_FALSE(stars->IsActiveSelf());
}

// The backdrop's material is the content's, which stays in memory after a backdrop goes: one made
// after another had shown a room's own picture begins with the content's first picture, and gives
// it to a room that has none, rather than the last room's picture.
TEST_F(LobbyTest, ABackdropMadeAfterAnotherBeginsWithTheFirstPicture) {
  StartViews("lobby_stage");
  const Ref<SceneObject> original = Resources::Load<SceneObject>("bingo_backgroundanim_prefab");
  ASSERT_TRUE(original);
  const auto picture = [](const LobbyBackgroundView& view) {
    const Ref<Material> material =
        view.Owner().FindChild("Board")->GetComponent<Renderer>()->SharedMaterial();
    return material && material->MainTexture() ? material->MainTexture()->Name() : "";
  };
  const Color32 rose{200, 60, 120, 255};
  const Ref<LobbyBackgroundView> first =
      Instantiate(*original)->GetComponent<LobbyBackgroundView>();
  ASSERT_TRUE(first);
  first->Configure({"Day", false, rose, "backdrop_harbour.png"});
  player.Wait(1);
  ASSERT_EQ(picture(*first), "backdrop_harbour");
  Destroy(first->Owner());
  RunFrames();

  const Ref<LobbyBackgroundView> second =
      Instantiate(*original)->GetComponent<LobbyBackgroundView>();
  ASSERT_TRUE(second);
  EXPECT_EQ(picture(*second), "backdrop_garden");
  second->Configure({"Day", false, rose, ""});
  player.Wait(1);
  EXPECT_EQ(picture(*second), "backdrop_garden");
  Destroy(second->Owner());
}

/// A room of the details that shows only its mastery bar's share.
class MasteryShare final : public ILobbyRoomViewDataSource {
 public:
  explicit MasteryShare(float ratio) : _ratio(ratio) {}
  bool ShouldShowNewTag() const override { return false; }
  bool ShouldShowMastery() const override { return true; }
  bool IsRoomInteractable() const override { return true; }
  std::string RoomDisplayName() const override { return "Room"; }
  std::string CharacterImageName() const override { return {}; }
  float MasterySliderRatio() const override { return _ratio; }
  std::string CollectiblesProgressBannerImageName() const override { return {}; }
  std::string CollectiblesProgressText() const override { return {}; }
  bool ShouldShowTutorialArrow() const override { return false; }
  std::string GameTypeBadgeImageName() const override { return {}; }
  bool IsStarActiveAtIndex(int) const override { return false; }
  bool IsNextMasteryStarProgressBarIconActiveAtIndex(int) const override { return false; }
  std::string GameTypeTitle() const override { return {}; }
  std::string TimeLeftText() const override { return {}; }

 private:
  float _ratio;
};

// A room shown at once while the bar still eases to the room before keeps its own share.
TEST_F(LobbyTest, TheMasteryBarEndsOnTheRoomShownLast) {
  ShowLobby();
  const Ref<SceneObject> details = SceneObject::Find("lobby_hud_view")->FindChild("Room");
  const Ref<LobbyRoomView> view = details->GetComponent<LobbyRoomView>();
  const Ref<Slider> bar = details->FindChild("Mastery/Bar")->GetComponent<Slider>();
  view->Configure({.viewDataSource = New<MasteryShare>(0.9f), .animateMasterySlider = true});
  player.Wait(0.1);
  view->Configure({.viewDataSource = New<MasteryShare>(0.2f), .animateMasterySlider = false});
  player.Wait(1);
  EXPECT_FLOAT_EQ(bar->Value(), 0.2f);
}

// The bar eases to a new room's share by the template's slider tween.
TEST_F(LobbyTest, TheMasteryBarEasesByItsTemplatesTween) {
  ShowLobby();
  const Ref<SceneObject> details = SceneObject::Find("lobby_hud_view")->FindChild("Room");
  const Ref<LobbyRoomView> view = details->GetComponent<LobbyRoomView>();
  const Ref<SceneObject> bar = details->FindChild("Mastery/Bar");
  const Ref<UI::TweenSliderValue> tween = bar->GetComponent<UI::TweenSliderValue>();
  const Ref<UI::TweenControllerBase> controller = bar->GetComponent<UI::TweenControllerBase>();
  ASSERT_TRUE(tween && controller);
  view->Configure({.viewDataSource = New<MasteryShare>(0.1f), .animateMasterySlider = false});
  view->Configure({.viewDataSource = New<MasteryShare>(0.7f), .animateMasterySlider = true});
  EXPECT_TRUE(controller->IsPlaying());
  EXPECT_FLOAT_EQ(tween->Source(), 0.1f);
  EXPECT_FLOAT_EQ(tween->Target(), 0.7f);
  EXPECT_EQ(tween->TargetSlider(), bar->GetComponent<Slider>());
  player.Wait(1);
  EXPECT_FALSE(controller->IsPlaying());
  EXPECT_FLOAT_EQ(bar->GetComponent<Slider>()->Value(), 0.7f);
}

// The details put away while the bar eases, as the world map puts them, show the bar's end when
// they are back, where it stood part of the way for good.
TEST_F(LobbyTest, TheMasteryBarPutAwayAsItEasesEndsOnItsShare) {
  ShowLobby();
  const Ref<SceneObject> details = SceneObject::Find("lobby_hud_view")->FindChild("Room");
  const Ref<LobbyRoomView> view = details->GetComponent<LobbyRoomView>();
  const Ref<Slider> bar = details->FindChild("Mastery/Bar")->GetComponent<Slider>();
  view->Configure({.viewDataSource = New<MasteryShare>(0.1f), .animateMasterySlider = false});
  view->Configure({.viewDataSource = New<MasteryShare>(0.9f), .animateMasterySlider = true});
  player.Wait(0.1);
  ASSERT_LT(bar->Value(), 0.9f) << "still easing";
  details->SetActive(false);
  details->SetActive(true);
  player.Wait(1);
  EXPECT_FLOAT_EQ(bar->Value(), 0.9f);
}

// A first-time player who declines the tutorial is shown the way to Play at once, before the
// declined tutorial has been saved.
TEST_F(LobbyTest, DecliningTheFirstTutorialPointsAtPlayAtOnce) {
  ShowLobby();
  const int ftue = AppConstants::Instance()->FTUETutorialId();
  ASSERT_FALSE(Tutorials::TutorialManager::Instance()->IsTutorialComplete(ftue));
  EXPECT_FALSE(player.Sees("lobby_hud_view/Room/TutorialArrow"));
  Tutorials::FTUE::OnCancelTutorial()();
  player.Wait(0.1);
  EXPECT_TRUE(player.Sees("lobby_hud_view/Room/TutorialArrow"));
  player.Screenshot("lobby_tutorial_arrow");

  // Another account that the device moves to has its own first tutorial to play.
  Core::SocialSignOn::SocialSignOnManager::OnWillSwitchUser().Invoke();
  EXPECT_FALSE(LobbyRoomViewController::ftueFinishedThisSession);
  LobbyRoomViewController::ftueFinishedThisSession = false;
}

TEST_F(LobbyTest, RoomDetailsSwapNothingOnceDisposed) {
  ShowLobby();
  Ref<LobbyRoomViewController> details =
      lobby->GetLobbyHUDViewController()->SubviewControllers().lobbyRoomViewController;
  lobby->OnRightButtonPressed();
  ASSERT_EQ(details->CurrentRoom()->RoomId(), 2);
  ASSERT_TRUE(details->IsSwapPending());
  details->Dispose();
  EXPECT_FALSE(details->IsSwapPending());
  const Weak<LobbyRoomViewController> weak = details;
  details = nullptr;
  lobby->Dispose();
  lobby = nullptr;
  RunSeconds(1);
  EXPECT_FALSE(weak) << "nothing pending keeps the room details";
}

TEST_F(LobbyTest, ARoomsDownloadPlaceholderGoesWholeWhenItsPackageArrives) {
  const int index = ShowLobbyAtARoomOnItsWay();
  ASSERT_GE(index, 0);
  const auto room = lobby->GetLobbyRoomController()->LobbyRooms()[index];
  const Ref<SceneObject> placeholder = room->LoadingInstance();
  ASSERT_TRUE(placeholder && placeholder->IsActiveInHierarchy());
  // A package that the manifests don't name yet has no count to show: the spinner turns alone.
  EXPECT_EQ(
      placeholder->FindChild("Progress")->GetComponent<UI::WorldSpaceFontController>()->Text(), "");
  player.Screenshot("lobby_room_downloading");
  // While it downloads, a tap on the card says so and stays in the lobby.
  lobby->GetLobbyRoomController()->HandleRoomTapped(index);
  player.WaitFor("message_dialog");
  EXPECT_EQ(player.Read("message_dialog/Message"),
            Core::AppStrings::Instance()->StringForKey("ROOM_DOWNLOADING:MESSAGE"));
  player.Tap("message_dialog/Positive");
  player.WaitUntilGone("message_dialog");

  Core::PackageManager::PackageDownloadCompleted().Invoke("another_rooms_pictures");
  player.Wait(0.3);
  EXPECT_TRUE(placeholder->IsActiveInHierarchy()) << "another room's package changes nothing";
  Core::PackageManager::PackageDownloadCompleted().Invoke("room_two_pictures");
  player.Wait(0.3);
  // The shade and the spinner go with the words.
  for (const char* part : {"Shade", "Spinner", "Progress"}) {
    EXPECT_FALSE(placeholder->FindChild(part)->IsActiveInHierarchy()) << part;
  }
  // It stays gone when the card comes round again.
  for (int page = 0; page < 8; ++page) {
    lobby->OnRightButtonPressed();
    player.Wait(0.2);
  }
  EXPECT_FALSE(room->LoadingInstance() && room->LoadingInstance()->IsActiveInHierarchy());
}

// Putting a room's card away ends its placeholder's routines: back again, the count goes on, and a
// placeholder on its way out when its package came still goes, where each stood still for good.
TEST_F(LobbyTest, ARoomsDownloadPlaceholderPutAwayGoesOnWhenItIsBack) {
  const int index = ShowLobbyAtARoomOnItsWay();
  ASSERT_GE(index, 0);
  const auto room = lobby->GetLobbyRoomController()->LobbyRooms()[index];
  const Ref<SceneObject> placeholder = room->LoadingInstance();
  ASSERT_TRUE(placeholder && placeholder->IsActiveInHierarchy());
  const Ref<SceneObject> card = placeholder->Parent();
  const auto count =
      placeholder->FindChild("Progress")->GetComponent<UI::WorldSpaceFontController>();

  card->SetActive(false);
  count->SetText("stale");
  card->SetActive(true);
  player.Wait(0.5);
  EXPECT_EQ(count->Text(), "") << "the count stood still";

  Core::PackageManager::PackageDownloadCompleted().Invoke("room_two_pictures");
  ASSERT_TRUE(placeholder->IsActiveInHierarchy()) << "it goes after a moment";
  card->SetActive(false);
  player.Wait(0.3);
  card->SetActive(true);
  player.Wait(0.3);
  EXPECT_FALSE(placeholder->IsActiveInHierarchy()) << "the placeholder stayed over the room";
}

// Two fingers on Play of a room that can't be entered yet, in one frame, say why once: a second
// message came up as the first was closed.
TEST_F(LobbyTest, TwoFingersOnPlayOfARoomStillOnItsWaySayItOnce) {
  ShowLobbyAtARoomOnItsWay();
  const auto messages = [] {
    return std::ranges::count_if(
        UI::ViewPresentationManager::Instance()->ControllerKinds(),
        [](const std::string& kind) { return kind.find("MessageViewController") != kind.npos; });
  };
  player.ClickInOneFrame({"lobby_hud_view/Room/Play", "lobby_hud_view/Room/Play"});
  player.WaitFor("message_dialog");
  player.Wait(0.5);
  EXPECT_EQ(messages(), 1);
  player.Tap("message_dialog/Positive");
  player.WaitUntilGone("message_dialog");
  player.Wait(0.5);
  EXPECT_FALSE(player.Sees("message_dialog")) << "no twin came up as the first was closed";
  EXPECT_EQ(messages(), 0);

  // Once it has gone, Play says it again.
  player.Tap("lobby_hud_view/Room/Play");
  player.WaitFor("message_dialog");
  player.Tap("message_dialog/Positive");
  player.WaitUntilGone("message_dialog");
}

// Two fingers on the map's featured room when no room is featured for the player say so once.
TEST_F(LobbyTest, TwoAsksForAFeaturedRoomWhenNoneIsFeaturedSayItOnce) {
  ShowLobby();
  const auto messages = [] {
    return std::ranges::count_if(
        UI::ViewPresentationManager::Instance()->ControllerKinds(),
        [](const std::string& kind) { return kind.find("MessageViewController") != kind.npos; });
  };
  NullFeaturedRoomInfo::Instance()->HandleRoomSelected();
  NullFeaturedRoomInfo::Instance()->HandleRoomSelected();
  EXPECT_EQ(messages(), 1);
  player.WaitFor("message_dialog");
  player.Tap("message_dialog/Positive");
  player.WaitUntilGone("message_dialog");
  player.Wait(0.5);
  EXPECT_EQ(messages(), 0) << "no twin came up as the first was closed";
}

// Two fingers on a notice's Play, in one frame, for a world with no room open to the player say
// so once: a second message came up as the first was closed.
TEST_F(LobbyTest, TwoAsksForTheFurthestRoomOfAWorldWithoutOneSayItOnce) {
  ShowLobby();
  const auto messages = [] {
    return std::ranges::count_if(
        UI::ViewPresentationManager::Instance()->ControllerKinds(),
        [](const std::string& kind) { return kind.find("MessageViewController") != kind.npos; });
  };
  constexpr int kWorldWithoutRooms = 77;
  GameActionGoToHighestRoomLobbyInWorld(kWorldWithoutRooms).Execute();
  GameActionGoToHighestRoomLobbyInWorld(kWorldWithoutRooms).Execute();
  EXPECT_EQ(messages(), 1);
  player.WaitFor("message_dialog");
  player.Tap("message_dialog/Positive");
  player.WaitUntilGone("message_dialog");
  player.Wait(0.5);
  EXPECT_EQ(messages(), 0) << "no twin came up as the first was closed";

  // Once it has gone, the next ask says it again.
  GameActionGoToHighestRoomLobbyInWorld(kWorldWithoutRooms).Execute();
  EXPECT_EQ(messages(), 1);
  player.WaitFor("message_dialog");
  player.Tap("message_dialog/Positive");
  player.WaitUntilGone("message_dialog");
}

TEST_F(LobbyTest, TheHudsBadgesFollowTheBoostsTheSaleAndTheFriends) {
  StartViews("lobby_stage");
  AppDisplayValueRegistry::Initialize();  // as the game's start-up does
  lobby = New<LobbyController>();
  lobby->SetCurrentWorldAndRoomId(1, 0);
  player.WaitUntil("the lobby", [this] { return lobby->Progress() >= 1; });
  const int boosts = std::stoi(player.Read("PowerUpStore/Count/Label"));
  // A boost that flies to its counter moves the number, with no new refresh of the HUD.
  Core::DisplayValueRegistry::AdjustDisplayValue<int>(
      AppDisplayValueRegistry::kTotalPowerUpInventoryKey, 3);
  player.Wait(0.1);
  EXPECT_EQ(player.Read("PowerUpStore/Count/Label"), std::to_string(boosts + 3));
  EXPECT_TRUE(player.SeesNo("PowerUpStore/Free"));
  // The sample store has a sale on.
  EXPECT_EQ(player.Read("Gems/Sale/Label"),
            Core::AppStrings::Instance()->StringForKey("GENERAL:SALE"));
  // Nobody is signed in to the social network: no friends' badge, whatever waits.
  EXPECT_TRUE(player.SeesNo("Friends/Badge"));
}

TEST_F(LobbyTest, TheExperienceShownFollowsOnlyChangesOfExperienceThroughOneListener) {
  StartViews("lobby_stage");
  const auto listeners = [] { return Core::UserInfo::OnUserInfoChanged().HandlerCount(); };
  const size_t before = listeners();
  AppDisplayValueRegistry::Initialize();
  AppDisplayValueRegistry::RegisterExp();  // again: the first one's listener goes
  EXPECT_EQ(listeners(), before + 1);

  int changes = 0;
  const Subscription heard = Core::DisplayValueRegistry::RegisterOnValueChanged<int64_t>(
      Core::DisplayValueRegistry::kExpKey, Closure([&](bool) { ++changes; }));
  const auto user = Core::UserInfo::Instance();
  user->SetLevel(user->Level() + 1);
  user->SetEnergy(user->Energy() + 1);
  EXPECT_EQ(changes, 0) << "a new level or more energy is no change of experience";
  user->SetExperience(user->Experience() + 10);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(
      Core::DisplayValueRegistry::GetDisplayValue<int64_t>(Core::DisplayValueRegistry::kExpKey),
      user->Experience());
}

TEST_F(LobbyTest, AHudDismissedAndShownAgainComesBackWithOneOfEachListener) {
  StartViews("lobby_stage");
  const auto hud = New<LobbyHUDViewController>(nullptr, nullptr, LobbyHUDSubviewControllers{});
  const auto level = [] { return Core::UserLevelManager::OnUserLevelChanged().HandlerCount(); };
  const size_t before = level();
  for (int round = 0; round < 3; ++round) {
    hud->ShowView();
    player.WaitUntil("the hud", [&] { return hud->Progress() >= 1; });
    EXPECT_EQ(level(), before + 1);
    hud->Dismiss();
    player.WaitUntil("the hud to go", [&] { return hud->Progress() < 1; });
    EXPECT_EQ(level(), before);
  }
}

// The ad tray opens on screens at least as wide as its ratio and folds on narrower ones, as the
// window takes each new shape, the frame's template asking; a press turns it over, once however
// many fingers press it in one frame, and it stays as it was through a hide of the bar. Two
// presses of one frame turned it over and straight back.
TEST_F(LobbyTest, TheAdTrayOpensFromItsRatioOfTheScreenAndKeepsItsStateThroughAHide) {
  StartViews("lobby_stage");
  const Vector2 screen = Screen::Size();
  const auto hud = New<LobbyHUDViewController>(nullptr, nullptr, LobbyHUDSubviewControllers{});
  hud->ShowView();
  player.WaitUntil("the hud", [&] { return hud->Progress() >= 1; });
  const auto views = Scenes::FindComponents<LobbyHUDView>();
  ASSERT_EQ(views.size(), 1u);
  const Ref<LobbyHUDView> view = views[0];
  const Ref<Animator> tray =
      view->Owner().FindChild("Bottom/WatchToEarn")->GetComponent<Animator>();
  ASSERT_TRUE(tray);
  const auto expandedAt = [&](int width, int height) {
    Screen::SetResolution(width, height);
    player.Wait(0.3);
    const bool expanded = tray->GetBool(LobbyAdTray::kExpanded);
    EXPECT_TRUE(tray->CurrentStatePath(1).ends_with(expanded ? "Open" : "Folded"))
        << tray->CurrentStatePath(1);
    return expanded;
  };
  EXPECT_TRUE(expandedAt(1500, 1000)) << "exactly the ratio of 1.5";
  EXPECT_FALSE(expandedAt(1490, 1000));
  EXPECT_TRUE(expandedAt(1000, 1600)) << "the longer side over the shorter";
  EXPECT_FALSE(expandedAt(1024, 768));
  view->UpdateAdTrayBasedOnAspectRatio();
  EXPECT_FALSE(tray->GetBool(LobbyAdTray::kExpanded)) << "asked again, for the same shape";
  EXPECT_TRUE(expandedAt(1000, 1600));
  const auto adTray = view->Owner().GetComponent<LobbyAdTray>();
  ASSERT_TRUE(adTray);
  // Two fingers on the tray in one frame turn it over once.
  adTray->OnExpandPress();
  adTray->OnExpandPress();
  EXPECT_FALSE(tray->GetBool(LobbyAdTray::kExpanded));
  player.Wait(0.1);
  adTray->OnExpandPress();
  EXPECT_TRUE(tray->GetBool(LobbyAdTray::kExpanded)) << "a press of a later frame turns it back";
  adTray->Collapse();
  view->ExpandAdTray();
  EXPECT_TRUE(tray->GetBool(LobbyAdTray::kExpanded));
  hud->Dismiss();
  player.WaitUntil("the hud to go", [&] { return hud->Progress() < 1; });
  hud->ShowView();
  player.WaitUntil("the hud again", [&] { return hud->Progress() >= 1; });
  EXPECT_TRUE(tray->GetBool(LobbyAdTray::kExpanded)) << "the tray keeps its state through a hide";
  // Also when the player folded it on a window that would open it: the frame, put away and shown
  // again, takes a new size, which opened the tray anew.
  adTray->OnExpandPress();
  ASSERT_FALSE(tray->GetBool(LobbyAdTray::kExpanded));
  hud->Dismiss();
  player.WaitUntil("the hud to go", [&] { return hud->Progress() < 1; });
  hud->ShowView();
  player.WaitUntil("the hud again", [&] { return hud->Progress() >= 1; });
  EXPECT_FALSE(tray->GetBool(LobbyAdTray::kExpanded)) << "folded by the player, it stays folded";
  EXPECT_TRUE(expandedAt(1000, 1500)) << "until the window takes a new shape";
  // And it comes back as it was, at once: the pill's amount faded out and in again at every
  // return of the bar.
  const Ref<SceneObject> pill = tray->Owner().FindChild("Pill");
  const Ref<Graphic> amount = pill->FindChild("Amount")->GetComponent<Graphic>();
  for (const bool open : {true, false}) {
    if (!open) adTray->Collapse();
    player.Wait(0.3);
    hud->Dismiss();
    player.WaitUntil("the hud to go", [&] { return hud->Progress() < 1; });
    hud->ShowView();
    for (int frame = 0; frame < 20; ++frame) {
      player.Wait(1.0 / 60);
      const std::string when = Format("frame {0} of the {1} tray", frame, open ? "open" : "folded");
      ASSERT_EQ(amount->GetColor().a, open ? 1 : 0) << when;
      ASSERT_EQ(tray->Owner().GetRectTransform()->Size().x, open ? 128 : 60) << when;
      ASSERT_EQ(pill->FindChild("Open")->IsActiveSelf(), !open) << when;
    }
  }
  Screen::SetResolution(static_cast<int>(screen.x), static_cast<int>(screen.y));
}

// A bar whose template came without its view stood as the lobby's root with nothing on it, its
// buttons dead, and then waited in its manager's store for every lobby and map after.
TEST_F(LobbyTest, AHudThatCameWithoutItsViewGoesUnseenAndComesWholeNextTime) {
  StartViews("lobby_stage");
  StripTemplateOnce<UI::ReusableRootView>(LobbyHUDViewController::kViewPrefabName);
  const auto bare = New<LobbyHUDViewController>(nullptr, nullptr, LobbyHUDSubviewControllers{});
  int completed = 0;
  const Subscription heard = bare->ProgressCompleteEvent.Subscribe(
      Closure([&](Core::IProgressNotifier&) { ++completed; }));
  bare->ShowView();
  player.WaitUntil("the bar's load to end", [&] { return completed > 0; });
  player.Wait(1);
  EXPECT_EQ(completed, 1) << "the lobby that waits on the bar goes on";
  EXPECT_TRUE(player.SeesNo("lobby_hud_view"));
  bare->Dismiss();
  player.Wait(1);

  const auto whole = New<LobbyHUDViewController>(nullptr, nullptr, LobbyHUDSubviewControllers{});
  whole->ShowView();
  player.WaitUntil("the hud", [&] { return whole->Progress() >= 1; });
  EXPECT_TRUE(player.Sees("lobby_hud_view/Settings"));
  whole->Dismiss();
}

// A bare bar that came after its hud was let go went back to the store all the same, and the next
// lobby found it there and showed without a bar.
TEST_F(LobbyTest, ABareHudThatCameAfterItsHudWasLetGoGoesAllTheSame) {
  StartViews("lobby_stage");
  StripTemplateOnce<UI::ReusableRootView>(LobbyHUDViewController::kViewPrefabName);
  const auto first = New<LobbyHUDViewController>(nullptr, nullptr, LobbyHUDSubviewControllers{});
  first->ShowView();
  first->Dismiss();
  player.Wait(1);

  const auto next = New<LobbyHUDViewController>(nullptr, nullptr, LobbyHUDSubviewControllers{});
  next->ShowView();
  player.WaitUntil("the hud", [&] { return next->Progress() >= 1; });
  EXPECT_TRUE(player.Sees("lobby_hud_view/Settings"));
  next->Dismiss();
}

// A hud let go while its view still loads, and the next one asked for at once, find the same view:
// the first, handed it late, leaves it up for the second.
TEST_F(LobbyTest, AHudLetGoWhileItLoadsLeavesItsViewToTheNext) {
  StartViews("lobby_stage");
  const auto first = New<LobbyHUDViewController>(nullptr, nullptr, LobbyHUDSubviewControllers{});
  first->ShowView();
  first->Dismiss();
  const auto second = New<LobbyHUDViewController>(nullptr, nullptr, LobbyHUDSubviewControllers{});
  second->ShowView();
  player.WaitUntil("the hud", [&] { return second->Progress() >= 1; });
  player.Wait(1);
  EXPECT_TRUE(player.Sees("lobby_hud_view")) << "the hud let go took the next one's down";
  second->Dismiss();
}

}  // namespace
}  // namespace Tarnix::Game::Lobby
