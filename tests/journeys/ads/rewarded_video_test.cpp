#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "base/format.h"
#include "client/context/login_controller.h"
#include "client/context/shared_constants.h"
#include "client/i_change_event_controller.h"
#include "engine/animation/animator.h"
#include "engine/input/pointer_event.h"
#include "engine/scene/scene.h"
#include "engine/ui/controls/button.h"
#include "engine/ui/image.h"
#include "features/ads/ad_tracking.h"
#include "features/ads/mediation.h"
#include "features/economy/ads/rewarded_video_ads.h"
#include "game/shell/lobby/lobby_hud.h"
#include "input/audio/audio_controller.h"
#include "platform/ads/house_ad_network.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/live_ops/rewarded_video.gen.h"
#include "tests/support/client/answering_ad_network.h"
#include "tests/support/client/refusal_watch.h"
#include "tests/support/client/tracking_recorder.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"
#include "ui/snapshot/snapshotter.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Game {

using namespace ::Tarnix::RewardedVideoAds;

namespace {

using namespace Testing;

constexpr char kLobbyButton[] = "lobby_hud_view/Bottom/WatchToEarn/Pill";
constexpr char kWatch[] = "watch_to_earn_dialog/Panel/Body/Buttons/Watch";

class RewardedVideoJourney : public JourneyTest {
 protected:
  RewardedVideoJourney() { offerVideos = true; }

  /// The lobby's video pays scratch cards: one, two, three, and three after.
  void PayScratchCardsInTheLobby() {
    auto& config = server.GameModel<RewardedVideoAdsConfigMessage>("RewardedVideoAdsConfig");
    (*config.placements->data.Find(1))->sequenceId = 1;
  }

  static float Music() { return Core::AudioController::Instance()->MasterVolumeMusic(); }

  void TearDown() override {
    if (std::exchange(_recording, false)) QzLog::QzLogger::SetInstance(nullptr);
    JourneyTest::TearDown();
  }

  /// The offers' rows from now on.
  const std::vector<TrackedRow>& RecordTheOffersRows() {
    QzLog::QzLogger::SetInstance(
        New<TrackingRecorder<Tarnix::RewardedVideoAds::QzLogRewardedVideoAdsTracker,
                             Tarnix::RewardedVideoAds::QzLogRewardedVideoAdsTrackData>>(
            Tarnix::RewardedVideoAds::kCatRewardedVideoAds, _rows));
    _recording = true;
    return _rows;
  }

  /// The actions of the rows recorded.
  std::vector<std::string> Actions() const {
    std::vector<std::string> actions;
    for (const TrackedRow& row : _rows) actions.push_back(row.at("Action"));
    return actions;
  }

  /// Watches the house ad to its end and closes it, with its Close or with Back.
  void WatchToTheEnd(bool screenshot = false, bool withBack = false) {
    player.Tap(kWatch);
    player.WaitFor("house_ad/Countdown", 5);
    if (screenshot) {
      player.Wait(1);
      player.Screenshot("house_ad");
    }
    EXPECT_EQ(Music(), 0) << "the music plays under the ad";
    EXPECT_TRUE(player.SeesNo("house_ad/Close")) << "a rewarded ad can't be closed before it pays";
    if (withBack) {
      player.PressBack();
      player.Wait(0.5);
      EXPECT_TRUE(player.Sees("house_ad/Countdown")) << "Back can't skip the ad";
    }
    player.WaitFor("house_ad/Close", 8);
    const Vector2 close = player.PositionOf("house_ad/Close");
    const Vector2 ring = player.PositionOf("house_ad/Countdown/Ring");
    EXPECT_NEAR(close.x, ring.x, 1) << "Close sits in the middle of the countdown's ring";
    EXPECT_NEAR(close.y, ring.y, 1) << "Close sits in the middle of the countdown's ring";
    if (screenshot) player.Screenshot("house_ad_earned");
    if (withBack) {
      player.Wait(0.4);
      player.PressBack();
    } else {
      player.Tap("house_ad/Close");
    }
    player.WaitUntilGone("house_ad", 3);
    player.Wait(0.3);
  }

