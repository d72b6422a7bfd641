#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>

#include "assets/pools/object_pool.h"
#include "base/format.h"
#include "client/context/user_info.h"
#include "client/models/user_level.h"
#include "core/time/time_utils.h"
#include "engine/graphics/material.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/texture.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_graphic.h"
#include "features/tutorials/tutorial_manager.h"
#include "game/bingo/post_game/bingo_user_achievements.h"
#include "game/shell/lobby/carousel/bezier_scroll_view.h"
#include "game/shell/lobby/lobby_controller.h"
#include "game/shell/lobby/lobby_room_controller.h"
#include "game/shell/lobby/lobby_room_view.h"
#include "game/shell/lobby/lobby_scroll_locator.h"
#include "game/shell/navigation/application_controller.h"
#include "game_data/app_constants.h"
#include "game_data/rooms/room_list.h"
#include "input/audio/audio_controller.h"
#include "protocol/messages/bingo/lobby/room.gen.h"
#include "protocol/messages/core/quests/quest.gen.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"
#include "ui/behaviours/non_disabling_object_pool.h"
#include "ui/dialogs/message_dialog.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

class LobbyJourney : public JourneyTest {
 protected:
  std::string Backdrop() {
    const auto background = Lobby()->GetLobbyBackgroundViewController();
    const auto board =
        background && background->View() ? background->View()->Owner().FindChild("Board") : nullptr;
    const auto material = board ? board->GetComponent<Renderer>()->SharedMaterial() : nullptr;
    return material && material->MainTexture() ? material->MainTexture()->Name() : std::string();
  }

  void SwipeLeft() { player.DragAt({1000, 300}, {500, 300}); }
  void SwipeRight() { player.DragAt({300, 300}, {800, 300}); }
  void Settle() { player.Wait(0.8); }

  static Ref<Lobby::LobbyController> Lobby() {
    return ApplicationController::Instance()->GetLobbyController();
  }

  // The carousel's rooms, read from the sample data in the lobby's order, so that a new room
  // changes what these expect with it. A room is told by its id: two locked rooms of one level
  // have the same title.
  static Rooms CarouselRooms() { return RoomList::Instance()->GetRoomsInWorld(kFirstWorld); }
  static int CentredId() { return Lobby()->Room()->RoomId(); }
  static std::string BackdropOf(const Ref<IRoom>& room) {
    std::string name = room->BoardTextureName();
    return name.substr(0, name.rfind(".png"));
  }
  static std::string Locked(const Ref<IRoom>& room) {
    return "Opens at level " + std::to_string(room->MinLevel());
  }

  /// Into the centred room by Play or by its card, and on the locked card beside it, in one frame.
  void TapARoomAndALockedCardInOneFrame(bool byPlay) {
    Boot();
    const Rooms rooms = CarouselRooms();
    ASSERT_GT(rooms.back()->MinLevel(), Core::UserInfo::Instance()->Level());
    const auto cardOf = [&](const Ref<IRoom>& room) -> Ref<Lobby::LobbyRoomTapBehaviour> {
      for (const auto& card : Scenes::FindComponents<Lobby::LobbyRoomTapBehaviour>()) {
        const int index = card->RoomIndex();
        if (index >= 0 && index < static_cast<int>(rooms.size()) &&
            rooms[index]->RoomId() == room->RoomId())
          return card;
      }
      return nullptr;
    };
    const auto locked = cardOf(rooms.back());
    ASSERT_TRUE(locked);
    ASSERT_EQ(CentredId(), rooms.front()->RoomId());
    PointerEventData click;
    if (byPlay) {
      player.Find("lobby_hud_view/Room/Play")->GetComponent<Button>()->OnPointerClick(click);
    } else {
      cardOf(rooms.front())->OnPointerClick(click);
    }
    locked->OnPointerClick(click);
    player.WaitForRoom();
    player.Wait(1);
    EXPECT_EQ(ApplicationController::Instance()->GetCurrentRoomId(), rooms.front()->RoomId());
    EXPECT_TRUE(player.SeesNo("message_dialog"));
  }

  static constexpr int kFirstWorld = 1;
};

TEST_F(LobbyJourney, SwipingPagesTheRoomsAndWrapsWithTheirNamesAndBackdrops) {
  Boot();
  player.Screenshot("lobby_journey");
  const Rooms rooms = CarouselRooms();
  ASSERT_GE(rooms.size(), 2u);
  ASSERT_EQ(CentredId(), rooms.front()->RoomId()) << "a new player starts on the first room";
  EXPECT_EQ(player.CentredRoom(), rooms.front()->DisplayName());
  EXPECT_EQ(Backdrop(), BackdropOf(rooms.front()));
  EXPECT_NE(player.Read("FreeTickets/Timer"), "") << "the time until the next free tickets";
  EXPECT_TRUE(player.SeesNo("lobby_hud_view/LobbyType/Leaderboard")) << "the tournaments' alone";
  for (const NamedCurrency currency : {Currencies::Coins, Currencies::Gems, Currencies::Tickets})
    EXPECT_EQ(player.Counter(currency), Balance(currency)) << currency.name;

  SwipeLeft();
  Settle();
  EXPECT_EQ(CentredId(), rooms[1]->RoomId());
  EXPECT_EQ(player.CentredRoom(), rooms[1]->DisplayName());
  EXPECT_EQ(Backdrop(), BackdropOf(rooms[1]));

  SwipeRight();
  Settle();
  SwipeRight();
  Settle();
  EXPECT_EQ(CentredId(), rooms.back()->RoomId())
      << "Paging back from the first room wraps to the last.";
  EXPECT_EQ(Backdrop(), BackdropOf(rooms.back()));

  for (size_t page = 0; page < rooms.size(); ++page) player.Tap("lobby_hud_view/Right");
  Settle();
  EXPECT_EQ(CentredId(), rooms.back()->RoomId())
      << "A page for each room comes round to the same room.";
}

