#include "bench/game_session.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/launch_options.h"
#include "base/format.h"
#include "client/api/tarn_api.h"
#include "engine/animation/animator.h"
#include "engine/input/input.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "game/shell/navigation/application_controller.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/live_ops/tutorial_progress.gen.h"
#include "server/core.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Bench {
namespace {

using Game::ApplicationController;

constexpr int kCards = 4;

struct SharedSession {
  std::unique_ptr<GameSession> session;
  DisplayMode display = DisplayMode::None;
};

SharedSession& Shared() {
  static SharedSession shared;
  return shared;
}
constexpr int kTiles = 25;

std::string RoomState() {
  const auto room = As<Behaviour>(ApplicationController::Instance()->GetBingoRoomController());
  return room ? std::string(room->GetComponent<Animator>()->CurrentStatePath()) : "";
}

/// The numbers on the balls of the train.
std::vector<int> CalledNumbers() {
  std::vector<int> numbers;
  const Ref<SceneObject> balls = SceneObject::Find("game_hud_root_view/Left/Train/Balls");
  if (!balls) return numbers;
  for (SceneObject* ball : balls->Children()) {
    const std::string name = ball->Name();
    const size_t cut = name.rfind('_');
    if (cut != std::string::npos) numbers.push_back(std::atoi(name.c_str() + cut + 1));
  }
  return numbers;
}

/// Closes one dialog that stands over the lobby or the room, as a new player meets them: the
/// offer of the tutorial, notices, and the news of tournaments and events. True when it did.
bool CloseADialog(Testing::GamePlayer& player) {
  // The room's dialogs stand in a container of their own.
  for (const char* answer :
       {"message_two_actions_dialog/Buttons/Negative", "game_type_intro_dialog/Panel/Body/Ok"}) {
    if (player.CanTap(answer)) {
      player.Tap(answer);
      return true;
    }
  }
  const Ref<SceneObject> dialogs = SceneObject::Find("safe_area_dialog_container");
  if (!dialogs) return false;
  for (SceneObject* dialog : dialogs->Children()) {
    for (const char* close : {"/Close", "/Panel/Close"}) {
      const std::string path = std::string(dialog->Name()) + close;
      if (player.CanTap(path)) {
        player.Tap(path);
        return true;
      }
    }
  }
  return false;
}

}  // namespace

GameSession::GameSession(DisplayMode display) {
  EngineOptions options = Testing::TestEngineOptions();
  options.display = display;
  _engine.emplace(std::move(options));
  _server.emplace();
  // The daily bonus was just claimed, so that its dialog stays away.
  _server->WithPlayer(
      [](Server::Call& call) { call.Edit(Server::kUserInfo).prevSpecialBonusTime = call.Now(); });
  // And the offer of the first-time tutorial was declined, so that it doesn't stand in the room.
  const int tutorialId = _server->GameModel<AppConstantsMessage>("AppConstants").ftueTutorialId;
  _server->EditStored<UserTutorialProgressDictionaryMessage>(
      "TutorialProgress", [&](UserTutorialProgressDictionaryMessage& progress) {
        Ref<UserTutorialProgressMessage>& record = progress.data[tutorialId];
        record = New<UserTutorialProgressMessage>();
        record->tutorialId = tutorialId;
        record->SetState(Tutorials::TutorialProgressState::Skipped);
      });
}

GameSession& GameSession::Shared(DisplayMode display) {
  SharedSession& shared = Bench::Shared();
  if (!shared.session || shared.display != display) {
    shared.session.reset();
    shared.session = std::make_unique<GameSession>(display);
    shared.display = display;
    shared.session->Boot();
  }
  return *shared.session;
}

void GameSession::EndShared() {
  Bench::Shared().session.reset();
}

GameSession::~GameSession() {
  _engine.reset();
}

void GameSession::Boot() {
  Scenes::Load(LaunchOptions::Current().scene);
  player.WaitForLobby();
  player.WaitUntil(
      "the server's answer",
      [] { return !Core::TarnAPILocator::GetAPI()->IsBlockingCallInProgress(); }, 130);
  // Every feature is on, so a new player meets their news first.
  player.WaitUntil(
      "the lobby without dialogs",
      [this] {
        if (CloseADialog(player)) player.Wait(1);
        return player.CanTap("Play");
      },
      120);
  // The server's news may come a moment after the lobby takes a tap, and a lobby beneath a dialog
  // is a frozen picture of itself: it stands still only once a few seconds have passed without one.
  for (int quiet = 0; quiet < 3;) {
    player.Wait(1);
    quiet = CloseADialog(player) ? 0 : quiet + 1;
  }
}

void GameSession::StartFourCardRound() {
  Release();
  // The rest of a round that is still going, its banner and its rewards; from the lobby, the
  // room, and the news that the room shows first.
  player.WaitUntil(
      "the card picker",
      [this] {
        if (player.CanTap("Buttons/Continue")) player.Tap("Buttons/Continue");
        if (player.CanTap("Buttons/Skip")) player.Tap("Buttons/Skip");
        if (CloseADialog(player)) return false;
        if (player.IsInLobby() && player.CanTap("Play")) player.Tap("Play");
        return player.CanTap("card_picker_view_2/Button_2");
      },
      600);
  player.Tap("card_picker_view_2/Button_2");
  player.WaitUntil("the race", [] { return RoomState() == "Base Layer.Race"; }, 60);
  for (int card = 0; card < kCards; ++card) player.WaitFor(Format("Card ({0})", card), 30);
  _daubed.clear();
}

bool GameSession::InRace() const {
  return RoomState() == "Base Layer.Race";
}

bool GameSession::PressACalledTile() {
  Release();
  const std::vector<int> called = CalledNumbers();
  for (int card = 0; card < kCards; ++card) {
    for (int tile = 0; tile < kTiles; ++tile) {
      const std::string path = Format("Card ({0})/Tiles/Tile{1}", card, tile);
      if (_daubed.contains(path) || !player.Sees(path + "/Number")) continue;
      const int number = std::atoi(player.Read(path + "/Number").c_str());
      if (number == 0 || std::find(called.begin(), called.end(), number) == called.end()) continue;
      _daubed.insert(path);
      if (!player.CanTap(path)) continue;
      _pressed = player.PositionOf(path);
      Input::PostPointerDown(*_pressed);
      return true;
    }
  }
  return false;
}

bool GameSession::PressACharge() {
  Release();
  constexpr char kFire[] = "bingo_boost_meter_view/Panel/Fire/Level1";
  if (!player.CanTap(kFire)) return false;
  _pressed = player.PositionOf(kFire);
  Input::PostPointerDown(*_pressed);
  return true;
}

void GameSession::Release() {
  if (!_pressed) return;
  Input::PostPointerUp(*_pressed);
  _pressed.reset();
}

}  // namespace Tarnix::Bench