 private:
  std::vector<TrackedRow> _rows;
  bool _recording = false;
};

TEST_F(RewardedVideoJourney, ASequencePaysEachStepOnceAndTheLastAgain) {
  PayScratchCardsInTheLobby();
  Boot();
  const float music = Music();
  const int64_t cards = Balance(Currencies::ScratchCards);
  player.WaitFor(kLobbyButton, 5);
  EXPECT_EQ(player.Read("lobby_hud_view/Bottom/WatchToEarn/Pill/Amount"), "+1");
  // The lobby's tray counts its buttons that offer something: this one, and the news of our other
  // games while the server promotes them.
  player.Wait(0.2);
  const auto trays = Scenes::FindComponents<LobbyAdTray>();
  ASSERT_EQ(trays.size(), 1u);
  const auto tray = trays[0]->Owner().FindChild("Bottom/WatchToEarn")->GetComponent<Animator>();
  const bool news = player.Sees("lobby_hud_view/News/Icon");
  EXPECT_TRUE(tray->CurrentStatePath().ends_with(news ? "TwoAds" : "OneAd"))
      << tray->CurrentStatePath() << (news ? " with the news" : " without the news");
  player.Screenshot("lobby_watch_to_earn");
  {
    // Beside the amount, the prize's own picture: a scratch card's, not the template's coin.
    const auto prize = player.Find("lobby_hud_view/Bottom/WatchToEarn/Pill/Prize");
    ASSERT_TRUE(prize);
    const auto image = prize->GetComponent<Image>();
    ASSERT_TRUE(image && image->GetSprite());
    EXPECT_EQ(image->GetSprite()->Name(), "currency_scratcher");
  }
  player.Tap(kLobbyButton);
  player.WaitFor(kWatch, 3);
  EXPECT_TRUE(player.SeesNo("watch_to_earn_dialog/Panel/Body/Reward/Earned"));
  const auto ShownPrize = [&] {
    const auto icon = player.Find("watch_to_earn_dialog/Panel/Body/Reward/Icon");
    const auto image = icon ? icon->GetComponent<Image>() : nullptr;
    return image && image->GetSprite() && image->IsEnabled() ? image->GetSprite()->Name() : "";
  };
  // The dialog's picture is the prize's too, and stays up through each refresh of the dialog.
  EXPECT_EQ(ShownPrize(), "currency_scratcher");
  player.Screenshot("watch_to_earn_dialog");

  int64_t paid = 0;
  int step = 0;
  for (const int amount : {1, 2, 3, 3}) {
    // The third is closed with Back, as every dialog is.
    WatchToTheEnd(step == 1, step == 2);
    ++step;
    paid += amount;
    EXPECT_EQ(Balance(Currencies::ScratchCards), cards + paid) << "after video " << step;
    EXPECT_EQ(Music(), music) << "the music is back after video " << step;
    EXPECT_TRUE(player.Sees("watch_to_earn_dialog/Panel/Body/Reward/Earned"))
        << "the paid state's star, after video " << step;
    // Beside "You earned your reward" stands what this video paid, not what the next one pays.
    EXPECT_EQ(player.Read("watch_to_earn_dialog/Panel/Body/Reward/Amount"), Format("x {0}", amount))
        << "after video " << step;
    EXPECT_EQ(ShownPrize(), "currency_scratcher") << "after video " << step;
  }
  // The limiter allows four in ten minutes: the dialog says so and offers no fifth.
  EXPECT_TRUE(player.SeesNo(kWatch));
  player.Screenshot("watch_to_earn_limit");
  Flush();
  EXPECT_EQ(StoredBalance(Currencies::ScratchCards), cards + paid);
  ExpectServerAgrees();
  // Each video is counted for the server at its start and at its end, by the lobby's placement.
  EXPECT_THAT(server.TrackedValues("rewardedVideoPlayStart"), testing::Each("1"));
  EXPECT_EQ(server.TrackedValues("rewardedVideoPlayStart").size(), 4u);
  EXPECT_THAT(
      server.TrackedValues("rewardedVideoPlayEndReason"),
      testing::ElementsAre("1#UserEngaged", "1#UserEngaged", "1#UserEngaged", "1#UserEngaged"));
}

// A connection lost while the ad shows makes the game again and takes the ad's screen with it: a
// video that had paid, waiting only for its close, reaches the player all the same, once, and one
// cut short pays nothing. Either way the next video plays and pays.
TEST_F(RewardedVideoJourney, AVideoEarnedBeforeALostConnectionStillPays) {
  PayScratchCardsInTheLobby();
  Boot();
  int64_t cards = Balance(Currencies::ScratchCards);
  for (const bool earned : {true, false}) {
    SCOPED_TRACE(earned ? "earned" : "cut short");
    player.Tap(kLobbyButton);
    player.Tap(kWatch);
    player.WaitFor(earned ? "house_ad/Close" : "house_ad/Countdown", 8);
    player.Wait(0.3);

    server.FailNext<LoginMessage>(Fault::Unreachable);
    Core::LoginController::Instance()->Login(false);
    player.WaitForConnectionError();
    player.Tap("connection_error_dialog/Retry");
    player.WaitForLobby();
    EXPECT_TRUE(player.SeesNo("house_ad"));
    player.Wait(3);  // past the wait for a late reward
    Settle();
    Flush();
    if (earned) ++cards;
    EXPECT_EQ(StoredBalance(Currencies::ScratchCards), cards);
    EXPECT_EQ(Balance(Currencies::ScratchCards), cards);
  }

  player.Tap(kLobbyButton);
  WatchToTheEnd();
  EXPECT_EQ(Balance(Currencies::ScratchCards), cards + 2);
  Flush();
  ExpectServerAgrees();
}

// A first start plays on the built-in data while the login is on its way, and that data knows none
// of the player's views: no video is offered until the server has said how many are left, and
// with none left at the lobby's placement none is offered after it either.
TEST_F(RewardedVideoJourney, NoVideoOnTheBuiltInDataBeforeTheLoginHasAnswered) {
  const RefusalWatch refusals;
  server.EditStored<RewardedVideoAdsUserViewsMessage>(
      "RewardedVideoAdsUserViews", [](RewardedVideoAdsUserViewsMessage& views) {
        auto balance = New<UserRewardedVideoAdsRewardPlacementDataMessage>();
        balance->balance = 0;
        views.placements = New<UserRewardedVideoAdsRewardPlacementDictionaryMessage>();
        views.placements->data[1] = balance;
      });
  server.SetLatency(6);
  Launch();
  player.WaitForLobby();
  ASSERT_FALSE(Core::LoginController::Instance()->isLoggedIn);
  player.Wait(0.5);
  const bool offered = player.CanTap(kLobbyButton);
  EXPECT_FALSE(offered) << "a video offered on the built-in data";
  // A player so offered watches it, and the server, with no view left, refuses its reward.
  if (offered) {
    player.Tap(kLobbyButton);
    if (player.CanTap(kWatch)) WatchToTheEnd();
    if (player.Sees("watch_to_earn_dialog")) player.PressBack();
  }
  player.WaitUntil("the login", [] { return Core::LoginController::Instance()->isLoggedIn; }, 20);
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo(kLobbyButton)) << "no view is left at the lobby's placement";
  Flush();
  ExpectServerAgrees();
}

