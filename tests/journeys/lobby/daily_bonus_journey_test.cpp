#include <cstdio>

#include "assets/templates/prefab_loader.h"
#include "base/format.h"
#include "client/context/login_controller.h"
#include "core/time/time_utils.h"
#include "engine/graphics/frame_renderer.h"
#include "engine/runtime/engine.h"
#include "engine/scene/rect_transform.h"
#include "features/economy/daily_bonus/daily_bonus_item.h"
#include "game_data/app_constants.h"
#include "game_data/user/app_user_info.h"
#include "protocol/messages/live_ops/rewarded_video.gen.h"
#include "server/core.h"
#include "tests/support/client/refusal_watch.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"
#include "ui/dialogs/message_dialog.h"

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
  EXPECT_TRUE(player.SeesNo("daily_bonus_dialog")) << "the next one is a whole interval away";
  ExpectServerAgrees();
}

// The first bonus is a welcome gift bigger than the daily one that follows: the dialog says so
// rather than calling it the level's, and what the lobby then promises is what the next one pays.
TEST_F(DailyBonusJourney, TheWordsTellTheWelcomeGiftFromTheDailyBonusThatTheLobbyPromises) {
  offerDailyBonus = true;
  Boot();
  const int welcome = AppConstants::Instance()->InitialDailyBonus();
  player.WaitFor("daily_bonus_dialog", 5);
  player.Wait(1);
  EXPECT_EQ(player.Read("daily_bonus_dialog/Panel/Body/Prize/Total"), std::to_string(welcome));
  EXPECT_NE(player.Read("daily_bonus_dialog/Panel/Body/LevelBonus/Name"), "Level bonus");
  EXPECT_NE(player.Read("daily_bonus_dialog/Panel/Body/Hint").find("first bonus is a welcome"),
            std::string::npos);
  player.Screenshot("daily_bonus_first_day");
  player.Tap("daily_bonus_dialog/Claim");
  player.WaitUntilGone("daily_bonus_dialog", 8);

  const std::string promised = player.Read("lobby_hud_view/Bottom/FreeTickets/Amount");
  int tomorrow = 0;
  ASSERT_EQ(std::sscanf(promised.c_str(), "%d free tickets in", &tomorrow), 1) << promised;
  EXPECT_LT(tomorrow, welcome) << "the sample schedule's daily amount is below the welcome gift";

  MakeTheBonusDue();
  const int64_t before = Balance(Currencies::Tickets);
  player.WaitFor("daily_bonus_dialog", 3);
  player.Wait(1);
  player.Screenshot("daily_bonus_second_day");
  EXPECT_EQ(player.Read("daily_bonus_dialog/Panel/Body/Prize/Total"), std::to_string(tomorrow));
  EXPECT_EQ(player.Read("daily_bonus_dialog/Panel/Body/Hint"),
            "Level up and finish collections to get more every day!")
      << "a later day's bonus is no welcome gift";
  player.Tap("daily_bonus_dialog/Claim");
  player.WaitUntilGone("daily_bonus_dialog", 8);
  EXPECT_EQ(Balance(Currencies::Tickets), before + tomorrow);
}

// Tickets whose template can't be made land at once: the claimed bonus is paid and the dialog
// still closes, with nothing left bare where they would have flown.
TEST_F(DailyBonusJourney, TicketsThatCannotBeMadeStillLetTheDialogClose) {
  using DailyBonus::DailyBonusItemViewController;
  offerDailyBonus = true;
  Boot();
  constexpr int kTickets = 8;  // as many as the dialog flies, so that the last one fails too
  for (int copy = 0; copy < kTickets; ++copy) {
    const auto bare = SceneObject::Create("Bare");
    bare->AddComponent<RectTransform>();
    Core::PrefabLoader::DestroyObject(bare, DailyBonusItemViewController::kItemViewPrefabName,
                                      kTickets, "");
  }
  const int64_t before = Balance(Currencies::Tickets);
  player.WaitFor("daily_bonus_dialog", 5);
  player.Wait(1);
  player.Tap("daily_bonus_dialog/Claim");
  player.Wait(0.2);
  EXPECT_TRUE(Sight::Named("Bare").empty());
  player.WaitUntilGone("daily_bonus_dialog", 8);
  EXPECT_EQ(Balance(Currencies::Tickets), before + AppConstants::Instance()->InitialDailyBonus());
  ExpectServerAgrees();
}

// A message that comes up over the dialog while its tickets are on their way, and goes, leaves
// the tickets to land and the dialog to close.
TEST_F(DailyBonusJourney, AMessageOverTheFlyingTicketsStillLetsTheDialogClose) {
  offerDailyBonus = true;
  Boot();
  player.WaitFor("daily_bonus_dialog", 5);
  player.Wait(1);
  player.Tap("daily_bonus_dialog/Claim");
  player.Wait(0.05);
  UI::MessageViewController::Present({.header = "Hold", .message = "Over the tickets."});
  player.WaitFor("message_dialog/Panel/Body/Buttons/Positive", 3);
  ASSERT_TRUE(player.Sees("daily_bonus_dialog")) << "the tickets are still on their way";
  player.Wait(1);
  player.Tap("message_dialog/Panel/Body/Buttons/Positive");
  player.WaitUntilGone("daily_bonus_dialog", 8);
}

