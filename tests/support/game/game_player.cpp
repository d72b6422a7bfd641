#include "tests/support/game/game_player.h"

#include <cctype>

#include "base/format.h"
#include "base/strings.h"
#include "engine/animation/animator.h"
#include "engine/graphics/sprite.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "features/economy/currency/currency_inventory_label.h"
#include "game/bingo/tutorials/tutorial_bingo_room.h"
#include "game/shell/lobby/carousel/bezier_scroll_view.h"
#include "game/shell/navigation/application_controller.h"
#include "game_data/rooms/room_list.h"
#include "tests/support/client/tracking_recorder.h"
#include "tests/support/engine/sight.h"

namespace Tarnix::Testing {
namespace {

using Game::ApplicationController;

constexpr char kConnectionErrorDialog[] = "connection_error_dialog";
constexpr char kCentredRoomName[] = "lobby_hud_view/Room/Name";
constexpr char kNextRoom[] = "lobby_hud_view/Right";
constexpr char kCollectionLevelsIntro[] = "collection_levels_intro_dialog";

// By name, since looking at the whole screen in every frame of a wait is slow.
bool IsCovered() {
  return SceneObject::Find("/FirstLoadScreen/Title") ||
         SceneObject::Find("/MainCanvas/full_screen_world_loading_view") ||
         SceneObject::Find("/MainCanvas/full_screen_room_loading_view");
}

bool IsShowing(std::string_view state) {
  const auto application = As<ApplicationController>(ApplicationController::Instance());
  return application && application->GetAnimator().CurrentStateInfo().IsName(state) && !IsCovered();
}

/// The tutorial's practice round has a room of its own, which plays over the lobby's state.
bool InThePracticeRoom() {
  const auto application = As<ApplicationController>(ApplicationController::Instance());
  return application &&
         As<Game::Bingo::TutorialBingoRoomController>(application->GetBingoRoomController());
}

}  // namespace

bool GamePlayer::IsInLobby() const {
  return IsShowing("Lobby") && !InThePracticeRoom();
}

bool GamePlayer::IsInThePracticeRound() const {
  return IsShowing("Lobby") && InThePracticeRoom();
}

bool GamePlayer::HasThePracticeRoom() const {
  return InThePracticeRoom();
}

bool GamePlayer::IsInRoom() const {
  return IsShowing("BingoRoom");
}

void GamePlayer::WaitForLobby() {
  WaitUntil("the lobby", [&] { return IsInLobby(); });
}

bool GamePlayer::IsOnTheWorldMap() const {
  return IsShowing("WorldMap");
}

void GamePlayer::WaitForTheWorldMap(double seconds) {
  WaitUntil("the world map", [&] { return IsOnTheWorldMap(); }, seconds);
}

void GamePlayer::WaitForRoom() {
  WaitUntil("the room", [&] { return IsInRoom(); });
}

std::string GamePlayer::CentredRoom() {
  return Read(kCentredRoomName);
}

void GamePlayer::FindRoom(std::string_view room) {
  // The lobby holds no more cards than the game has rooms, so a lobby that goes round on a missing
  // room still ends, however many rooms the content adds.
  const size_t mostRooms = Game::RoomList::Instance()->ActiveRooms().size();
  std::vector<std::string> passed;
  for (std::string centred = CentredRoom(); centred != room; centred = CentredRoom()) {
    passed.push_back(centred);
    if (passed.size() > mostRooms) {
      throw PlayerError(Format("The lobby has no room \"{0}\"; it showed {1}.\nOn the screen:\n{2}",
                               room, Join(passed, ", "), DescribeScreen()));
    }
    Tap(kNextRoom);
    // The name changes as the next card takes the middle, unless two locked rooms read alike.
    for (int look = 0; look < 10 && Read(kCentredRoomName) == centred; ++look) Wait(0.05);
  }
  // The name has changed while the card is still on its way: a screenshot taken now would show
  // the card before it in the middle, under this room's name.
  if (passed.empty()) return;
  WaitUntil("the carousel to stand still", [] {
    const auto carousel = Scenes::FindComponent<Game::BezierScrollView>();
    return !carousel || carousel->InternalState() == Game::ScrollState::Idle;
  });
}

void GamePlayer::EnterRoom(std::string_view room) {
  FindRoom(room);
  Tap("lobby_hud_view/Room/Play");
  WaitForRoom();
}

void GamePlayer::OpenFromTheGamesMenu(std::string_view game) {
  Tap("lobby_hud_view/Bottom/Games");
  Tap(Format("lobby_hud_view/Bottom/Games/Menu/{0}", game));
}

void GamePlayer::WatchTheVideo() {
  WaitFor("house_ad/Countdown", 8);
  // A rewarded video offers its close only once it has paid.
  WaitFor("house_ad/Close", 15);
  Tap("house_ad/Close");
  WaitUntilGone("house_ad", 3);
  Wait(0.3);
}

void GamePlayer::CloseCollectionLevelsIntro() {
  WaitFor(kCollectionLevelsIntro);
  Tap(Format("{0}/Ok", kCollectionLevelsIntro));
  WaitUntilGone(kCollectionLevelsIntro);
}

void GamePlayer::DeclineTheTutorial() {
  WaitFor("message_two_actions_dialog/Buttons/Negative");
  Tap("message_two_actions_dialog/Buttons/Negative");
  WaitUntilGone("message_two_actions_dialog");
}

void GamePlayer::AcceptTheTutorial() {
  WaitFor("message_two_actions_dialog/Buttons/Positive");
  Tap("message_two_actions_dialog/Buttons/Positive");
  WaitUntilGone("message_two_actions_dialog");
}

int64_t GamePlayer::Counter(NamedCurrency currency) const {
  // A counter is an icon beside its amount; other icons with amounts, such as the lobby's free
  // tickets, are offers.
  const Sight sight;
  Ref<SceneObject> amount;
  for (const auto& counter : Scenes::FindComponents<Currency::CurrencyInventoryLabel>()) {
    const Ref<SceneObject> icon = counter->Owner().FindChild("Icon");
    const Ref<Image> image = icon ? icon->GetComponent<Image>() : nullptr;
    if (!image || !image->GetSprite() || image->GetSprite()->Name() != currency.icon) continue;
    const Ref<SceneObject> shown = counter->Owner().FindChild("Amount");
    if (shown && sight.SeenArea(*shown)) amount = shown;
  }
  const std::vector<std::string> texts =
      amount ? sight.Texts(amount.Get()) : std::vector<std::string>{};
  const std::string shown = texts.empty() ? "" : texts.front();
  std::string digits;
  for (const char c : shown) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits += c;
    } else if (c != ',') {
      break;
    }
  }
  if (digits.empty()) {
    throw PlayerError(Format("No {0} counter shows an amount (\"{1}\").\nOn the screen:\n{2}",
                             currency.name, shown, DescribeScreen()));
  }
  return std::stoll(digits);
}

GamePlayer::TwinPress GamePlayer::PressWithTwoFingers(std::string_view button) {
  const std::vector<TrackedRow> rows = PurchaseRowsSentBy([&] {
    ClickInOneFrame({button, button});
    Wait(1);
  });
  return {FindAll("currency_store_dialog").size(), FailedBuyClicks(rows)};
}

void GamePlayer::CloseTheStore() {
  Tap("currency_store_dialog/Panel/Close");
  WaitUntilGone("currency_store_dialog", 5);
  Wait(0.5);
}

void GamePlayer::ExpectOneStoreThenBackTo(const TwinPress& press, std::string_view under) {
  EXPECT_EQ(press.stores, 1u);
  EXPECT_EQ(press.failedPurchases, 0u);
  CloseTheStore();
  EXPECT_TRUE(SeesNo("currency_store_dialog"));
  EXPECT_TRUE(Sees(under));
}

bool GamePlayer::SeesConnectionError() const {
  return Sees(kConnectionErrorDialog);
}

void GamePlayer::WaitForConnectionError() {
  WaitFor(kConnectionErrorDialog);
}

void GamePlayer::Retry() {
  Tap("connection_error_dialog/Retry");
  WaitForLobby();
}

}  // namespace Tarnix::Testing