// A brand-new player's video, held back on the built-in data, is offered when the login answers.
TEST_F(RewardedVideoJourney, ANewPlayersVideoIsOfferedOnceTheLoginHasAnswered) {
  const RefusalWatch refusals;
  PayScratchCardsInTheLobby();
  server.SetLatency(3);
  Launch();
  player.WaitForLobby();
  EXPECT_TRUE(player.SeesNo(kLobbyButton)) << "a video offered on the built-in data";
  player.WaitUntil("the login", [] { return Core::LoginController::Instance()->isLoggedIn; }, 20);
  player.WaitFor(kLobbyButton, 5);
  const int64_t cards = Balance(Currencies::ScratchCards);
  player.Tap(kLobbyButton);
  WatchToTheEnd();
  EXPECT_EQ(Balance(Currencies::ScratchCards), cards + 1);
  Flush();
  ExpectServerAgrees();
}

// The dialog is kept for the next offer: opened again, the same one comes back, offering afresh,
// and while it waits it holds nothing of the offer before (the journey's end looks).
TEST_F(RewardedVideoJourney, TheDialogIsKeptForTheNextOfferAndForgetsTheLastOne) {
  PayScratchCardsInTheLobby();
  Boot();
  player.WaitFor(kLobbyButton, 5);
  player.Tap(kLobbyButton);
  player.WaitFor(kWatch, 3);
  const Ref<SceneObject> first = player.Find("watch_to_earn_dialog");
  WatchToTheEnd();
  EXPECT_TRUE(player.Sees("watch_to_earn_dialog/Panel/Body/Reward/Earned"));
  player.PressBack();
  player.WaitUntilGone("watch_to_earn_dialog", 3);

  player.Tap(kLobbyButton);
  player.WaitFor(kWatch, 3);
  player.Wait(0.5);
  EXPECT_EQ(player.Find("watch_to_earn_dialog"), first) << "a new dialog was made for the offer";
  EXPECT_TRUE(player.SeesNo("watch_to_earn_dialog/Panel/Body/Reward/Earned"))
      << "the dialog came back in the paid state of the offer before";
  EXPECT_EQ(player.Read("watch_to_earn_dialog/Panel/Body/Reward/Amount"), "x 2");
  WatchToTheEnd();
  EXPECT_EQ(player.Read("watch_to_earn_dialog/Panel/Body/Reward/Amount"), "x 2");
  player.PressBack();
  player.WaitUntilGone("watch_to_earn_dialog", 3);
}

