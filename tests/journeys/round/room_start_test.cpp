#include "engine/runtime/engine.h"
#include "game/bingo/round/game_data.h"
#include "game/shell/navigation/application_controller.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

constexpr int kTickets = 3;

class RoomStartJourney : public JourneyTest {
 protected:
  void EnterFirstRoom() {
    Boot();
    player.Tap("Play");
    player.WaitForRoom();
    player.WaitFor("card_picker_dialog");
  }
};

TEST_F(RoomStartJourney, PickingCardsCountsDownAndDealsThem) {
  EnterFirstRoom();
  player.Screenshot("card_picker");
  const int64_t before = Balance(kTickets);
  player.Tap("card_picker_view_2/Button_2");
  player.WaitFor("waiting_countdown_dialog");
  player.Wait(1.5);
  player.Screenshot("countdown");
  EXPECT_EQ(Balance(kTickets), before - 8);
  player.WaitUntilGone("waiting_countdown_dialog", 12);
  ASSERT_TRUE(Bingo::BingoGameData::Instance()->GetGameData());
  EXPECT_EQ(Bingo::BingoGameData::Instance()->GetGameData()->Cards().size(), 4u);
  Flush();
  EXPECT_EQ(StoredBalance(kTickets), before - 8);
}

}  // namespace
}  // namespace Tarnix::Game
