#include "engine/animation/animator.h"
#include "game/shell/navigation/application_controller.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "protocol/messages/bingo/lobby/room.gen.h"
#include "protocol/messages/features/customization.gen.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/ui/broken_template.h"

namespace Tarnix::Game::GameCustomization {
namespace {

using namespace Testing;

constexpr int kCard = 3;
constexpr int kMidnightCard = 302;

class LooksDownloadWarningJourney : public JourneyTest {
 protected:
  /// Moonlit Garden plays on the midnight card, whose package this device hasn't got.
  void PlayOnLooksNotDownloaded() {
    for (const auto& item :
         server.GameModel<GameCustomizationListMessage>("GameCustomizationList").values) {
      if (item->id == kMidnightCard) item->packageName = "looks_midnight";
    }
    server.GameModel<RoomListMessage>("RoomList").values[0]->gameCustomizationOverrides =
        New<IntToIntDictionaryMessage>(OrderedMap<int, int>{{kCard, kMidnightCard}});
  }

  /// Chooses a card in a room whose looks aren't downloaded, passing the auto-daub offer, until
  /// the warning says so.
  void ChooseARoundUntilTheWarning() {
    PlayOnLooksNotDownloaded();
    Boot();
    player.EnterRoom("Moonlit Garden");
    player.ChooseCards(1);
    player.WaitUntil("the warning", [this] {
      if (player.CanTap("auto_daub_dialog/Panel/Skip")) player.Tap("auto_daub_dialog/Panel/Skip");
      return player.SeesText("still downloading");
    });
  }
};

TEST_F(LooksDownloadWarningJourney, ARoundWhoseLooksArentDownloadedWarnsOnceAndStartsAnyway) {
  ChooseARoundUntilTheWarning();
  player.Wait(0.5);
  player.Screenshot("looks_download_warning");
  EXPECT_TRUE(player.SeesNo("waiting_countdown_dialog")) << "the round waits for the OK";
  player.Tap("message_dialog/Positive");
  player.WaitFor("waiting_countdown_dialog", 10);
}

// Two fingers on the warning's OK in one frame let the round on once, and leave no trigger behind
// for the next round's check to pass on.
TEST_F(LooksDownloadWarningJourney, TwoFingersOnTheWarningsOkStartTheRoundOnce) {
  ChooseARoundUntilTheWarning();
  player.Wait(0.5);
  const auto room = As<Behaviour>(ApplicationController::Instance()->GetBingoRoomController());
  const Ref<Animator> graph = room->GetComponent<Animator>();
  player.ClickInOneFrame({"message_dialog/Positive", "message_dialog/Positive"});
  player.WaitFor("waiting_countdown_dialog", 10);
  EXPECT_FALSE(graph->GetBool("GameCustomizationDownloadCheckComplete"));
  EXPECT_TRUE(player.SeesNo("message_dialog"));
}

// A warning that can't be shown holds the round back no more than its OK would.
TEST_F(LooksDownloadWarningJourney, AWarningThatCantShowLetsTheRoundStart) {
  PlayOnLooksNotDownloaded();
  Boot();
  player.EnterRoom("Moonlit Garden");
  BreakTemplateOnce("message_dialog");
  player.ChooseCards(1);
  player.WaitUntil("the countdown", [this] {
    if (player.CanTap("auto_daub_dialog/Panel/Skip")) player.Tap("auto_daub_dialog/Panel/Skip");
    return player.Sees("waiting_countdown_dialog");
  });
  EXPECT_FALSE(player.SeesText("still downloading"));
}

// The warning answered after its room was left lets no later visit's round start without its own.
TEST_F(LooksDownloadWarningJourney, AWarningAnsweredAfterItsRoomWasLeftLetsNoLaterRoundOn) {
  ChooseARoundUntilTheWarning();
  const auto room = As<Behaviour>(ApplicationController::Instance()->GetBingoRoomController());
  const Ref<Animator> graph = room->GetComponent<Animator>();
  graph->SetTrigger("RoomIsInactive");
  player.WaitUntil(
      "the room at rest", [] { return GamePlayer::RoomState() == "Base Layer.Rest"; }, 5);
  player.Wait(0.5);
  player.Tap("message_dialog/Positive");
  player.WaitUntilGone("message_dialog");
  EXPECT_FALSE(graph->GetBool("GameCustomizationDownloadCheckComplete"));
}

}  // namespace
}  // namespace Tarnix::Game::GameCustomization