// The details that the lobby draws over the middle card, its mastery and its New tag, belong to
// the room that comes to the middle as soon as a page begins to turn: while the cards slide under
// them they are out of sight, and they come back over the card that rests in the middle.
TEST_F(LobbyJourney, TheMiddleCardsDetailsAreOutOfSightWhileTheCardsSlide) {
  Boot();
  constexpr char kMastery[] = "lobby_hud_view/Room/Mastery";
  player.WaitFor(kMastery);
  const Ref<BezierScrollView> carousel =
      As<BezierScrollView>(Lobby::LobbyScrollLocator::GetLobbyScrollView());
  ASSERT_TRUE(carousel);
  player.Tap("lobby_hud_view/Right");
  int sliding = 0, seen = 0;
  for (int frame = 0; frame < 120 && carousel->InternalState() != ScrollState::Idle; ++frame) {
    player.Wait(1.0 / 60);
    // A moment to fade, then none of it while the cards go on sliding.
    if (frame < 10 || carousel->InternalState() == ScrollState::Idle) continue;
    ++sliding;
    if (player.Sees(kMastery)) ++seen;
  }
  EXPECT_GT(sliding, 0) << "the cards slid for a while";
  EXPECT_EQ(seen, 0) << "the mastery stood still over the sliding cards";
  player.Wait(0.5);
  EXPECT_TRUE(player.Sees(kMastery)) << "back over the card that rests in the middle";
}

// Two fingers on an arrow in one frame move one room on: they went two, past the next room.
TEST_F(LobbyJourney, TwoFingersOnAnArrowMoveOneRoom) {
  Boot();
  const Rooms rooms = CarouselRooms();
  ASSERT_GE(rooms.size(), 3u);
  player.ClickInOneFrame({"lobby_hud_view/Right/Button", "lobby_hud_view/Right/Button"});
  Settle();
  EXPECT_EQ(CentredId(), rooms[1]->RoomId());
  player.Tap("lobby_hud_view/Right");
  Settle();
  EXPECT_EQ(CentredId(), rooms[2]->RoomId()) << "a press of a later frame moves on again";
}

// A player who taps a room the moment the lobby shows waits on the loading screen only until the
// round's templates are in, and then plays.
// A drag across a dialog over the lobby (a list scrolled, a card rubbed) belongs to the dialog: the
// rooms behind it stay where they were.
TEST_F(LobbyJourney, ADragAcrossADialogOverTheLobbyLeavesTheRoomsWhereTheyWere) {
  Boot();
  const int centred = CentredId();
  const std::string name = player.CentredRoom();
  const auto carousel =
      Lobby()->GetLobbyRoomController()->SelectionView()->GetComponent<BezierScrollView>();
  ASSERT_TRUE(carousel);
  const auto places = [&] {
    std::vector<float> ts;
    for (const auto& data : carousel->Data()) ts.push_back(data.CurveT);
    return ts;
  };
  const auto before = places();
  player.Tap("Goals");
  player.WaitFor("achievements_dialog");
  player.Wait(0.5);
  // Nor do the rooms follow the finger while it is down.
  player.PressAt({300, 300});
  player.Wait(0.05);
  player.MoveTo({800, 300}, 0.4);
  player.Wait(0.2);
  EXPECT_EQ(places(), before) << "the rooms followed a drag across the dialog";
  player.Release();
  Settle();
  SwipeRight();
  Settle();
  player.Tap("achievements_dialog/Panel/Close");
  player.WaitUntilGone("achievements_dialog");
  Settle();
  EXPECT_EQ(CentredId(), centred) << "the rooms paged behind the dialog";
  EXPECT_EQ(player.CentredRoom(), name) << "the carousel shows the room that Play plays";
}

// A dialog made afresh shows as soon as it has loaded, as one used again does: until it is seen the
// lobby stands frozen behind it, and a tap on Play there would be lost.
TEST_F(LobbyJourney, ADialogMadeAfreshShowsAsSoonAsItHasLoaded) {
  Boot();
  player.Tap("Goals");
  int frames = 0;
  const auto whole = [] {
    const auto dialogs = Sight::Named("achievements_dialog");
    const auto group = dialogs.empty() ? nullptr : dialogs.front()->GetComponent<CanvasGroup>();
    return group && group->Alpha() >= 1;
  };
  for (; frames < 60 && !whole(); ++frames) player.Wait(1.0 / 60);
  EXPECT_LE(frames, 20) << "frames from the tap until the Goals list stood whole";
  // And it takes a tap once its pop has ended.
  player.Wait(0.25);
  EXPECT_TRUE(player.CanTap("achievements_dialog/Panel/Close"));
}