TEST_F(RewardedVideoJourney, AnAdClosedEarlyPaysNothing) {
  PayScratchCardsInTheLobby();
  Boot();
  const int64_t cards = Balance(Currencies::ScratchCards);
  Core::HouseAdNetwork::Current()->SetFill(Core::HouseAdFill::CloseEarly);
  player.Tap(kLobbyButton);
  player.Tap(kWatch);
  player.WaitFor("house_ad/Countdown", 5);
  player.WaitUntilGone("house_ad", 8);
  player.Wait(3);  // past the wait for a late reward
  EXPECT_EQ(Balance(Currencies::ScratchCards), cards);
  EXPECT_TRUE(player.SeesText("The video couldn't play. Please try again in a little while."));
  Flush();
  EXPECT_EQ(StoredBalance(Currencies::ScratchCards), cards);
  EXPECT_THAT(server.TrackedValues("rewardedVideoPlayEndReason"),
              testing::ElementsAre("1#Aborted"));
}

// A wait for a late reward that the server spoiled ends all the same, within a minute.
TEST_F(RewardedVideoJourney, AnEndlessWaitForALateRewardEndsWithinAMinute) {
  PayScratchCardsInTheLobby();
  Boot();
  player.WaitFor(kLobbyButton, 5);
  MediationConstants::Instance()->Data()->abortDelay = std::numeric_limits<float>::infinity();
  const auto manager = New<MediationRewardedVideoAdsPlaybackManager>(
      RewardedVideoAdsConfigFactory::GetRewardedVideoAdsConfig());
  RewardedVideoAdsPlaybackManagerFactory::SetRewardedVideoAdsPlaybackManager(manager);
  const auto network = Core::HouseAdNetwork::Current();
  player.WaitUntil("a video is ready", [&] { return network->IsRewardedVideoAvailable(); }, 8);
  network->SetFill(Core::HouseAdFill::CloseEarly);
  manager->PlayVideo(RewardedVideoAdsPlacement::RewardedVideoAdsPlacementHUD);
  player.WaitFor("house_ad/Countdown", 5);
  player.WaitUntilGone("house_ad", 8);
  player.WaitUntilGone("processing_view_dialog", 61);
  Flush();
  EXPECT_THAT(server.TrackedValues("rewardedVideoPlayEndReason"),
              testing::ElementsAre("1#Aborted"));
}