TEST_F(DailyBonusJourney, TheBonusComesByItselfOnceDueAndOnComingBack) {
  Boot();
  player.Wait(2);
  ASSERT_TRUE(player.SeesNo("daily_bonus_dialog")) << "claimed just now";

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
  EXPECT_TRUE(player.SeesNo("daily_bonus_dialog"));
}

/// Drawn at the width of a phone and at that of a tablet.
class DailyBonusVideoJourney : public JourneyTest,
                               public ::testing::WithParamInterface<Vector2Int> {
 protected:
  DailyBonusVideoJourney() : JourneyTest(DrawnJourneyOptions(GetParam())) {}
};

// When the server pays a video at the daily bonus, the dialog says so, and the video's offer opens
// once the claimed tickets have landed and the dialog has closed.
TEST_P(DailyBonusVideoJourney, TheVideoFormOpensTheVideoOfferOnceItsTicketsLand) {
  const std::string size = Format("{0}x{1}", GetParam().x, GetParam().y);
  offerDailyBonus = true;
  offerVideos = true;
  constexpr int kDailyBonusPlacement = 7;
  const auto placement = New<RewardedVideoAdsRewardPlacementToSequenceMessage>();
  placement->bucketId = 1;
  placement->placementId = kDailyBonusPlacement;
  placement->sequenceId = 4;
  server.GameModel<RewardedVideoAdsConfigMessage>("RewardedVideoAdsConfig")
      .placements->data[kDailyBonusPlacement] = placement;
  server.GameModel<MediationConstantsMessage>("MediationConstants")
      .rewardedVideoPlacementMap->data[kDailyBonusPlacement] = "DailyBonus";
  Boot();
  const int64_t before = Balance(Currencies::Tickets);
  player.WaitFor("daily_bonus_watch_to_earn_dialog", 5);
  player.Wait(1);
  player.Screenshot("daily_bonus_with_a_video_" + size);

  player.Tap("daily_bonus_watch_to_earn_dialog/Claim");
  player.WaitUntilGone("daily_bonus_watch_to_earn_dialog", 8);
  EXPECT_EQ(Balance(Currencies::Tickets), before + AppConstants::Instance()->InitialDailyBonus());
  player.WaitFor("watch_to_earn_dialog", 3);
  player.Wait(1);
  player.Screenshot("daily_bonus_video_offer_" + size);
  // The offer's first tap plays the video.
  player.Tap("watch_to_earn_dialog/Panel/Body/Buttons/Watch");
  EXPECT_TRUE(player.WaitFor("house_ad", 3)) << "the first tap on Watch now played no video";
  ExpectServerAgrees();
}

INSTANTIATE_TEST_SUITE_P(Sizes, DailyBonusVideoJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

// A tap that begins on Play as the daily bonus comes up goes to Play: the offer waits for the
// finger to lift, leaves the room's picker to the player and comes back with the lobby, where it
// is collected.
TEST_F(DailyBonusJourney, ATapBegunOnPlayAsTheOfferComesGoesToPlay) {
  offerDailyBonus = true;
  Boot();
  ASSERT_TRUE(player.SeesNo("daily_bonus_dialog")) << "it came before the tap could begin";
  player.PressAt(player.PositionOf("lobby_hud_view/Room/Play"));
  player.Wait(2);
  EXPECT_TRUE(player.SeesNo("daily_bonus_dialog")) << "it came up under the finger";
  player.Release();
  player.WaitForRoom();
  player.WaitUntil("the card picker", [&] { return player.CanChooseCards(1); }, 10);
  player.Wait(2);
  EXPECT_TRUE(player.SeesNo("daily_bonus_dialog")) << "it came over the room's picker";
  EXPECT_TRUE(player.CanChooseCards(1));
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitForLobby();
  player.WaitFor("daily_bonus_dialog", 5);
  const int64_t tickets = Balance(Currencies::Tickets);
  player.Tap("Collect");
  player.WaitUntil("the tickets", [&] { return Balance(Currencies::Tickets) > tickets; }, 10);
  ExpectServerAgrees();
}

// A first start plays on the built-in data while the login is on its way, and that data's last
// claim is "never": the free tickets' pill offers nothing until the server has said when the
// player's last claim was, and then it shows that claim's countdown.
TEST_F(DailyBonusJourney, ThePillOffersNoBonusOnTheBuiltInDataBeforeTheLoginHasAnswered) {
  const RefusalWatch refusals;
  server.SetLatency(3);
  Launch();
  player.WaitForLobby();
  ASSERT_FALSE(Core::LoginController::Instance()->isLoggedIn);
  player.Tap("FreeTickets");
  player.Wait(1);
  const bool offered = player.Sees("daily_bonus_dialog");
  EXPECT_FALSE(offered) << "offered on the built-in data's last claim";
  // A player so offered claims it, and the server, for which it was claimed just now, refuses it.
  if (offered) player.Tap("daily_bonus_dialog/Claim");
  player.WaitUntil("the login", [] { return Core::LoginController::Instance()->isLoggedIn; });
  player.Wait(2);
  EXPECT_TRUE(player.SeesNo("daily_bonus_dialog")) << "claimed just now, on the server";
  // The pill, which the built-in data had ready, counts down to the server's next bonus.
  EXPECT_TRUE(player.SeesNo("FreeTickets/Ready"));
  EXPECT_TRUE(player.Sees("FreeTickets/Timer"));
  Flush();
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
