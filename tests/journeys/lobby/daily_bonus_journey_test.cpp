#include "core/time/time_utils.h"
#include "game_data/app_constants.h"
#include "game_data/user/app_user_info.h"
#include "server/features/core.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

class DailyBonusJourney : public JourneyTest {
 protected:
  /// As if the last claim were a whole interval ago, for the server too.
  void MakeTheBonusDue() {
    const int64_t interval = AppConstants::Instance()->DailyBonusInterval();
    server.WithPlayer([&](Server::Call& call) {
      call.Edit(Server::kUserInfo).prevSpecialBonusTime = call.Now() - interval;
    });
    AppUserInfo::Instance()->SetPrevSpecialBonusTime(Core::TimeUtils::Now() - interval);
  }
};

TEST_F(DailyBonusJourney, ANewPlayerIsOfferedTheBonusOnReachingTheLobbyAndClaimsItOnce) {
  offerDailyBonus = true;
  Boot();
  const int64_t before = Balance(Currencies::Tickets);
  player.WaitFor("daily_bonus_dialog", 5);
  player.Wait(1);
  player.Screenshot("daily_bonus_offered_in_the_lobby");

  player.Tap("daily_bonus_dialog/Claim");
  player.WaitUntilGone("daily_bonus_dialog", 8);
  EXPECT_EQ(Balance(Currencies::Tickets), before + AppConstants::Instance()->InitialDailyBonus());
  player.Wait(3);
  EXPECT_FALSE(player.Sees("daily_bonus_dialog")) << "the next one is a whole interval away";
  ExpectServerAgrees();
}

TEST_F(DailyBonusJourney, TheBonusComesByItselfOnceDueAndOnComingBack) {
  Boot();
  player.Wait(2);
  ASSERT_FALSE(player.Sees("daily_bonus_dialog")) << "claimed just now";

  // Due while the player looks at the lobby.
  MakeTheBonusDue();
  player.WaitFor("daily_bonus_dialog", 3);
  player.Tap("daily_bonus_dialog/Claim");
  player.WaitUntilGone("daily_bonus_dialog", 8);

  // Due while the app is away: it shows on the first frame back.
  engine->SetPaused(true);
  MakeTheBonusDue();
  engine->SetPaused(false);
  player.WaitFor("daily_bonus_dialog", 0.5);
}

}  // namespace
}  // namespace Tarnix::Game
