/*
 * Goes from the lobby into its centred room and back, checking at each end that the application
 * controller and the two cameras agree on where the player is.
 */
#include "base/format.h"
#include "engine/scene/scene.h"
#include "game/shell/navigation/application_controller.h"
#include "game_data/navigation/camera_switcher.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

class ScreensJourney : public JourneyTest {
 protected:
  // A camera that isn't found counts as off; the test also expects each one on once, so a wrong
  // name can't pass.
  static bool IsOn(std::string_view camera) {
    const Ref<SceneObject> found = SceneObject::Find(Format("/{0}", camera));
    return found && found->IsActiveSelf();
  }
};

TEST_F(ScreensJourney, ARoomTakesItsCameraAndTheWayBackReturnsToTheSameRoomInTheLobby) {
  Boot();
  // Kept from before the room is entered, to compare with the room centred after the return.
  const std::string roomName = player.CentredRoom();
  player.EnterRoom(roomName);
  const Ref<IApplicationController> application = ApplicationController::Instance();
  EXPECT_TRUE(application->IsInRoom());
  EXPECT_GT(application->GetCurrentRoomId(), 0);
  EXPECT_EQ(application->GetCurrentWorldId(), 1);
  EXPECT_TRUE(IsOn(kBingoGameCamera));
  EXPECT_FALSE(IsOn(kLobbyGameCamera));

  application->GoToLobby();
  // The checks below hold only once the lobby is back.
  player.WaitForLobby();
  EXPECT_FALSE(application->IsInRoom());
  EXPECT_TRUE(IsOn(kLobbyGameCamera));
  EXPECT_FALSE(IsOn(kBingoGameCamera));
  EXPECT_EQ(player.CentredRoom(), roomName);
}

}  // namespace
}  // namespace Tarnix::Game
