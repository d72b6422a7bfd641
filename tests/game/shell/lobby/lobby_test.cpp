#include "app/app_model_loader.h"
#include "client/models/user_info.h"
#include "client/models/user_level.h"
#include "game/shell/lobby/carousel/bezier_scroll_view.h"
#include "game/shell/lobby/lobby_controller.h"
#include "game/shell/lobby/lobby_room_controller.h"
#include "game/shell/lobby/lobby_room_view.h"
#include "tests/support/ui/view_test.h"

namespace Tarnix::Game::Lobby {
namespace {

using namespace Testing;

class LobbyTest : public ViewTest {
 protected:
  LobbyTest() : ViewTest(DrawingEngineOptions()) {}

  void LoadModels(Core::GameContextController& context) override {
    models = New<AppGameContextModelLoader>();
    models->LoadModels(context);
  }

  void ShowLobby(int worldId = 1, int roomId = 0) {
    StartViews("lobby_stage");
    lobby = New<LobbyController>();
    lobby->SetCurrentWorldAndRoomId(worldId, roomId);
    player.WaitUntil("the lobby", [this] { return lobby->Progress() >= 1; });
    player.Wait(0.5);
  }

  void TearDown() override {
    if (lobby) lobby->Dispose();
    RunSeconds(1);
    if (models) models->CleanUpModels();
  }

  std::string CentredName() { return player.Read("lobby_hud_view/Room/Name"); }

  static void SetLevel(int level) { Core::UserInfo::Instance()->SetLevel(level); }

  Ref<AppGameContextModelLoader> models;
  Ref<LobbyController> lobby;
};

TEST_F(LobbyTest, OpensAtTheFirstOfTheRoomsOfTheHighestOpenLevel) {
  ShowLobby();
  player.Screenshot("lobby");
  EXPECT_EQ(lobby->Room()->RoomId(), 1);
  EXPECT_EQ(CentredName(), "Moonlit Garden");
  EXPECT_TRUE(player.Sees("Room/Play"));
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

TEST_F(LobbyTest, ALevelUpOffersTheRoomThatOpens) {
  ShowLobby();
  SetLevel(4);
  Core::UserLevelManager::TriggerOnUserLevelChanged(4);
  player.WaitFor("level_up_dialog");
  player.Wait(0.6);
  player.Screenshot("level_up_dialog");
  EXPECT_EQ(player.Read("level_up_dialog/Room/Name"), "Coral Cove");
}

}  // namespace
}  // namespace Tarnix::Game::Lobby
