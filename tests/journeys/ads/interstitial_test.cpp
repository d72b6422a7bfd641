#include <gmock/gmock.h>

#include <algorithm>
#include <utility>

#include "base/format.h"
#include "client/context/shared_constants.h"
#include "client/i_change_event_controller.h"
#include "engine/animation/animator.h"
#include "engine/runtime/time.h"
#include "features/ads/interstitial_ads.h"
#include "game/shell/navigation/application_controller.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "platform/ads/house_ad_network.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/change_events/ad_events.gen.h"
#include "protocol/messages/core/shared_constants.gen.h"
#include "tests/support/client/answering_ad_network.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/ui/broken_template.h"
#include "ui/dialogs/processing_dialog.h"

namespace Tarnix::Game {

using namespace ::Tarnix::RewardedVideoAds;

namespace {

using namespace Testing;
using testing::ElementsAre;

/// After each round the game shows an advertisement of its own accord, paced by the server.
class InterstitialJourney : public JourneyTest {
 protected:
  InterstitialJourney() { offerInterstitials = true; }

  /// No wait between two ads, and no pause between two loads: only the day's cap holds them back.
  /// The ads take their pause when they start, which the first launch does on the built-in data:
  /// a second launch has the server's.
  SharedConstantsMessage& Pacing() {
    auto& constants = *server.GameModel<AppConstantsMessage>("AppConstants").sharedConstants;
    constants.minTimeUntilNextInterstitialAdInSeconds = 0;
    constants.interstitialAdsRequestCooldown = 1;
    return constants;
  }

  /// A player of level 5 in the lobby, on the server's pacing, whose ads never answer.
  void BootWithAdsThatNeverAnswer() {
    Pacing();
    SetStoredLevel(5);
    Boot();
    player.CloseCollectionLevelsIntro();
    Restart();
    Core::HouseAdNetwork::Current()->SetFill(Core::HouseAdFill::NeverAnswer);
  }