// A dialog whose turn comes while a finger is down on Play waits for the tap to end before it takes
// its picture of the lobby: the tap opens the room it began on.
TEST_F(LobbyJourney, APlayPressedAsADialogsTurnComesOpensTheRoom) {
  Boot();
  player.PressAt(player.PositionOf("lobby_hud_view/Room/Play"));
  player.Wait(0.1);
  UI::MessageViewController::Present({.header = "News", .message = "Its turn came."});
  player.Wait(0.2);
  EXPECT_TRUE(player.SeesNo("message_dialog")) << "it came up under the finger";
  player.Release();
  player.WaitUntil("the room", [&] { return player.IsInRoom(); }, 10);
}

TEST_F(LobbyJourney, ARoomTappedTheMomentTheLobbyShowsOpens) {
  auto& quests = server.GameModel<QuestListMessage>("Quests").values;
  std::erase_if(quests, [](const auto& quest) { return !quest || quest->chainName != "starter"; });
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.WaitUntil("the card picker", [this] { return player.CanChooseCards(1); }, 10);
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
}

TEST_F(LobbyJourney, TappingTheFreeTicketsBeforeTheyAreDueKeepsTheirCountdown) {
  Boot();
  ASSERT_NE(player.Read("FreeTickets/Timer"), "");
  player.Tap("FreeTickets");
  player.Wait(1);
  EXPECT_TRUE(player.Sees("FreeTickets/Timer")) << "the countdown still shows";
  EXPECT_TRUE(player.SeesNo("FreeTickets/Ready")) << "nothing is ready to collect yet";
  EXPECT_TRUE(player.SeesNo("daily_bonus_dialog"));
}

// A room found is in the middle and still, so that a screenshot taken at once shows its card.
TEST_F(LobbyJourney, AFoundRoomsCardStandsStillInTheMiddle) {
  Boot();
  const Rooms rooms = CarouselRooms();
  ASSERT_GE(rooms.size(), 3u);
  const Ref<IRoom>& third = rooms[2];
  player.FindRoom(third->IsUnlocked() ? third->DisplayName() : Locked(third));
  const auto carousel = Scenes::FindComponent<BezierScrollView>();
  ASSERT_TRUE(carousel);
  EXPECT_EQ(carousel->InternalState(), ScrollState::Idle);
  const BezierScrollData centred = carousel->ClosestChildToPivot();
  EXPECT_EQ(centred.ElementIndex, 2);
  EXPECT_NEAR(centred.CurveT, 0.5f, 1e-3f) << "the card is still on its way to the middle";
}

// The last room of the carousel, one page back from the first, opens above a new player's level.
TEST_F(LobbyJourney, ALockedRoomRefusesWithItsLevel) {
  Boot();
  const Ref<IRoom> last = CarouselRooms().back();
  ASSERT_GT(last->MinLevel(), Core::UserInfo::Instance()->Level());
  player.Tap("lobby_hud_view/Left");
  Settle();
  ASSERT_EQ(CentredId(), last->RoomId());
  EXPECT_EQ(player.CentredRoom(), Locked(last));
  EXPECT_TRUE(player.SeesNo("lobby_hud_view/Room/Play"));

  player.TapAt({640, 420});  // the centred card
  player.WaitFor("message_dialog");
  player.Wait(0.5);
  player.Screenshot("lobby_locked_room");
  EXPECT_TRUE(player.SeesText("opens at level " + std::to_string(last->MinLevel())));
  EXPECT_FALSE(player.IsInRoom());
}

// Two fingers on a way into a room and on a locked card in one frame: the first takes the player
// to its room, and the locked card's refusal never comes up over it.
TEST_F(LobbyJourney, AnOpenCardAndALockedOneTappedInOneFrameOpenTheRoomOnly) {
  TapARoomAndALockedCardInOneFrame(false);
}

TEST_F(LobbyJourney, PlayAndALockedCardTappedInOneFrameOpenTheRoomOnly) {
  TapARoomAndALockedCardInOneFrame(true);
}

TEST_F(LobbyJourney, TheLockedButtonSaysWhenTheRoomOpens) {
  Boot();
  const Ref<IRoom> last = CarouselRooms().back();
  player.Tap("lobby_hud_view/Left");
  Settle();
  ASSERT_EQ(CentredId(), last->RoomId());
  EXPECT_TRUE(player.SeesText(last->DisplayName())) << "a locked room's card still names it";

  player.Tap("lobby_hud_view/Room/Locked");
  player.WaitFor("message_dialog");
  player.Wait(0.5);
  player.Screenshot("lobby_locked_button");
  EXPECT_TRUE(player.SeesText("opens at level " + std::to_string(last->MinLevel())));
  EXPECT_FALSE(player.IsInRoom());
}

// Within a run the lobby comes back on the room just left; a new run starts on the newest room
// that the player's level opens, which is the carousel's default.
TEST_F(LobbyJourney, LeavingARoomComesBackToItsCard) {
  Boot();
  const std::string first = player.CentredRoom();
  SwipeLeft();
  Settle();
  const std::string played = player.CentredRoom();
  ASSERT_NE(played, first);
  player.Tap("lobby_hud_view/Room/Play");
  player.WaitForRoom();
  // The backdrop waits out of sight, still running, rather than being switched off.
  const auto parked =
      Core::ObjectPoolFactory::GetObjectPool(NonDisablingObjectPool::kObjectPoolKey);
  const Ref<NonDisablingObjectPool> pool = As<NonDisablingObjectPool>(parked);
  ASSERT_TRUE(pool);
  EXPECT_EQ(parked->ObjectCount(LobbyBackgroundViewController::kViewPrefabName), 1);
  ASSERT_EQ(pool->Owner().ChildCount(), 1);
  const SceneObject& backdrop = pool->Owner().Child(0);
  EXPECT_TRUE(backdrop.IsActiveInHierarchy());
  EXPECT_GT(backdrop.Position().y, 1000);

  player.Tap("game_hud_root_view/Top/Home");
  player.WaitForLobby();
  Settle();
  EXPECT_EQ(player.CentredRoom(), played);
  player.Screenshot("lobby_back_from_room");
  EXPECT_LT(std::abs(Lobby()->GetLobbyBackgroundViewController()->View()->Owner().Position().y),
            100)
      << "the backdrop is brought back down";
  EXPECT_EQ(Backdrop(), BackdropOf(Lobby()->Room()));
}

