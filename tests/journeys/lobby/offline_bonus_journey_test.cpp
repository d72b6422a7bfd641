// A daily bonus claimed while the server can't be reached is paid when the game next reaches it,
// however long after.

#include "game_data/app_constants.h"
#include "tests/support/client/refusal_watch.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

class OfflineBonusJourney : public JourneyTest {};

TEST_F(OfflineBonusJourney, ABonusClaimedOfflineIsPaidWhenTheServerIsBack) {
  const RefusalWatch refusals;
  offerDailyBonus = true;
  Boot();
  player.WaitFor("daily_bonus_dialog", 5);
  player.Tap("daily_bonus_dialog/Claim");
  player.WaitUntilGone("daily_bonus_dialog", 8);
  Flush();

  // A day on, the game starts without the server; the free tickets' pill offers the day's bonus
  // from the game's own copy.
  server.SetFault(Fault::Unreachable);
  RestartEngine(AppConstants::Instance()->DailyBonusInterval() + 60);
  Launch();
  player.WaitForLobby();
  const int64_t tickets = Balance(Currencies::Tickets);
  player.Wait(2);
  player.Tap("FreeTickets");
  player.WaitFor("daily_bonus_dialog", 5);
  player.Tap("daily_bonus_dialog/Claim");
  player.WaitUntilGone("daily_bonus_dialog", 8);
  EXPECT_GT(Balance(Currencies::Tickets), tickets);

  // Two hours later the server is back: the queue that reaches it shows the claim's time.
  server.SetFault(Fault::None);
  Restart(2 * 3600);
  ExpectServerAgrees();
}

}  // namespace
}  // namespace Tarnix::Game
