#include "game/bingo/round/bingo_game.h"
#include "game/bingo/round/game_data.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

constexpr int kTickets = 3;

struct FaultCase {
  const char* name;
  Fault fault;
};

class NetworkFaultTrial : public JourneyTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  void PickFourCards() {
    player.Tap("Play");
    player.WaitForRoom();
    player.WaitFor("card_picker_dialog");
    player.Tap("card_picker_view_2/Button_2");
  }

  bool Dealt() const {
    const auto& deal = Bingo::BingoGameData::Instance()->GetGameData();
    return deal && deal->Cards().size() == 4;
  }
};

// While the server fails every call, a round can't start: the player hears so, the charge for the
// cards comes back, and once the server answers again the next round plays.
TEST_P(NetworkFaultTrial, ARoundStartedWhileTheServerFailsEndsInTheDialogAndTheNextOnePlays) {
  Boot();
  const int64_t tickets = Balance(kTickets);
  server.SetFault(GetParam().fault);
  PickFourCards();
  player.WaitUntil("the connection error", [&] { return player.SeesConnectionError(); }, 300);
  player.Screenshot(Format("fault_{0}", GetParam().name));

  server.SetFault(Fault::None);
  player.Retry();
  EXPECT_EQ(Balance(kTickets), tickets) << "The cards were not dealt, so they cost nothing.";
  ExpectServerAgrees();

  PickFourCards();
  player.WaitUntil("the deal", [&] { return Dealt(); }, 20);
  ExpectServerAgrees();
}

INSTANTIATE_TEST_SUITE_P(, NetworkFaultTrial,
                         ::testing::Values(FaultCase{"refused", Fault::Unreachable},
                                           FaultCase{"time_out", Fault::Silent},
                                           FaultCase{"server_error", Fault::ServerError},
                                           FaultCase{"cut_off", Fault::CutOff},
                                           FaultCase{"empty", Fault::EmptyReply},
                                           FaultCase{"lost_reply", Fault::DropReply}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Tarnix::Game