// The first locked room of the carousel, paged to backwards, opens at the next level up.
TEST_F(LobbyJourney, LevellingUpUnlocksTheRoomAndOffersIt) {
  Boot();
  const Rooms rooms = CarouselRooms();
  const int level = Core::UserInfo::Instance()->Level();
  const auto locked =
      std::ranges::find_if(rooms, [&](const auto& r) { return r->MinLevel() > level; });
  ASSERT_NE(locked, rooms.end());
  const Ref<IRoom> opening = *locked;
  for (auto page = locked; page != rooms.end(); ++page) player.Tap("lobby_hud_view/Left");
  Settle();
  ASSERT_EQ(CentredId(), opening->RoomId());
  EXPECT_EQ(player.CentredRoom(), Locked(opening));

  const int64_t experience =
      Core::LevelScheduleManager::Instance()->GetExperienceForLevel(opening->MinLevel());
  Core::UserInfo::Instance()->SetExperience(experience);
  player.WaitFor("level_up_dialog");
  player.Wait(0.5);
  EXPECT_EQ(player.Read("level_up_dialog/Room/Name"), opening->DisplayName());
  player.Tap("level_up_dialog/Close");
  player.WaitUntilGone("level_up_dialog");

  EXPECT_EQ(CentredId(), opening->RoomId());
  EXPECT_EQ(player.CentredRoom(), opening->DisplayName());
  EXPECT_TRUE(player.CanTap("lobby_hud_view/Room/Play"));
  const auto cards = Lobby()->GetLobbyRoomController()->LobbyRooms();
  const auto card = std::ranges::find_if(
      cards, [&](const auto& r) { return r->Room()->RoomId() == opening->RoomId(); });
  ASSERT_NE(card, cards.end());
  EXPECT_FALSE((*card)->LockInstance()->IsActiveSelf()) << "the card's lock went at once";
}

// Two fingers on the level-up's way in, and on it and its close, take the player into the new
// room once, and bring up nothing over it.
TEST_F(LobbyJourney, TheLevelUpsWayInPressedByTwoFingersOpensTheRoomOnce) {
  Boot();
  const int level = Core::UserInfo::Instance()->Level();
  const Rooms rooms = CarouselRooms();
  const auto locked =
      std::ranges::find_if(rooms, [&](const auto& r) { return r->MinLevel() > level; });
  ASSERT_NE(locked, rooms.end());
  const Ref<IRoom> opening = *locked;
  Core::UserInfo::Instance()->SetExperience(
      Core::LevelScheduleManager::Instance()->GetExperienceForLevel(opening->MinLevel()));
  player.WaitFor("level_up_dialog");
  player.Wait(0.5);
  player.ClickInOneFrame({"level_up_dialog/Go", "level_up_dialog/Go", "level_up_dialog/Close"});
  player.WaitForRoom();
  player.Wait(1);
  EXPECT_EQ(ApplicationController::Instance()->GetCurrentRoomId(), opening->RoomId());
  EXPECT_TRUE(player.SeesNo("message_dialog"));
  EXPECT_TRUE(player.SeesNo("level_up_dialog"));
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitForLobby();
  player.Wait(1);
  EXPECT_FALSE(player.IsInRoom()) << "no second way in waits behind the first";
  EXPECT_TRUE(player.SeesNo("message_dialog"));
}

TEST_F(LobbyJourney, ARoomWhoseTimeEndsLeavesTheCarousel) {
  // The last room of the first world in the data, whichever it is.
  int ending = 0;
  for (auto& room : server.GameModel<RoomListMessage>("RoomList").values) {
    if (room->worldId == kFirstWorld) ending = room->roomId;
  }
  for (auto& room : server.GameModel<RoomListMessage>("RoomList").values) {
    if (room->roomId == ending) room->releaseEndDate = Core::TimeUtils::Now() + 20;
  }
  Boot();
  const int rooms = static_cast<int>(CarouselRooms().size());
  EXPECT_EQ(Lobby()->NumberOfRooms(), rooms);
  player.Wait(25);
  EXPECT_EQ(Lobby()->NumberOfRooms(), rooms - 1);
  for (int page = 0; page < rooms; ++page) {
    EXPECT_NE(CentredId(), ending);
    player.Tap("lobby_hud_view/Right");
  }
}

TEST_F(LobbyJourney, MusicSwitchedOffStaysOffAfterARestart) {
  Boot();
  player.Tap("lobby_hud_view/Settings");
  player.WaitFor("settings_dialog");
  player.Tap("settings_dialog/Music/Switch");
  player.Tap("settings_dialog/Close");
  player.WaitUntilGone("settings_dialog");
  EXPECT_EQ(Core::AudioController::Instance()->MasterVolumeMusic(), 0);

  Restart();
  EXPECT_FALSE(Core::UserInfo::Instance()->MusicSoundEnabled());
  EXPECT_EQ(Core::AudioController::Instance()->MasterVolumeMusic(), 0);
}