// A manager let go while it waits for an ad to open, without its Dispose, goes with its last
// holder: its wait doesn't hold it, so no time-out comes later from a manager that nobody holds,
// and its spinner goes with it.
TEST_F(RewardedVideoJourney, AManagerLetGoWhileItWaitsGoesAndReportsNothingLater) {
  struct Asker final : IRewardedVideoAdsPlaybackManagerDelegate {
    void DidPlayVideo(bool result) override { reports.push_back(result); }
    std::vector<bool> reports;
  };
  Boot();
  player.WaitFor(kLobbyButton, 5);
  const auto network = Core::HouseAdNetwork::Current();
  player.WaitUntil("a video is ready", [&] { return network->IsRewardedVideoAvailable(); }, 8);
  network->SetFill(Core::HouseAdFill::NeverAnswer);
  auto manager = New<MediationRewardedVideoAdsPlaybackManager>(
      RewardedVideoAdsConfigFactory::GetRewardedVideoAdsConfig());
  const auto asker = New<Asker>();
  std::vector<bool> heard;
  const Subscription didPlay = manager->DidPlayVideo().Subscribe(
      Closure([&heard](bool result) { heard.push_back(result); }));
  manager->PlayVideoWithDelegate(RewardedVideoAdsPlacement::RewardedVideoAdsPlacementHUD, asker);
  player.WaitFor("processing_view_dialog", 2);
  ASSERT_TRUE(manager->IsPlaying());
  const Weak<MediationRewardedVideoAdsPlaybackManager> watched = manager;
  manager = nullptr;
  player.Wait(0.5);
  EXPECT_FALSE(watched) << "held by its own wait";
  player.Wait(Core::SharedConstants::Instance()->RewardedVideoAdsPlayTimeout() + 1.0);
  EXPECT_THAT(asker->reports, testing::ElementsAre());
  EXPECT_THAT(heard, testing::ElementsAre());
  EXPECT_TRUE(player.SeesNo("processing_view_dialog"));
  network->SetFill(Core::HouseAdFill::Fill);
}

// An ad service that takes the show and never opens the ad: the wait for it ends, the offer says
// the videos don't work for now, and the next ad that opens plays and pays as ever.
TEST_F(RewardedVideoJourney, AnAdThatNeverOpensEndsItsPlayAndTheNextOnePays) {
  PayScratchCardsInTheLobby();
  Boot();
  const int64_t cards = Balance(Currencies::ScratchCards);
  const float music = Music();
  player.Tap(kLobbyButton);
  player.WaitFor(kWatch, 3);
  const auto network = Core::HouseAdNetwork::Current();
  player.WaitUntil("a video is ready", [&] { return network->IsRewardedVideoAvailable(); }, 8);
  network->SetFill(Core::HouseAdFill::NeverAnswer);
  player.Tap(kWatch);
  player.WaitFor("processing_view_dialog", 2);
  player.WaitUntilGone("processing_view_dialog", 12);
  player.Wait(0.3);
  EXPECT_TRUE(player.SeesText("Videos aren't working right now. Please try again later."));
  EXPECT_EQ(Music(), music);
  EXPECT_EQ(Balance(Currencies::ScratchCards), cards);

  network->SetFill(Core::HouseAdFill::Fill);
  WatchToTheEnd();
  EXPECT_EQ(Balance(Currencies::ScratchCards), cards + 1);
  EXPECT_EQ(Music(), music);
  Flush();
  EXPECT_EQ(StoredBalance(Currencies::ScratchCards), cards + 1);
  EXPECT_THAT(server.TrackedValues("rewardedVideoPlayEndReason"),
              testing::ElementsAre("1#Error#PlayTimeout", "1#UserEngaged"));
}

// A second request while an ad plays is turned down for the one who asked, and only for them: the
// ad goes on muted, and pays the offer that started it.
TEST_F(RewardedVideoJourney, ARequestDuringAnAdIsTurnedDownAndTheAdPlaysOn) {
  struct Answer final : IRewardedVideoAdsPlaybackManagerDelegate {
    void DidPlayVideo(bool result) override { results.push_back(result); }
    std::vector<bool> results;
  };
  PayScratchCardsInTheLobby();
  Boot();
  const int64_t cards = Balance(Currencies::ScratchCards);
  const float music = Music();
  player.Tap(kLobbyButton);
  player.Tap(kWatch);
  player.WaitFor("house_ad/Countdown", 8);
  const auto playback =
      RewardedVideoAdsPlaybackManagerFactory::GetRewardedVideoAdsPlaybackManager();
  int heard = 0;
  const Subscription didPlay =
      playback->DidPlayVideo().Subscribe(Closure([&heard](bool) { ++heard; }));
  const auto second = New<Answer>();
  playback->PlayVideoWithDelegate(RewardedVideoAdsPlacement::RewardedVideoAdsPlacementScratcher,
                                  second);
  EXPECT_THAT(second->results, testing::ElementsAre(false));
  EXPECT_EQ(heard, 0) << "the refusal isn't the running ad's result";
  EXPECT_EQ(Music(), 0);

  player.WatchTheVideo();
  EXPECT_EQ(heard, 1);
  EXPECT_THAT(second->results, testing::ElementsAre(false));
  EXPECT_EQ(Balance(Currencies::ScratchCards), cards + 1);
  EXPECT_EQ(Music(), music);
  EXPECT_TRUE(player.Sees("watch_to_earn_dialog/Panel/Body/Reward/Earned"));
  Flush();
  EXPECT_THAT(server.TrackedValues("rewardedVideoPlayEndReason"),
              testing::ElementsAre("11#Error#AlreadyPlaying", "1#UserEngaged"));
}

