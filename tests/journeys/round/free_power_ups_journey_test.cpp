#include "base/format.h"
#include "core/time/time_utils.h"
#include "engine/ui/image.h"
#include "game/bingo/free_power_ups/free_power_up_notice.h"
#include "game/bingo/power_ups/power_up_controller.h"
#include "game/shell/navigation/application_controller.h"
#include "game_data/app_constants.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/power_ups/power_up_manager.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "protocol/messages/bingo/power_ups/free_power_up_notice.gen.h"
#include "server/call.h"
#include "tests/support/game/journey_test.h"
#include "ui/presentation/presentation_action.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

/// Coral Cove's game type makes every power-up free: the meter says so instead of the stock, and
/// the stock stays as it was. A free period is announced by its own dialog.
class FreePowerUpsJourney : public JourneyTest {};

TEST_F(FreePowerUpsJourney, CoralCovesMeterIsFreeAndItsRoundsTakeNothingFromTheStock) {
  SetStoredLevel(4);
  Boot();
  player.FindRoom("Coral Cove");
  const int stock = PowerUps::PowerUpManager::Instance()->GetTotalUserPowerUpAmount();
  player.EnterRoom("Coral Cove");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  player.WaitFor("bingo_boost_meter_view/Panel/Stock/Free", 10);
  player.Wait(0.5);
  player.Screenshot("free_power_ups_meter");
  EXPECT_EQ(player.Read("bingo_boost_meter_view/Panel/Stock/Free"), "FREE");
  EXPECT_TRUE(player.SeesNo("bingo_boost_meter_view/Panel/Stock/Count"));

  // Daub until the meter can fire, then fire it.
  const auto powerUps =
      ApplicationController::Instance()->GetBingoRoomController()->PowerUpController();
  player.WaitUntil(
      "a charged meter",
      [this] {
        player.DaubWhatWasCalled();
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

TEST_F(FreePowerUpsJourney, TheServerAnnouncesAFreePeriodOnceAndItsNoticeCountsDownToItsEnd) {
  int64_t now = 0;
  server.WithPlayer([&](Server::Call& call) { now = call.Now(); });
  server.GameModel<AppConstantsMessage>("AppConstants").freePowerUpEndTime = now + 3 * 3600 + 125;
  Launch();
  player.WaitFor("infinite_power_up_intro_dialog/Panel/Body/Play", 30);
  player.Wait(0.6);
  player.Screenshot("free_power_ups_notice");
  EXPECT_EQ(player.Read("infinite_power_up_intro_dialog/Panel/Title/Label"), "Boosts on the house");
  EXPECT_EQ(player.Read("infinite_power_up_intro_dialog/Panel/Body/Time/Time").substr(0, 5),
            "03:02");
  player.Tap("infinite_power_up_intro_dialog/Panel/Body/Play");
  player.WaitUntilGone("infinite_power_up_intro_dialog", 5);
  // Play from the lobby goes to the lobby of the furthest room open to the player.
  player.WaitFor("lobby_hud_view/Room/Play", 30);
  EXPECT_TRUE(player.SeesNo("infinite_power_up_intro_dialog"));

  // One period, one notice.
  Restart();
  player.Wait(2);
  EXPECT_TRUE(player.SeesNo("infinite_power_up_intro_dialog"));
}

// The notice's dialog is kept for the next one: a notice that names no picture shows the
// template's own, not the picture of the notice before it.
TEST_F(FreePowerUpsJourney, ANoticeWithoutAPictureShowsTheTemplatesNotTheLastNoticesPicture) {
  Boot();
  constexpr char kPicture[] = "infinite_power_up_intro_dialog/Panel/Body/Picture/Image";
  Ref<SceneObject> dialog;
  const auto show = [&](const std::string& background) {
    const auto notice = New<FreePowerUpNoticeMessage>();
    notice->header = "Boosts on the house";
    notice->background = background;
    const auto controller = New<DisplayNotice::FreePowerUpNoticeViewController>();
    controller->SetNoticeMessage(notice);
    controller->Present(UI::ViewPresentation::Immediate);
    player.WaitFor("infinite_power_up_intro_dialog/Panel/Body/Play");
    player.Wait(0.6);
    const Ref<SceneObject> shown = player.Find("infinite_power_up_intro_dialog");
    if (dialog) EXPECT_EQ(shown, dialog) << "the dialog was made afresh";
    dialog = shown;
    const Ref<Image> image = player.Find(kPicture)->GetComponent<Image>();
    const std::string seen =
        image->IsEnabled() && image->GetSprite() ? image->GetSprite()->Name() : "";
    player.Screenshot(Format("free_power_ups_notice_{0}", background.empty() ? "own" : background));
    player.PressBack();
    player.WaitUntilGone("infinite_power_up_intro_dialog");
    return seen;
  };
  const std::string own = show("");
  EXPECT_EQ(own, "power_up_pack_large");
  EXPECT_EQ(show("backdrop_maze"), "backdrop_maze");
  EXPECT_EQ(show(""), own);
}

// Two fingers on the notice's Play in one frame, outside a room, ask for one way to a lobby.
TEST_F(FreePowerUpsJourney, TwoFingersOnTheNoticesPlayGoToALobbyOnce) {
  struct OnTheMap final : NullApplicationController {
    void GoToLobby(int, int) override { ++lobbies; }
    int lobbies = 0;
  };
  Boot();
  const auto notice = New<FreePowerUpNoticeMessage>();
  notice->header = "Boosts on the house";
  const auto controller = New<DisplayNotice::FreePowerUpNoticeViewController>();
  controller->SetNoticeMessage(notice);
  controller->Present(UI::ViewPresentation::Immediate);
  player.WaitFor("infinite_power_up_intro_dialog/Panel/Body/Play");
  player.Wait(0.6);
  const Ref<IApplicationController> real = ApplicationControllerLocator::Get();
  const auto map = New<OnTheMap>();
  ApplicationControllerLocator::Set(map);
  player.ClickInOneFrame({"infinite_power_up_intro_dialog/Panel/Body/Play",
                          "infinite_power_up_intro_dialog/Panel/Body/Play"});
  ApplicationControllerLocator::Set(real);
  EXPECT_EQ(map->lobbies, 1);
  player.WaitUntilGone("infinite_power_up_intro_dialog");
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
