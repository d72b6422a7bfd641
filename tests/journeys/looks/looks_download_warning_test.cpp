#include "protocol/messages/bingo/lobby/room.gen.h"
#include "protocol/messages/features/customization.gen.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game::GameCustomization {
namespace {

using namespace Testing;

constexpr int kCard = 3;
constexpr int kMidnightCard = 302;

class LooksDownloadWarningJourney : public JourneyTest {};

TEST_F(LooksDownloadWarningJourney, ARoundWhoseLooksArentDownloadedWarnsOnceAndStartsAnyway) {
  // Moonlit Garden plays on the midnight card, whose package this device hasn't got.
  for (const auto& item :
       server.GameModel<GameCustomizationListMessage>("GameCustomizationList").values) {
    if (item->id == kMidnightCard) item->packageName = "looks_midnight";
  }
  server.GameModel<RoomListMessage>("RoomList").values[0]->gameCustomizationOverrides =
      New<IntToIntDictionaryMessage>(OrderedMap<int, int>{{kCard, kMidnightCard}});
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.ChooseCards(1);
  player.WaitUntil("the warning", [this] {
    if (player.CanTap("auto_daub_dialog/Panel/Skip")) player.Tap("auto_daub_dialog/Panel/Skip");
    return player.SeesText("still downloading");
  });
  player.Wait(0.5);
  player.Screenshot("looks_download_warning");
  EXPECT_TRUE(player.SeesNo("waiting_countdown_dialog")) << "the round waits for the OK";
  player.Tap("message_dialog/Positive");
  player.WaitFor("waiting_countdown_dialog", 10);
}

}  // namespace
}  // namespace Tarnix::Game::GameCustomization
