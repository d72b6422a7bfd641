#include <cstdio>

#include "core/time/time_utils.h"
#include "engine/graphics/frame_renderer.h"
#include "engine/runtime/engine.h"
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

  // Put aside unclaimed, it is not offered again every second while the lobby stays open.
  player.Wait(1);
  player.PressBack();
  player.WaitUntilGone("daily_bonus_dialog", 3);
  player.Wait(3);
  EXPECT_FALSE(player.Sees("daily_bonus_dialog"));
}

/// A new player sits on the offer for a while: its rays and sparkles stay alive, but only where
/// they are, so that the screen around the dialog is not drawn again every frame.
class DailyBonusDrawingJourney : public JourneyTest {
 protected:
  DailyBonusDrawingJourney() : JourneyTest(DrawnJourneyOptions()) {}
};

TEST_F(DailyBonusDrawingJourney, TheOpenOfferRedrawsOnlyItsPrize) {
  offerDailyBonus = true;
  Boot();
  player.WaitFor("daily_bonus_dialog", 5);
  player.Wait(2);  // opened and settled
  FrameRenderer& renderer = FrameRenderer::Instance();
  renderer.DrawChanges();
  double shares = 0;
  constexpr int kFrames = 120;
  for (int frame = 0; frame < kFrames; ++frame) {
    Engine::Current().RunFrame(kFrameSeconds);
    renderer.DrawChanges();
    shares += renderer.DamagedShare();
  }
  std::printf("Drawn again a frame with the offer open: %.1f%% of the screen\n",
              100 * shares / kFrames);
  // A halo turning smoothly redraws its whole square, a quarter of the screen, every frame.
  EXPECT_LT(shares / kFrames, 0.12);
}

}  // namespace
}  // namespace Tarnix::Game
