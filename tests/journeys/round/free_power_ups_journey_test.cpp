#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "base/format.h"
#include "core/time/time_utils.h"
#include "engine/animation/animator.h"
#include "engine/scene/scene_object.h"
#include "game/bingo/free_power_ups/free_power_up_notice.h"
#include "game/bingo/power_ups/power_up_controller.h"
#include "game/bingo/room/bingo_room_interfaces.h"
#include "game/data/app_constants.h"
#include "game/data/power_ups/power_up_manager.h"
#include "game/shell/navigation/application_controller.h"
#include "protocol/messages/bingo/power_ups/free_power_up_notice.gen.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

/// Coral Cove's game type makes every power-up free: the meter says so instead of the stock, and
/// the stock stays as it was. A free period is announced by its own dialog.
class FreePowerUpsJourney : public JourneyTest {
 protected:
  static std::string RoomState() {
    const auto room = As<Behaviour>(ApplicationController::Instance()->GetBingoRoomController());
    return room ? std::string(room->GetComponent<Animator>()->CurrentStatePath()) : "";
  }

  /// Taps the open tiles of the only card whose numbers have been called.
  void DaubWhatWasCalled() {
    std::vector<int> called;
    if (const Ref<SceneObject> balls = SceneObject::Find("game_hud_root_view/Left/Train/Balls")) {
      for (SceneObject* ball : balls->Children()) {
        const std::string name = ball->Name();
        const size_t cut = name.rfind('_');
        if (cut != std::string::npos) called.push_back(std::atoi(name.c_str() + cut + 1));
      }
    }
    for (int tile = 0; tile < 25; ++tile) {
      const std::string path = Format("Card (0)/Tiles/Tile{0}", tile);
      if (!player.Sees(path + "/Number")) continue;
      const int number = std::atoi(player.Read(path + "/Number").c_str());
      if (number == 0 || std::ranges::find(called, number) == called.end()) continue;
      if (daubed.insert(number).second) player.Tap(path);
    }
  }

  std::set<int> daubed;
};

TEST_F(FreePowerUpsJourney, CoralCovesMeterIsFreeAndItsRoundsTakeNothingFromTheStock) {
  SetStoredLevel(4);
  Boot();
  for (int i = 0; i < 8 && player.Read("lobby_hud_view/Room/Name") != "Coral Cove"; ++i) {
    player.Tap("lobby_hud_view/Right");
    Settle();
  }
  ASSERT_EQ(player.Read("lobby_hud_view/Room/Name"), "Coral Cove");
  const int stock = PowerUps::PowerUpManager::Instance()->GetTotalUserPowerUpAmount();
  player.Tap("Play");
  player.WaitForRoom();
  player.WaitFor("card_picker_dialog");
  player.Wait(0.5);
  player.Tap("card_picker_view_0/Button_0");
  player.WaitUntil("the race", [] { return RoomState() == "Base Layer.Race"; }, 60);
  player.WaitFor("bingo_boost_meter_view/Panel/Stock/Free", 10);
  player.Wait(0.5);
  player.Screenshot("free_power_ups_meter");
  EXPECT_EQ(player.Read("bingo_boost_meter_view/Panel/Stock/Free"), "FREE");
  EXPECT_FALSE(player.Sees("bingo_boost_meter_view/Panel/Stock/Count"));

  // Daub until the meter can fire, then fire it.
  const auto powerUps =
      ApplicationController::Instance()->GetBingoRoomController()->GetPowerUpController();
  player.WaitUntil(
      "a charged meter",
      [this] {
        DaubWhatWasCalled();
        return player.CanTap("bingo_boost_meter_view/Panel/Fire/Level1");
      },
      120);
  player.Tap("bingo_boost_meter_view/Panel/Fire/Level1");
  player.Wait(0.5);
  EXPECT_EQ(powerUps->UsedPowerUpsForFree().GetTotalCount(), 1);
  EXPECT_EQ(powerUps->UsedPowerUps().GetTotalCount(), 0);
  EXPECT_EQ(PowerUps::PowerUpManager::Instance()->GetTotalUserPowerUpAmount(), stock);
  ExpectServerAgrees();
}

TEST_F(FreePowerUpsJourney, TheFreePeriodsNoticeCountsDownToItsEnd) {
  server.GameModel<AppConstantsMessage>("AppConstants").freePowerUpEndTime = 0;
  Boot();
  AppConstants::Instance()->Data()->freePowerUpEndTime = Core::TimeUtils::Now() + 3 * 3600 + 125;
  auto notice = New<FreePowerUpNoticeMessage>();
  notice->header = "Boosts on the house";
  const auto controller = DisplayNotice::NoticeViewControllers::Make(
      DisplayNotice::FreePowerUpNoticeViewController::kName);
  ASSERT_TRUE(controller) << "The notice's controller is known by the name that it carries.";
  controller->SetNoticeMessage(notice);
  controller->Present(UI::ViewPresentation::Immediate);
  player.WaitFor("infinite_power_up_intro_dialog/Panel/Body/Play", 5);
  player.Wait(0.6);
  player.Screenshot("free_power_ups_notice");
  EXPECT_EQ(player.Read("infinite_power_up_intro_dialog/Panel/Title/Label"), "Boosts on the house");
  EXPECT_EQ(player.Read("infinite_power_up_intro_dialog/Panel/Body/Time/Time").substr(0, 5),
            "03:02");
  player.Tap("infinite_power_up_intro_dialog/Panel/Body/Play");
  player.WaitUntilGone("infinite_power_up_intro_dialog", 5);
  // Play from the lobby goes to the lobby of the furthest room open to the player.
  player.WaitFor("lobby_hud_view/Room/Play", 30);
  EXPECT_FALSE(player.Sees("infinite_power_up_intro_dialog"));
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