TEST_F(LobbyJourney, TheArrowPointsAtPlayAfterTheFirstTutorialUntilACardHasBeenPlayed) {
  offerFirstTutorial = true;  // a new player, who has neither played nor declined it
  Boot();
  EXPECT_TRUE(player.SeesNo("lobby_hud_view/Room/TutorialArrow"));
  player.DeclineTheTutorial();  // done with it, as after playing it through
  player.Wait(0.3);
  EXPECT_TRUE(player.Sees("lobby_hud_view/Room/TutorialArrow"));
  // It says what it points at, and stands right beside Play.
  player.Screenshot("lobby_tutorial_arrow");
  EXPECT_EQ(player.Read("lobby_hud_view/Room/TutorialArrow/Label"), "Tap Play!");
  const auto arrow = Sight::OwnArea(*player.Find("lobby_hud_view/Room/TutorialArrow"));
  const auto play = Sight::OwnArea(*player.Find("lobby_hud_view/Room/Play"));
  ASSERT_TRUE(arrow && play);
  EXPECT_FALSE(arrow->Overlaps(*play));
  EXPECT_LT(arrow->x - play->XMax(), 40.f);
  EXPECT_GT(arrow->YMax(), play->y);
  EXPECT_LT(arrow->y, play->YMax());

  Bingo::BingoUserAchievements::Instance()->AddToCardsPlayed(1);
  const int first = CentredId();
  SwipeLeft();
  Settle();
  SwipeRight();
  Settle();
  EXPECT_EQ(CentredId(), first);
  EXPECT_TRUE(player.SeesNo("lobby_hud_view/Room/TutorialArrow"));
}

}  // namespace
}  // namespace Tarnix::Game

namespace Tarnix::Game {
namespace {

using namespace Testing;

/// The lobby at other shapes of screen.
class LobbyScreensJourney : public JourneyTest, public ::testing::WithParamInterface<Vector2Int> {
 protected:
  LobbyScreensJourney() : JourneyTest(DrawnJourneyOptions(GetParam())) {}

  Rect Screen() const {
    return {0, 0, static_cast<float>(GetParam().x), static_cast<float>(GetParam().y)};
  }

  /// Where a label's text stands on the screen: its own width, centred in its label, and the
  /// label's scale from its own units. Also that it is read whole, on one line, at 18 px at least.
  struct ShownText {
    Rect label;
    float scale = 1, left = 0, width = 0;
    float Right() const { return left + width; }
  };
  std::optional<ShownText> TextOnTheScreen(std::string_view path) const {
    const Ref<SceneObject> object = player.Find(path);
    const Ref<SdfText> text = object ? object->GetComponent<SdfText>() : nullptr;
    const auto label = object ? Sight::OwnArea(*object) : std::nullopt;
    if (!text || !label) {
      ADD_FAILURE() << "no text shown at " << path;
      return std::nullopt;
    }
    const TextLayout& laid = text->GetLayout();
    EXPECT_GE(laid.fontSize, 18.f) << path << ": nothing under 18 px";
    EXPECT_TRUE(laid.fits && laid.lineCount == 1) << path << ": on one line, whole";
    ShownText shown{.label = *label, .scale = label->width / object->GetRectTransform()->Size().x};
    shown.width = laid.size.x * shown.scale;
    shown.left = label->x + (label->width - shown.width) / 2;
    return shown;
  }