// The asker's answer is its own: one that throws still leaves the end of the play told to those who
// listen for it, and so the music that the ad muted comes back.
TEST_F(RewardedVideoJourney, AnAskerWhoseAnswerThrowsLeavesTheMusicBack) {
  struct Answer final : IRewardedVideoAdsPlaybackManagerDelegate {
    void DidPlayVideo(bool) override { throw Error("an asker's fault"); }
  };
  AllowLoggedError("an asker's fault");
  Boot();
  const float music = Music();
  const auto playback =
      RewardedVideoAdsPlaybackManagerFactory::GetRewardedVideoAdsPlaybackManager();
  int heard = 0;
  const Subscription didPlay =
      playback->DidPlayVideo().Subscribe(Closure([&heard](bool) { ++heard; }));
  playback->PlayVideoWithDelegate(RewardedVideoAdsPlacement::RewardedVideoAdsPlacementHUD,
                                  New<Answer>());
  player.WaitFor("house_ad/Countdown", 8);
  EXPECT_EQ(Music(), 0);
  player.WatchTheVideo();
  EXPECT_EQ(heard, 1);
  EXPECT_EQ(Music(), music);
}

// A refused asker's answer is guarded as every other answer is: one that throws on hearing no
// is logged, and the ad that plays on still ends, pays and brings the music back.
TEST_F(RewardedVideoJourney, ARefusedAskerWhoseAnswerThrowsLeavesTheAdPlayingOn) {
  struct Thrower final : IRewardedVideoAdsPlaybackManagerDelegate {
    void DidPlayVideo(bool) override { throw Error("an asker's fault"); }
  };
  AllowLoggedError("an asker's fault");
  PayScratchCardsInTheLobby();
  Boot();
  const int64_t cards = Balance(Currencies::ScratchCards);
  const float music = Music();
  player.Tap(kLobbyButton);
  player.Tap(kWatch);
  player.WaitFor("house_ad/Countdown", 8);
  const auto playback =
      RewardedVideoAdsPlaybackManagerFactory::GetRewardedVideoAdsPlaybackManager();
  EXPECT_NO_THROW(playback->PlayVideoWithDelegate(
      RewardedVideoAdsPlacement::RewardedVideoAdsPlacementScratcher, New<Thrower>()));
  player.WatchTheVideo();
  EXPECT_EQ(Balance(Currencies::ScratchCards), cards + 1);
  EXPECT_EQ(Music(), music);
}

// Watch twice in one frame, before the spinner or the ad covers the offer, asks for one video:
// the second ask, which the ad service turned down, no longer comes back to the offer as the end
// of its play, which showed the video as failed under the ad and raised its end twice.
TEST_F(RewardedVideoJourney, WatchTwiceInOneFrameAsksOnce) {
  PayScratchCardsInTheLobby();
  Boot();
  const int64_t cards = Balance(Currencies::ScratchCards);
  player.Tap(kLobbyButton);
  player.WaitFor(kWatch, 3);
  player.Wait(0.5);
  const Ref<RewardedVideoAds::RewardedVideoAdsView> offer =
      Sight::Named("watch_to_earn_dialog")
          .front()
          ->GetComponentInChildren<RewardedVideoAds::RewardedVideoAdsView>();
  ASSERT_TRUE(offer);
  const auto message =
      offer->Owner().FindChild("Panel/Body/Message")->GetComponent<UI::FontController>();
  const std::string prompt = message->Text();
  RecordTheOffersRows();
  player.ClickInOneFrame({kWatch, kWatch});
  EXPECT_EQ(message->Text(), prompt) << "the video under way is no failure";
  player.WatchTheVideo();
  EXPECT_EQ(Balance(Currencies::ScratchCards), cards + 1);
  EXPECT_TRUE(player.Sees("watch_to_earn_dialog/Panel/Body/Reward/Earned"));
  // One press made the play: the second, which the play under way took as its own, is no click.
  EXPECT_THAT(Actions(), testing::ElementsAre("Click", "Collect"));
  Flush();
  EXPECT_THAT(server.TrackedValues("rewardedVideoPlayEndReason"),
              testing::ElementsAre("1#UserEngaged"));
}

