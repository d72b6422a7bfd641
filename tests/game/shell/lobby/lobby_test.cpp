#include "app/app_model_loader.h"
#include "client/models/user_info.h"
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

  std::string CentredName() { return player.Read("Room/Name"); }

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

}  // namespace
}  // namespace Tarnix::Game::Lobby