  /// The room cards that the screen shows, by their template's name, with where they stand. The
  /// first world's rooms of the data, which the carousel shows, so that a new one counts too.
  std::vector<std::pair<std::string, Rect>> CardsOnTheScreen() const {
    std::vector<std::pair<std::string, Rect>> cards;
    for (const Ref<IRoom>& shown : RoomList::Instance()->GetRoomsInWorld(1)) {
      const std::string room = shown->LobbyPrefabName();
      for (const auto& card : Sight::Named(room)) {
        const auto area = Sight::OwnArea(*card);
        if (area && area->Overlaps(Screen())) cards.emplace_back(room, *area);
      }
    }
    return cards;
  }
};

// The arrows that page the carousel stand in the gaps beside the middle card, on none of the cards.
TEST_P(LobbyScreensJourney, TheCarouselsArrowsSitBetweenTheRoomCards) {
  Boot();
  player.Wait(1);
  player.Screenshot(Format("lobby_arrows_{0}x{1}", GetParam().x, GetParam().y));
  for (const char* arrow : {"lobby_hud_view/Left/Button", "lobby_hud_view/Right/Button"}) {
    const auto found = Sight::Named(arrow);
    ASSERT_FALSE(found.empty()) << arrow;
    const auto area = Sight::OwnArea(*found.front());
    ASSERT_TRUE(area) << arrow;
    EXPECT_GE(area->x, 0.f) << arrow;
    EXPECT_LE(area->XMax(), Screen().width) << arrow;
    const auto cards = CardsOnTheScreen();
    for (const auto& [room, card] : cards)
      EXPECT_FALSE(area->Overlaps(card)) << arrow << " sits on " << room;
    EXPECT_GE(cards.size(), 3u) << "the middle card and one either side";
  }
}

// The boosts, the goals and the friends, in their row under the top bar, stand apart from the room
// cards below them, the side cards of a screen only as tall as the design included.
TEST_P(LobbyScreensJourney, TheShortcutsUnderTheTopBarStandApartFromTheRoomCards) {
  Boot();
  player.Wait(1);
  player.Screenshot(Format("lobby_shortcuts_{0}x{1}", GetParam().x, GetParam().y));
  constexpr float kAir = 4;
  const auto cards = CardsOnTheScreen();
  EXPECT_GE(cards.size(), 3u) << "the middle card and one either side";
  for (const char* shortcut : {"PowerUpStore", "Goals", "Friends"}) {
    const auto found = Sight::Named(Format("lobby_hud_view/{0}", shortcut));
    ASSERT_FALSE(found.empty()) << shortcut;
    const auto area = Sight::OwnArea(*found.front());
    ASSERT_TRUE(area) << shortcut;
    const Rect withAir{area->x - kAir, area->y - kAir, area->width + 2 * kAir,
                       area->height + 2 * kAir};
    for (const auto& [room, card] : cards)
      EXPECT_FALSE(withAir.Overlaps(card)) << shortcut << " touches " << room;
  }
}

// Seen in a window: the goals' badge of goals met ran into the friends' picture beside it. Each
// shortcut, its picture and its badge, stands clear of the next, with the badges lit as they are
// when there is news.
TEST_P(LobbyScreensJourney, TheShortcutsUnderTheTopBarStandApartFromEachOther) {
  Boot();
  player.Wait(1);
  for (const char* shortcut : {"lobby_hud_view/Goals", "lobby_hud_view/Friends"})
    player.Find(shortcut)->FindChild("Badge")->SetActive(true);
  player.Wait(0.1);
  player.Screenshot(Format("lobby_shortcuts_badges_{0}x{1}", GetParam().x, GetParam().y));
  const Sight sight;
  const char* shortcuts[] = {"PowerUpStore", "Goals", "Friends"};
  for (size_t index = 1; index < std::size(shortcuts); ++index) {
    const auto left =
        sight.SeenArea(*player.Find(Format("lobby_hud_view/{0}", shortcuts[index - 1])));
    const auto right = sight.SeenArea(*player.Find(Format("lobby_hud_view/{0}", shortcuts[index])));
    ASSERT_TRUE(left && right) << shortcuts[index];
    EXPECT_LT(left->XMax(), right->x) << shortcuts[index - 1] << " runs into " << shortcuts[index];
  }
}

// The carousel shows its middle card and one either side whole, and no card cut at the screen's
// edges, whose name would read as a stub: on a screen wider than the design the cards spread out.
TEST_P(LobbyScreensJourney, NoRoomCardStandsCutAtTheScreensEdge) {
  Boot();
  player.Wait(1);
  player.Screenshot(Format("lobby_carousel_{0}x{1}", GetParam().x, GetParam().y));
  const auto cards = CardsOnTheScreen();
  for (const auto& [room, card] : cards) {
    EXPECT_GE(card.x, 0.f) << room << " runs off the left edge";
    EXPECT_LE(card.XMax(), Screen().width) << room << " runs off the right edge";
  }
  EXPECT_GE(cards.size(), 3u) << "the middle card and one either side";
}

// A limited-time room that is still locked shows its name on a plate and its time left below it,
// the one clear of the other, at every shape of screen.
TEST_P(LobbyScreensJourney, ALockedRoomsTimeLeftSitsClearOfItsName) {
  Boot();
  player.Wait(1);
  player.FindRoom("Opens at level 2");  // the festival, for a limited time
  player.Wait(1);
  player.Screenshot(Format("lobby_locked_time_left_{0}x{1}", GetParam().x, GetParam().y));
  const auto countdown =
      Sight::Named("lobby_hud_view/Room/LimitedTimeLobbyContainer/limited_time_view");
  ASSERT_FALSE(countdown.empty()) << player.DescribeScreen();
  const auto pill = Sight::OwnArea(*countdown.front());
  ASSERT_TRUE(pill);
  int plates = 0;
  for (const Ref<IRoom>& shown : RoomList::Instance()->GetRoomsInWorld(1)) {
    for (const auto& plate : Sight::Named(shown->LobbyPrefabName() + "/Plate")) {
      const auto area = Sight::OwnArea(*plate);
      const float middle = pill->x + pill->width / 2;
      if (!area || area->x > middle || area->XMax() < middle) continue;  // the middle card's
      ++plates;
      EXPECT_FALSE(area->Overlaps(*pill)) << shown->LobbyPrefabName() << "'s name meets its time";
    }
  }
  EXPECT_GE(plates, 1) << "the locked room's name plate";
}

// The top bar shows every balance the player holds, keys too, each apart from the others and from
// the level and the buttons, and a tap on the keys opens their store.
TEST_P(LobbyScreensJourney, TheTopBarShowsTheKeysBesideTheOtherBalances) {
  SetStoredBalance(Currencies::Keys, 3);
  SetStoredLevel(12);  // with the looks' avatar in the bar, on the tournaments' world
  BootOnTheWorldMap();
  player.OpenTheTournamentWorld();
  player.Wait(1);
  player.Screenshot(Format("lobby_top_bar_{0}x{1}", GetParam().x, GetParam().y));
  EXPECT_EQ(player.Read("lobby_hud_view/Top/Keys/Amount"), "3");
  std::vector<std::pair<std::string, Rect>> areas;
  for (const char* part :
       {"Level/Label", "Coins", "Gems", "Tickets", "Keys", "Looks", "Settings"}) {
    const auto found = Sight::Named(Format("lobby_hud_view/Top/{0}", part));
    ASSERT_FALSE(found.empty()) << part;
    const auto area = Sight::OwnArea(*found.front());
    ASSERT_TRUE(area) << part;
    EXPECT_GE(area->x, 0.f) << part;
    EXPECT_LE(area->XMax(), static_cast<float>(GetParam().x)) << part;
    areas.emplace_back(part, *area);
  }
  for (size_t i = 0; i < areas.size(); ++i)
    for (size_t j = i + 1; j < areas.size(); ++j)
      EXPECT_FALSE(areas[i].second.Overlaps(areas[j].second))
          << areas[i].first << " overlaps " << areas[j].first;
  player.Tap("lobby_hud_view/Top/Keys");
  player.WaitFor("keys_store_dialog");
  player.Wait(1);
  player.Screenshot(Format("lobby_keys_store_{0}x{1}", GetParam().x, GetParam().y));
}

// Play reads as the frame draws it, white on green: nothing that the frame draws after it lies
// over it, such as the shade along the screen's foot, which on a 16:9 screen reaches up over its
// lower half and greyed its letters.
TEST_P(LobbyScreensJourney, NothingIsDrawnOverPlay) {
  Boot();
  constexpr char kPlay[] = "lobby_hud_view/Room/Play";
  player.WaitFor(kPlay, 8);
  player.Wait(0.5);
  const Ref<SceneObject> play = player.Find(kPlay);
  const Ref<SceneObject> hud = player.Find("lobby_hud_view");
  ASSERT_TRUE(play && hud);
  const auto area = Sight::OwnArea(*play);
  ASSERT_TRUE(area);
  // The frame in the order it is drawn: what comes after Play and all that it holds.
  bool after = false;
  const auto walk = [&](const auto& self, const Ref<SceneObject>& object) -> void {
    if (!object->IsActiveInHierarchy()) return;
    if (object == play) {
      after = true;
      return;
    }
    if (after) {
      const Ref<Graphic> drawn = object->GetComponent<Graphic>();
      const auto covers = Sight::OwnArea(*object);
      if (drawn && drawn->IsEnabled() && drawn->GetColor().a > 0.02f && covers &&
          covers->Overlaps(*area)) {
        ADD_FAILURE() << object->Name() << " is drawn over Play";
      }
    }
    for (const Ref<SceneObject>& child : object->CopyOfChildren()) self(self, child);
  };
  walk(walk, hud);
  EXPECT_TRUE(after);
}

// The tag that points a new player at Play stands beside it, clear of the bottom bar's buttons,
// the video's pill among them, which a player meets from the first level on, and the tab that
// stands out of the pill's corner while the pill is open: with a little air between.
TEST_P(LobbyScreensJourney, TheTagBesidePlayKeepsClearOfTheBottomBar) {
  offerFirstTutorial = true;
  offerVideos = true;
  Boot();
  player.DeclineTheTutorial();
  player.WaitFor("lobby_hud_view/Bottom/WatchToEarn/Pill", 8);
  player.WaitFor("lobby_hud_view/Room/TutorialArrow");
  player.Wait(1);
  player.Screenshot(Format("lobby_tutorial_arrow_{0}x{1}", GetParam().x, GetParam().y));
  const auto arrow = Sight::OwnArea(*player.Find("lobby_hud_view/Room/TutorialArrow"));
  const auto play = Sight::OwnArea(*player.Find("lobby_hud_view/Room/Play"));
  ASSERT_TRUE(arrow && play);
  EXPECT_FALSE(arrow->Overlaps(*play));
  EXPECT_LT(arrow->x - play->XMax(), 40.f);
  EXPECT_LT(arrow->y, play->YMax());
  EXPECT_GT(arrow->YMax(), play->y);
  constexpr float kAir = 2;
  const Rect withAir{arrow->x - kAir, arrow->y - kAir, arrow->width + 2 * kAir,
                     arrow->height + 2 * kAir};
  for (const char* part : {"Bottom/WatchToEarn/Pill", "Bottom/Collection", "Bottom/Games",
                           "Bottom/FreeTickets", "Bottom/Help"}) {
    const auto found = Sight::Named(Format("lobby_hud_view/{0}", part));
    ASSERT_FALSE(found.empty()) << part;
    const auto area = Sight::OwnArea(*found.front());
    ASSERT_TRUE(area) << part;
    EXPECT_FALSE(withAir.Overlaps(*area)) << "the tag touches " << part;
  }
  // The pill stands open on a window at least 1.5 times as wide as it is tall.
  if (player.Sees("lobby_hud_view/Bottom/WatchToEarn/Pill/Fold")) {
    const auto tab = Sight::OwnArea(*player.Find("lobby_hud_view/Bottom/WatchToEarn/Pill/Fold"));
    ASSERT_TRUE(tab);
    EXPECT_FALSE(withAir.Overlaps(*tab)) << "the tag touches the video's tab";
  } else {
    EXPECT_LT(static_cast<float>(GetParam().x) / GetParam().y, 1.5f) << "the pill stands open";
  }
}

// The video's pill is the ad tray's part that folds: folded on a window narrower than 1.5 to 1,
// where a tap opens it rather than the video's offer; open, its tab folds it, and a tap on the
// open pill offers the video.
TEST_P(LobbyScreensJourney, TheVideosPillFoldsOnANarrowWindowAndATapOpensIt) {
  offerVideos = true;
  Boot();
  constexpr char kPill[] = "lobby_hud_view/Bottom/WatchToEarn/Pill";
  constexpr char kOffer[] = "watch_to_earn_dialog";
  player.WaitFor(kPill, 8);
  player.Wait(0.5);
  const float wide = static_cast<float>(GetParam().x) / GetParam().y;
  const auto width = [&] { return Sight::OwnArea(*player.Find(kPill))->width; };
  const float open = width();
  // Folded, as the lobby first shows it or as its tab leaves it, the clapper sits in the middle
  // of its round button.
  const auto centred = [&](std::string_view when) {
    const auto pill = Sight::OwnArea(*player.Find(kPill));
    const auto icon = Sight::OwnArea(*player.Find("lobby_hud_view/Bottom/WatchToEarn/Pill/Icon"));
    ASSERT_TRUE(pill && icon);
    EXPECT_NEAR(icon->Center().x, pill->Center().x, 0.5f) << when;
  };
  if (wide < 1.5f) {
    centred("as the lobby shows it");
    player.Screenshot(Format("lobby_ad_tray_folded_{0}x{1}", GetParam().x, GetParam().y));
    player.Tap(kPill);
    player.Wait(0.5);
    EXPECT_FALSE(player.Sees(kOffer)) << "a tap on the folded pill opens the tray";
    EXPECT_GT(width(), open * 1.8f) << "it opens to show what a video pays";
  }
  const float whole = width();
  player.Tap("lobby_hud_view/Bottom/WatchToEarn/Pill/Fold");
  player.Wait(0.5);
  EXPECT_LT(width(), whole * 0.6f) << "its tab folds it";
  centred("folded by its tab");
  EXPECT_FALSE(player.Sees(kOffer));
  player.Tap(kPill);
  player.Wait(0.5);
  EXPECT_FALSE(player.Sees(kOffer));
  player.Tap(kPill);
  player.WaitFor(kOffer, 3);
}

// Once collections have levels, the bar's Collection entry names the level beside the room's count,
// and the longest such count, of a card whole, stands inside its pill with room to spare.
TEST_P(LobbyScreensJourney, TheCollectionsCountWithItsLevelFitsItsPill) {
  SetStoredLevel(6);
  Boot();
  player.CloseCollectionLevelsIntro();
  player.FindRoom("Sunny Harbour");  // a room centred since the levels opened
  constexpr char kProgress[] = "lobby_hud_view/Bottom/Collection/Progress";
  player.WaitFor(kProgress);
  EXPECT_EQ(player.Read(kProgress), "Bronze 0/24");
  const Ref<SdfText> text = player.Find(kProgress)->GetComponent<SdfText>();
  ASSERT_TRUE(text);
  text->SetText("Bronze 24/24");
  player.Wait(0.2);
  player.Screenshot(Format("lobby_collection_level_{0}x{1}", GetParam().x, GetParam().y));
  const auto pill = Sight::OwnArea(*player.Find("lobby_hud_view/Bottom/Collection"));
  const auto icon = Sight::OwnArea(*player.Find("lobby_hud_view/Bottom/Collection/Icon"));
  const auto shown = TextOnTheScreen(kProgress);
  ASSERT_TRUE(pill && icon && shown);
  EXPECT_LE(shown->width, shown->label.width + 0.5f)
      << "within its label: " << shown->width << " of " << shown->label.width;
  EXPECT_GE(pill->XMax() - shown->Right(), 10 * shown->scale) << "clear of the pill's right edge";
  EXPECT_GE(shown->left - icon->XMax(), 0.f) << "clear of the trophy";
}

// Open, the video's pill says what a video pays between its clapper and the prize's coin, over
// neither, at the size that keeps it readable on a smaller screen.
TEST_P(LobbyScreensJourney, TheVideosAmountStandsClearOfItsPicturesInTheOpenPill) {
  offerVideos = true;
  Boot();
  constexpr char kPill[] = "lobby_hud_view/Bottom/WatchToEarn/Pill";
  constexpr char kAmount[] = "lobby_hud_view/Bottom/WatchToEarn/Pill/Amount";
  player.WaitFor(kPill, 8);
  player.Wait(0.5);
  if (static_cast<float>(GetParam().x) / GetParam().y < 1.5f) {
    player.Tap(kPill);
    player.Wait(0.5);
  }
  player.WaitFor(kAmount);
  player.Screenshot(Format("lobby_ad_tray_open_{0}x{1}", GetParam().x, GetParam().y));
  const auto icon = Sight::OwnArea(*player.Find("lobby_hud_view/Bottom/WatchToEarn/Pill/Icon"));
  const auto prize = Sight::OwnArea(*player.Find("lobby_hud_view/Bottom/WatchToEarn/Pill/Prize"));
  const auto shown = TextOnTheScreen(kAmount);
  ASSERT_TRUE(icon && prize && shown);
  EXPECT_GE(shown->left - icon->XMax(), -0.5f) << "clear of the clapper";
  EXPECT_GE(prize->x - shown->Right(), -0.5f) << "clear of the coin";
}

INSTANTIATE_TEST_SUITE_P(Sizes, LobbyScreensJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768),
                                           Vector2Int(1600, 720)));

}  // namespace
}  // namespace Tarnix::Game