  /// A player of level 5 plays a round out in a room whose ads never answer, and goes through the
  /// rewards to the wait for the ad, which shows the processing dialog.
  void PlayARoundToTheWaitForAnAdThatNeverComes() {
    BootWithAdsThatNeverAnswer();
    player.EnterRoom("Moonlit Garden");
    player.StartRound({.cards = 1});
    player.WaitForTheRace();
    player.PlayItOut();
    player.WaitUntil(
        "the wait for the ad",
        [&] {
          if (GamePlayer::RoomState() == "Base Layer.Interstitial") return true;
          for (const char* button : {"Buttons/Skip", "Buttons/Continue"}) {
            if (player.Sees("post_bingo_reward_dialog") && player.CanTap(button)) {
              player.Tap(button);
              break;
            }
          }
          return false;
        },
        60);
  }
};

TEST_F(InterstitialJourney, WithADayCapOfThreeTheFourthRoundShowsNone) {
  Pacing().interstitialAdsDayCap = 3;
  SetStoredLevel(5);
  Boot();
  player.CloseCollectionLevelsIntro();
  Restart();
  player.EnterRoom("Moonlit Garden");
  for (int round = 1; round <= 4; ++round) {
    player.PlayARound({.cards = 1});
    EXPECT_EQ(player.AdsAfterRounds(), std::min(round, 3)) << "after round " << round;
  }
  EXPECT_EQ(server.ReceivedEvents<InterstitialAdsSeenChangeEventMessage>().size(), 3u);
  ExpectServerAgrees();
}

TEST_F(InterstitialJourney, AnAdServiceThatNeverAnswersFreesTheRoomAfterFiveSeconds) {
  PlayARoundToTheWaitForAnAdThatNeverComes();
  const double waitStarted = Time::Unscaled();
  player.WaitFor("processing_view_dialog", 2);
  player.WaitUntil(
      "the room to go on", [&] { return GamePlayer::RoomState() != "Base Layer.Interstitial"; }, 8);
  EXPECT_NEAR(Time::Unscaled() - waitStarted, 5, 1);
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesNo("processing_view_dialog"));
  EXPECT_TRUE(player.SeesNo("house_ad"));
  // The next round can be chosen and played, once the super tournament's summary is closed.
  player.WaitUntil("the card picker", [&] {
    if (player.Sees("super_tournament_hub_dialog") &&
        player.CanTap("super_tournament_hub_dialog/Panel/Close")) {
      player.Tap("super_tournament_hub_dialog/Panel/Close");
    }
    return player.CanChooseCards(1);
  });
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  ExpectServerAgrees();
}

// Each ad tells the server of its placement when it opens, and how it ended, with the service's
// code when it failed to show; one that never opened tells only of its end.
TEST_F(InterstitialJourney, EachAdTellsTheServerWhenItOpenedAndHowItEnded) {
  Pacing();
  SetStoredLevel(5);
  Boot();
  player.CloseCollectionLevelsIntro();
  Restart();
  player.EnterRoom("Moonlit Garden");
  player.PlayARound({.cards = 1});
  ASSERT_EQ(player.AdsAfterRounds(), 1);
  const std::string placement = std::to_string(Pacing().interstitialAdsPlacement);
  EXPECT_THAT(server.TrackedValues("interstitialPlayStart"), ElementsAre(placement));
  EXPECT_THAT(server.TrackedValues("interstitialPlayEndReason"),
              ElementsAre(placement + "#VideoEnded"));

  Core::HouseAdNetwork::Current()->SetFill(Core::HouseAdFill::FailOnShow);
  player.PlayARound({.cards = 1});
  ExpectServerAgrees();
  EXPECT_THAT(server.TrackedValues("interstitialPlayStart"), ElementsAre(placement));
  EXPECT_THAT(
      server.TrackedValues("interstitialPlayEndReason"),
      ElementsAre(placement + "#VideoEnded", Format("{0}#Error#ShowFailed#{1}", placement,
                                                    Core::HouseAdNetwork::kShowFailedCode)));
}

// The room left while its ad is awaited: the wait's end, when it comes, lets no later visit's round
// go on past the ad of its own.
TEST_F(InterstitialJourney, AnAdThatEndsAfterItsRoomWasLeftLetsNoLaterRoundOn) {
  PlayARoundToTheWaitForAnAdThatNeverComes();
  const auto room = As<Behaviour>(ApplicationController::Instance()->GetBingoRoomController());
  const Ref<Animator> graph = room->GetComponent<Animator>();
  graph->SetTrigger("RoomIsInactive");
  player.WaitUntil(
      "the room at rest", [] { return GamePlayer::RoomState() == "Base Layer.Rest"; }, 5);
  player.Wait(6);
  EXPECT_TRUE(player.SeesNo("processing_view_dialog"));
  EXPECT_FALSE(graph->GetBool("ShowInterstitialAdsComplete"));
}

/// Hears what the interstitials report.
class Listener final : public IInterstitialAdsManagerDelegate {
 public:
  void DidShowInterstitial(bool shown) override { reports.push_back(shown); }
  std::vector<bool> reports;
};

// A start of the game again, after a lost connection, while an ad is awaited ends the wait that
// the new start's managers replace: whoever asked hears that no ad showed, and no spinner stays.
TEST_F(InterstitialJourney, ARestartWhileAnAdIsAwaitedEndsItsWait) {
  BootWithAdsThatNeverAnswer();
  const auto listener = New<Listener>();
  InterstitialAdsManagerFactory::GetInterstitialAdsManager()->ShowInterstitialAdWithDelegate(
      listener, InterstitialAdsConfig::GetInterstitialAdsPlacement());
  player.WaitFor("processing_view_dialog", 2);
  server.FailNext(Fault::Unreachable);
  Core::ChangeEventControllerLocator::Get()->FlushChangeEvents(true);
  player.WaitForConnectionError();
  player.Retry();
  EXPECT_THAT(listener->reports, testing::ElementsAre(false));
  player.Wait(6);
  EXPECT_THAT(listener->reports, testing::ElementsAre(false)) << "once";
  EXPECT_TRUE(player.SeesNo("processing_view_dialog"));
}

// An ad service that answers within the call that asks it: an ad loaded at once is shown at once,
// and a show turned down at once ends the flow there, once, with its spinner. The flow's state
// and waits were set after the call: the loaded ad waited out the request's time-out unshown, and
// the turned-down show left the spinner up until a second end, which marked the ads as broken.
TEST_F(InterstitialJourney, AnAdServiceAnsweringWithinItsCallEndsEachFlowOnce) {
  BootWithAdsThatNeverAnswer();
  const Ref<Core::IAdNetwork> house = Core::HouseAdNetwork::Current();
  const auto network = New<AnsweringAdNetwork>(house);
  Core::AdNetworkLocator::Set(network);
  const auto ads = New<MediationInterstitialAdsManager>();
  const auto earlier = InterstitialAdsManagerFactory::GetInterstitialAdsManager();
  InterstitialAdsManagerFactory::SetInterstitialAdsManager(ads);
  earlier->Dispose();
  int ends = 0;
  const Subscription didShow =
      ads->DidShowInterstitial().Subscribe(Closure([&ends](bool) { ++ends; }));
  const float longestWait =
      std::max(Core::SharedConstants::Instance()->InterstitialAdsRequestTimeout(),
               Core::SharedConstants::Instance()->InterstitialAdsShowTimeout()) +
      1.0f;
  for (const bool loaded : {false, true}) {
    SCOPED_TRACE(loaded ? "an ad loaded ahead" : "an ad loaded for the show");
    if (loaded) network->LoadInterstitial();
    const auto listener = New<Listener>();
    ads->ShowInterstitialAdWithDelegate(listener,
                                        InterstitialAdsConfig::GetInterstitialAdsPlacement());
    EXPECT_THAT(listener->reports, ElementsAre(false));
    EXPECT_TRUE(player.SeesNo("processing_view_dialog"));
    player.Wait(longestWait);
    EXPECT_THAT(listener->reports, ElementsAre(false)) << "once";
    EXPECT_EQ(std::exchange(ends, 0), 1) << "the flow ended twice";
    EXPECT_TRUE(player.SeesNo("processing_view_dialog"));
    EXPECT_FALSE(ads->SdkFailed());
  }
  Core::AdNetworkLocator::Set(house);
}

// A second ask while an ad is awaited hears no at once, and the first asker, not the second, is
// the one who hears how the awaited ad ended: no flow is left waiting for an answer given away.
TEST_F(InterstitialJourney, AnAskWhileAnAdIsAwaitedLeavesTheFirstAskerItsAnswer) {
  BootWithAdsThatNeverAnswer();
  const auto ads = InterstitialAdsManagerFactory::GetInterstitialAdsManager();
  const auto first = New<Listener>();
  const auto second = New<Listener>();
  ads->ShowInterstitialAdWithDelegate(first, InterstitialAdsConfig::GetInterstitialAdsPlacement());
  player.WaitFor("processing_view_dialog", 2);
  ads->ShowInterstitialAdWithDelegate(second, InterstitialAdsConfig::GetInterstitialAdsPlacement());
  EXPECT_THAT(second->reports, ElementsAre(false));
  EXPECT_THAT(first->reports, ElementsAre());
  player.Wait(Core::SharedConstants::Instance()->InterstitialAdsRequestTimeout() + 1.0);
  EXPECT_THAT(first->reports, ElementsAre(false));
  EXPECT_THAT(second->reports, ElementsAre(false)) << "once";
  EXPECT_TRUE(player.SeesNo("processing_view_dialog"));
}

// A manager let go while it waits on the ad service, without its Dispose, goes with its last
// holder: its wait doesn't hold it, so no time-out comes later from a manager that nobody holds,
// and its spinner goes with it.
TEST_F(InterstitialJourney, AManagerLetGoWhileItWaitsGoesAndReportsNothingLater) {
  BootWithAdsThatNeverAnswer();
  auto ads = New<MediationInterstitialAdsManager>();
  const auto asker = New<Listener>();
  std::vector<bool> heard;
  const Subscription didShow = ads->DidShowInterstitial().Subscribe(
      Closure([&heard](bool shown) { heard.push_back(shown); }));
  ads->ShowInterstitialAdWithDelegate(asker, InterstitialAdsConfig::GetInterstitialAdsPlacement());
  player.WaitFor("processing_view_dialog", 2);
  ASSERT_TRUE(ads->IsRequestPending());
  const Weak<MediationInterstitialAdsManager> watched = ads;
  ads = nullptr;
  player.Wait(0.5);
  EXPECT_FALSE(watched) << "held by its own wait";
  player.Wait(Core::SharedConstants::Instance()->InterstitialAdsRequestTimeout() + 1.0);
  EXPECT_THAT(asker->reports, ElementsAre());
  EXPECT_THAT(heard, ElementsAre());
  EXPECT_TRUE(player.SeesNo("processing_view_dialog"));
}

// The asker's answer is its own: one that throws still leaves the end of the ad told to those who
// listen for it, among them the music that an ad mutes.
TEST_F(InterstitialJourney, AnAskerWhoseAnswerThrowsStillLeavesTheEndTold) {
  struct Thrower final : IInterstitialAdsManagerDelegate {
    void DidShowInterstitial(bool) override { throw Error("an asker's fault"); }
  };
  AllowLoggedError("an asker's fault");
  BootWithAdsThatNeverAnswer();
  const auto ads = InterstitialAdsManagerFactory::GetInterstitialAdsManager();
  std::vector<bool> heard;
  const Subscription didShow = ads->DidShowInterstitial().Subscribe(
      Closure([&heard](bool shown) { heard.push_back(shown); }));
  ads->ShowInterstitialAdWithDelegate(New<Thrower>(),
                                      InterstitialAdsConfig::GetInterstitialAdsPlacement());
  player.Wait(Core::SharedConstants::Instance()->InterstitialAdsRequestTimeout() + 1.0);
  EXPECT_THAT(heard, ElementsAre(false));
  EXPECT_TRUE(player.SeesNo("processing_view_dialog"));
}

// A second asker that throws on hearing no is logged like any other asker, and the first still
// hears how its own ad ended.
TEST_F(InterstitialJourney, ARefusedAskerWhoseAnswerThrowsLeavesTheFirstItsAnswer) {
  struct Thrower final : IInterstitialAdsManagerDelegate {
    void DidShowInterstitial(bool) override { throw Error("an asker's fault"); }
  };
  AllowLoggedError("an asker's fault");
  BootWithAdsThatNeverAnswer();
  const auto ads = InterstitialAdsManagerFactory::GetInterstitialAdsManager();
  const auto first = New<Listener>();
  ads->ShowInterstitialAdWithDelegate(first, InterstitialAdsConfig::GetInterstitialAdsPlacement());
  player.WaitFor("processing_view_dialog", 2);
  EXPECT_NO_THROW(ads->ShowInterstitialAdWithDelegate(
      New<Thrower>(), InterstitialAdsConfig::GetInterstitialAdsPlacement()));
  player.Wait(Core::SharedConstants::Instance()->InterstitialAdsRequestTimeout() + 1.0);
  EXPECT_THAT(first->reports, ElementsAre(false));
  EXPECT_TRUE(player.SeesNo("processing_view_dialog"));
}

// The ad that a round's end loads ahead shows no spinner, so its answer, or its time-out, takes
// down none either: the spinner of a purchase made meanwhile stays until the purchase ends.
TEST_F(InterstitialJourney, AnAdLoadedAheadLeavesAPurchasesSpinnerUp) {
  BootWithAdsThatNeverAnswer();
  const auto purchase = New<UI::ProcessingViewController>();
  UI::ProcessingViewController::Present(purchase, UI::ViewPresentation::Immediate);
  player.WaitFor("processing_view_dialog", 2);
  ASSERT_TRUE(InterstitialAdsManagerFactory::GetInterstitialAdsManager()->RequestInterstitialAd());
  player.Wait(Core::SharedConstants::Instance()->InterstitialAdsRequestTimeout() + 1.0);
  EXPECT_TRUE(player.Sees("processing_view_dialog"));
  UI::ProcessingViewController::Dismiss(purchase);
  player.WaitUntilGone("processing_view_dialog", 3);
}

// Without an ad service a message stands for the ad, under the same pacing: one in ten minutes.
TEST_F(InterstitialJourney, WithoutAnAdServiceAMessageStandsForTheAdUnderThePacing) {
  SetStoredLevel(5);
  Boot();
  player.CloseCollectionLevelsIntro();
  const auto shipped = InterstitialAdsManagerFactory::GetInterstitialAdsManager();
  const auto editor = New<EditorInterstitialAdsManager>();
  InterstitialAdsManagerFactory::SetInterstitialAdsManager(editor);
  EXPECT_TRUE(editor->IsUserEligibleForInterstitialAds());
  EXPECT_TRUE(editor->RequestInterstitialAd());
  EXPECT_FALSE(editor->SdkFailed());

  const auto listener = New<Listener>();
  editor->ShowInterstitialAdWithDelegate(listener, InterstitialAdsPlacement::Generic);
  player.WaitFor("message_dialog", 3);
  EXPECT_TRUE(player.SeesText("Interstitial Debug"));
  EXPECT_TRUE(player.SeesText("Interstitial Shown"));
  EXPECT_TRUE(listener->reports.empty()) << "told once the message is confirmed";
  // A second ask while the message stands is refused alone: the first asker keeps its answer.
  const auto other = New<Listener>();
  editor->ShowInterstitialAdWithDelegate(other, InterstitialAdsPlacement::Generic);
  EXPECT_EQ(other->reports, std::vector<bool>{false});
  player.Tap("message_dialog/Panel/Body/Buttons/Positive");
  player.WaitUntilGone("message_dialog");
  EXPECT_EQ(listener->reports, std::vector<bool>{true});

  // Paced out now: the next is refused at once.
  EXPECT_GT(InterstitialAdsConfig::TimeRemaining(), 0);
  EXPECT_FALSE(editor->RequestInterstitialAd());
  editor->ShowInterstitialAdWithDelegate(listener, InterstitialAdsPlacement::LevelStart);
  EXPECT_EQ(listener->reports, (std::vector<bool>{true, false}));
  InterstitialAdsManagerFactory::SetInterstitialAdsManager(shipped);
  ExpectServerAgrees();
  EXPECT_EQ(server.ReceivedEvents<InterstitialAdsSeenChangeEventMessage>().size(), 1u);
}

// A stand-in whose message can't be shown reports no ad, so whoever waits for it goes on.
TEST_F(InterstitialJourney, AStandInWhoseMessageCantShowReportsNoAd) {
  SetStoredLevel(5);
  Boot();
  player.CloseCollectionLevelsIntro();
  const auto shipped = InterstitialAdsManagerFactory::GetInterstitialAdsManager();
  const auto editor = New<EditorInterstitialAdsManager>();
  InterstitialAdsManagerFactory::SetInterstitialAdsManager(editor);
  const auto listener = New<Listener>();
  BreakTemplateOnce("message_dialog");
  editor->ShowInterstitialAdWithDelegate(listener, InterstitialAdsPlacement::Generic);
  player.WaitUntil("the report", [&] { return !listener->reports.empty(); }, 3);
  EXPECT_EQ(listener->reports, std::vector<bool>{false});
  InterstitialAdsManagerFactory::SetInterstitialAdsManager(shipped);
}

}  // namespace
}  // namespace Tarnix::Game