// A start of the game again while a video plays or is awaited, after a lost connection, ends the
// play that the start replaces: whoever asked hears no, the music comes back and no spinner stays.
TEST_F(RewardedVideoJourney, ARestartDuringAVideoEndsItsPlay) {
  struct Answer final : IRewardedVideoAdsPlaybackManagerDelegate {
    void DidPlayVideo(bool result) override { results.push_back(result); }
    std::vector<bool> results;
  };
  PayScratchCardsInTheLobby();
  Boot();
  const float music = Music();
  for (const bool awaited : {false, true}) {
    SCOPED_TRACE(awaited ? "awaited" : "playing");
    if (awaited) Core::HouseAdNetwork::Current()->SetFill(Core::HouseAdFill::NeverAnswer);
    const auto asker = New<Answer>();
    RewardedVideoAdsPlaybackManagerFactory::GetRewardedVideoAdsPlaybackManager()
        ->PlayVideoWithDelegate(RewardedVideoAdsPlacement::RewardedVideoAdsPlacementHUD, asker);
    if (awaited) {
      player.WaitFor("processing_view_dialog", 2);
    } else {
      player.WaitFor("house_ad/Countdown", 8);
      EXPECT_EQ(Music(), 0);
    }
    server.FailNext(Fault::Unreachable);
    Core::ChangeEventControllerLocator::Get()->FlushChangeEvents(true);
    player.WaitForConnectionError();
    player.Retry();
    player.Wait(1);
    EXPECT_THAT(asker->results, testing::ElementsAre(false));
    EXPECT_EQ(Music(), music);
    EXPECT_TRUE(player.SeesNo("processing_view_dialog"));
    Core::HouseAdNetwork::Current()->SetFill(Core::HouseAdFill::Fill);
    if (player.Sees("house_ad/Close")) player.Tap("house_ad/Close");
    player.WaitUntilGone("house_ad", 12);
  }
}

// A request that no video answers in time ends with its message alone, and the offer that asked is
// let go: a later play that nobody's offer asked for pays nothing through it.
TEST_F(RewardedVideoJourney, AnOfferWhoseRequestTimedOutHearsNoLaterPlay) {
  PayScratchCardsInTheLobby();
  Boot();
  player.Tap(kLobbyButton);
  player.WaitFor(kWatch, 3);
  WatchToTheEnd();
  const int64_t cards = Balance(Currencies::ScratchCards);
  const auto network = Core::HouseAdNetwork::Current();
  network->SetFill(Core::HouseAdFill::NeverAnswer);
  player.Wait(2);
  player.Tap(kWatch);
  player.WaitFor("message_dialog", 8);
  player.Wait(0.5);
  player.Tap("message_dialog/Positive");
  player.WaitUntilGone("message_dialog", 3);
  EXPECT_TRUE(player.Sees("watch_to_earn_dialog"));

  network->SetFill(Core::HouseAdFill::Fill);
  player.WaitUntil("a video is ready", [&] { return network->IsRewardedVideoAvailable(); }, 8);
  RewardedVideoAdsPlaybackManagerFactory::GetRewardedVideoAdsPlaybackManager()->PlayVideo(
      RewardedVideoAdsPlacement::RewardedVideoAdsPlacementHUD);
  player.WatchTheVideo();
  player.Wait(0.5);
  EXPECT_EQ(Balance(Currencies::ScratchCards), cards) << "the offer took the play for its own";
}

// With the server's tracking switch off, the videos pay as before and nothing is counted.
TEST_F(RewardedVideoJourney, AnAdServiceThatNeverAnswersLetsThePlayerGo) {
  PayScratchCardsInTheLobby();
  server.GameModel<MediationConstantsMessage>("MediationConstants").trackingEnabled = false;
  Boot();
  const int64_t cards = Balance(Currencies::ScratchCards);
  player.Tap(kLobbyButton);
  player.WaitFor(kWatch, 3);
  // The ad that loaded at login is used up by a first video; the next never comes.
  WatchToTheEnd();
  Core::HouseAdNetwork::Current()->SetFill(Core::HouseAdFill::NeverAnswer);
  player.Wait(2);
  player.Tap(kWatch);
  player.WaitFor("processing_view_dialog", 2);
  player.WaitFor("message_dialog", 7);
  EXPECT_TRUE(player.SeesNo("processing_view_dialog"));
  EXPECT_TRUE(player.SeesText("The video couldn't play. Please try again in a little while."));
  EXPECT_EQ(Balance(Currencies::ScratchCards), cards + 1);
  Flush();
  EXPECT_TRUE(server.TrackedValues("rewardedVideoPlayStart").empty());
  EXPECT_TRUE(server.TrackedValues("rewardedVideoPlayEndReason").empty());
}

// A new configuration from the server tells the ad service who plays again, once, and never
// starts the service a second time.
TEST_F(RewardedVideoJourney, ANewConfigurationTellsTheAdServiceAgainWithoutStartingItTwice) {
  Boot();
  const auto network = Core::HouseAdNetwork::Current();
  ASSERT_EQ(network->InitCount(), 1);
  const std::string user = network->UserId();
  ASSERT_FALSE(user.empty());
  network->SetUserId("someone else");
  network->SetDynamicUserId("someone else");
  RewardedVideoAdsConfigFactory::GetRewardedVideoAdsConfig()->ConfigUpdated()();
  EXPECT_TRUE(MediationAdsManager::Instance()->IsInitialized());
  EXPECT_EQ(network->UserId(), user);
  EXPECT_EQ(network->DynamicUserId(), user);
  EXPECT_EQ(network->InitCount(), 1);
  // And it still plays.
  player.Tap(kLobbyButton);
  player.WaitFor(kWatch, 3);
  WatchToTheEnd();
  EXPECT_EQ(network->InitCount(), 1);
}

// An ad service that turns a show down in the call that asks for it, before it returns: the play
// ends there, once. The wait for the ad to open, begun after the call, later ended it a second
// time, raising its end twice and marking the videos as broken.
TEST_F(RewardedVideoJourney, AShowTurnedDownInTheCallItselfEndsThePlayOnce) {
  Boot();
  const Ref<Core::IAdNetwork> house = Core::HouseAdNetwork::Current();
  Core::AdNetworkLocator::Set(New<AnsweringAdNetwork>(house));
  const auto manager = New<MediationRewardedVideoAdsPlaybackManager>(
      RewardedVideoAdsConfigFactory::GetRewardedVideoAdsConfig());
  RewardedVideoAdsPlaybackManagerFactory::SetRewardedVideoAdsPlaybackManager(manager);
  std::vector<bool> ends;
  const Subscription didPlay =
      manager->DidPlayVideo().Subscribe(Closure([&ends](bool result) { ends.push_back(result); }));
  manager->PlayVideo(RewardedVideoAdsPlacement::RewardedVideoAdsPlacementHUD);
  EXPECT_THAT(ends, testing::ElementsAre(false));
  // Past the wait for the ad to open.
  player.Wait(Core::SharedConstants::Instance()->RewardedVideoAdsPlayTimeout() + 1.5);
  EXPECT_THAT(ends, testing::ElementsAre(false)) << "the play ended twice";
  EXPECT_FALSE(manager->SdkFailed());
  EXPECT_TRUE(player.SeesNo("processing_view_dialog"));
  Core::AdNetworkLocator::Set(house);
  Flush();
  EXPECT_THAT(
      server.TrackedValues("rewardedVideoPlayEndReason"),
      testing::ElementsAre(Format("1#Error#ShowFailed#{0}", AnsweringAdNetwork::kShowFailedCode)));
}

}  // namespace
}  // namespace Tarnix::Game
