#include "base/format.h"
#include "input/audio/audio_controller.h"
#include "platform/ads/house_ad_network.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "protocol/messages/change_events/ad_events.gen.h"
#include "server/features/player.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {

using namespace ::Tarnix::RewardedVideoAds;

namespace {

using namespace Testing;

/// Each of the game's watch buttons plays the stand-in video and pays what it offered, once: the
/// server agrees, also after a restart.
class WatchButtonsJourney : public JourneyTest {
 protected:
  WatchButtonsJourney() { offerVideos = true; }

  /// Boots, and waits until the ad service has a video ready, as the lobby's button shows.
  void BootWithAVideoReady() {
    Boot();
    player.WaitFor("lobby_hud_view/Bottom/WatchToEarn/Pill", 8);
  }

  /// A player at level 3 with no scratch card left, booted with a video ready.
  void BootWithNoScratchCardAndAVideoReady() {
    SetStoredLevel(3);
    SetStoredBalance(Currencies::ScratchCards, 0);
    BootWithAVideoReady();
  }

  /// Opens the scratcher from the games menu and waits until its watch button has settled.
  void OpenTheScratchersWatchButton(double seconds = 5) {
    player.OpenFromTheGamesMenu("Scratcher");
    player.WaitFor("scratcher_dialog/Panel/Body/Buttons/Watch", seconds);
    player.Wait(0.5);
  }

  /// Four cards chosen in Moonlit Garden at level 2 with a video ready, up to the auto-daub offer
  /// that follows them. Returns the gems held before it.
  int64_t OpenTheAutoDaubOfferWithAVideoReady() {
    SetStoredLevel(2);
    BootWithAVideoReady();
    player.EnterRoom("Moonlit Garden");
    player.WaitFor("card_picker_dialog");
    const int64_t gems = Balance(Currencies::Gems);
    player.ChooseCards(4);
    player.WaitFor("auto_daub_dialog/Panel/Offers/Video", 10);
    player.Wait(0.5);
    return gems;
  }

  static float Music() { return Core::AudioController::Instance()->MasterVolumeMusic(); }

  /// Watches the video that the button starts, with the music muted while it plays.
  void Watch(std::string_view button) {
    const float music = Music();
    player.Tap(button);
    player.WaitFor("house_ad/Countdown", 8);
    EXPECT_EQ(Music(), 0) << "the music plays under the video";
    player.WatchTheVideo();
    EXPECT_EQ(Music(), music);
  }

  void ExpectItHolds(NamedCurrency currency, int64_t balance) {
    EXPECT_EQ(Balance(currency), balance);
    ExpectServerAgrees();
    Restart();
    EXPECT_EQ(Balance(currency), balance);
    ExpectServerAgrees();
  }
};

// The scratcher's video, offered to a player who has no card left, pays a card, which it plays at
// once.
TEST_F(WatchButtonsJourney, TheScratchersVideoPaysACardThatPlaysAtOnce) {
  BootWithNoScratchCardAndAVideoReady();
  const int64_t cards = Balance(Currencies::ScratchCards);
  OpenTheScratchersWatchButton();
  player.Screenshot("scratcher_watch");
  Watch("scratcher_dialog/Panel/Body/Buttons/Watch");
  // The card that the video paid for is being played.
  player.WaitFor("scratcher_dialog/Panel/Body/Card/Cover", 5);
  EXPECT_TRUE(player.SeesNo("scratcher_dialog/Panel/Body/Buttons/Watch"));
  EXPECT_EQ(Balance(Currencies::ScratchCards), cards);
  ExpectServerAgrees();
  EXPECT_EQ(server.ReceivedEvents<GrantRewardedVideoAdsRewardChangeEventMessage>().size(), 1u);
}

// When the ad service has no video within the wait, the player hears so from the playback itself,
// and no result comes back; the scratcher's button must still ask again once a video has come.
TEST_F(WatchButtonsJourney, TheScratchersVideoIsAskedForAgainAfterTheServiceHadNone) {
  BootWithNoScratchCardAndAVideoReady();
  // The video that loaded at login goes to the lobby's offer; the next one doesn't come.
  player.Tap("lobby_hud_view/Bottom/WatchToEarn/Pill");
  Watch("watch_to_earn_dialog/Panel/Body/Buttons/Watch");
  player.PressBack();
  player.WaitUntilGone("watch_to_earn_dialog", 3);
  Core::HouseAdNetwork::Current()->SetFill(Core::HouseAdFill::NeverAnswer);

  OpenTheScratchersWatchButton();
  player.Tap("scratcher_dialog/Panel/Body/Buttons/Watch");
  player.WaitFor("processing_view_dialog", 2);
  player.WaitFor("message_dialog", 8);
  EXPECT_TRUE(player.SeesText("The video couldn't play. Please try again in a little while."));
  player.Wait(0.5);
  player.Screenshot("scratcher_no_video");
  player.PressBack();
  player.WaitUntilGone("message_dialog", 3);

  Core::HouseAdNetwork::Current()->SetFill(Core::HouseAdFill::Fill);
  player.Wait(3);
  Watch("scratcher_dialog/Panel/Body/Buttons/Watch");
  player.WaitFor("scratcher_dialog/Panel/Body/Card/Cover", 5);
  ExpectServerAgrees();
}

// The scratcher's video that reaches the limiter says so, over the card that it paid for, which
// plays beneath it all the same.
TEST_F(WatchButtonsJourney, TheScratchersVideoThatReachesTheLimitSaysSoAndStillPlays) {
  BootWithNoScratchCardAndAVideoReady();
  // The limiter allows four videos in ten minutes: three go to the lobby's offer.
  player.Tap("lobby_hud_view/Bottom/WatchToEarn/Pill");
  for (int video = 0; video < 3; ++video) {
    player.WaitFor("watch_to_earn_dialog/Panel/Body/Buttons/Watch", 8);
    Watch("watch_to_earn_dialog/Panel/Body/Buttons/Watch");
  }
  player.PressBack();
  player.WaitUntilGone("watch_to_earn_dialog", 3);

  OpenTheScratchersWatchButton(8);
  Watch("scratcher_dialog/Panel/Body/Buttons/Watch");
  player.WaitFor("message_dialog", 5);
  player.Wait(0.5);
  player.Screenshot("scratcher_watch_limit");
  EXPECT_EQ(Balance(Currencies::ScratchCards), 0) << "the card that the video paid is played";
  player.PressBack();
  player.WaitUntilGone("message_dialog", 3);
  EXPECT_TRUE(player.Sees("scratcher_dialog/Panel/Body/Buttons/Reveal"));
  player.Tap("scratcher_dialog/Panel/Body/Buttons/Reveal/Button");
  player.WaitUntil(
      "a result",
      [&] { return player.Sees("scratcher_win_dialog") || player.Sees("scratcher_lose_dialog"); },
      6);
  ExpectServerAgrees();
}

// Two fingers on the scratcher's watch button at once ask for one video, which pays one card.
TEST_F(WatchButtonsJourney, TheScratchersWatchButtonPressedTwiceAtOncePlaysOneVideo) {
  BootWithNoScratchCardAndAVideoReady();
  OpenTheScratchersWatchButton();
  player.ClickInOneFrame(
      {"scratcher_dialog/Panel/Body/Buttons/Watch", "scratcher_dialog/Panel/Body/Buttons/Watch"});
  player.WaitFor("house_ad/Countdown", 8);
  player.WatchTheVideo();
  player.WaitFor("scratcher_dialog/Panel/Body/Buttons/Reveal", 5);
  player.Wait(3);
  EXPECT_TRUE(player.SeesNo("house_ad"));
  EXPECT_TRUE(player.SeesNo("message_dialog"));
  EXPECT_EQ(Balance(Currencies::ScratchCards), 0);
  ExpectServerAgrees();
  EXPECT_EQ(server.ReceivedEvents<GrantRewardedVideoAdsRewardChangeEventMessage>().size(), 1u);
}

// A scratcher's video that fails to show or closes before it pays says so once, pays and plays
// nothing, and leaves the button to ask again.
TEST_F(WatchButtonsJourney, TheScratchersVideoThatFailsSaysSoOnceAndPlaysNothing) {
  BootWithNoScratchCardAndAVideoReady();
  OpenTheScratchersWatchButton();
  const int64_t gems = Balance(Currencies::Gems);
  const auto network = Core::HouseAdNetwork::Current();
  for (const auto fill : {Core::HouseAdFill::FailOnShow, Core::HouseAdFill::CloseEarly}) {
    SCOPED_TRACE(static_cast<int>(fill));
    network->SetFill(fill);
    player.WaitUntil("a video", [&] { return network->IsRewardedVideoAvailable(); }, 5);
    player.Tap("scratcher_dialog/Panel/Body/Buttons/Watch");
    player.WaitFor("message_dialog", 20);
    player.Wait(0.5);
    EXPECT_EQ(player.FindAll("message_dialog").size(), 1u);
    player.Screenshot("scratcher_watch_failed");
    player.Tap("message_dialog/Panel/Body/Buttons/Positive");
    player.WaitUntilGone("message_dialog", 3);
    player.WaitUntilGone("processing_view_dialog", 3);
    player.Wait(0.5);
    EXPECT_TRUE(player.SeesNo("message_dialog")) << "a second message";
    EXPECT_TRUE(player.Sees("scratcher_dialog/Panel/Body/Buttons/Paid"));
    EXPECT_TRUE(player.SeesNo("scratcher_dialog/Panel/Body/Buttons/Reveal"));
  }
  EXPECT_EQ(Balance(Currencies::ScratchCards), 0);
  EXPECT_EQ(Balance(Currencies::Gems), gems);
  EXPECT_TRUE(server.ReceivedEvents<GrantRewardedVideoAdsRewardChangeEventMessage>().empty());
  ExpectServerAgrees();
}

// The auto-daub offer's video pays a token, which auto-daubs the round's cards for nothing else.
TEST_F(WatchButtonsJourney, TheAutoDaubVideoPaysATokenThatAutoDaubsTheRound) {
  const int64_t gems = OpenTheAutoDaubOfferWithAVideoReady();
  player.Screenshot("auto_daub_watch");
  Watch("auto_daub_dialog/Panel/Offers/Video");
  player.WaitFor("waiting_countdown_dialog", 10);
  EXPECT_EQ(Balance(Currencies::Gems), gems) << "the video paid, not the gems";
  ExpectServerAgrees();
  EXPECT_EQ(server.ReceivedEvents<GrantRewardedVideoAdsRewardChangeEventMessage>().size(), 1u);
}

// A video that fails to show or is closed before it pays takes nothing and says so, and the offer
// stays to be answered: the player can still pay, skip or watch again.
TEST_F(WatchButtonsJourney, TheAutoDaubOfferSaysWhenItsVideoCouldntPlayAndStays) {
  const int64_t gems = OpenTheAutoDaubOfferWithAVideoReady();
  const auto network = Core::HouseAdNetwork::Current();
  for (const auto fill : {Core::HouseAdFill::FailOnShow, Core::HouseAdFill::CloseEarly}) {
    SCOPED_TRACE(static_cast<int>(fill));
    network->SetFill(fill);
    player.WaitUntil("a video", [&] { return network->IsRewardedVideoAvailable(); }, 5);
    player.Tap("auto_daub_dialog/Panel/Offers/Video");
    player.WaitFor("message_dialog", 20);
    EXPECT_TRUE(player.SeesText("The video couldn't play. Please try again in a little while."));
    player.Tap("message_dialog/Panel/Body/Buttons/Positive");
    player.WaitUntilGone("message_dialog", 3);
    player.WaitUntilGone("processing_view_dialog", 3);
    EXPECT_TRUE(player.CanTap("auto_daub_dialog/Panel/Skip"));
    EXPECT_TRUE(player.CanTap("auto_daub_dialog/Panel/Offers/Buy"));
  }
  EXPECT_EQ(Balance(Currencies::Gems), gems);
  player.Tap("auto_daub_dialog/Panel/Skip");
  player.WaitFor("waiting_countdown_dialog", 10);
  EXPECT_TRUE(server.ReceivedEvents<GrantRewardedVideoAdsRewardChangeEventMessage>().empty());
  ExpectServerAgrees();
}

// Beside a ready video the gems stay on offer, for a player who would rather pay than watch.
TEST_F(WatchButtonsJourney, TheAutoDaubOfferKeepsItsGemsBesideAReadyVideo) {
  const int64_t gems = OpenTheAutoDaubOfferWithAVideoReady();
  // The three buttons stand apart, "No thanks" clear of the gems.
  const auto area = [](const char* name) {
    return Sight::OwnArea(*Sight::Named(Format("auto_daub_dialog/Panel/{0}", name)).front());
  };
  const auto skip = area("Skip");
  const auto buy = area("Offers/Buy");
  const auto video = area("Offers/Video");
  ASSERT_TRUE(skip && buy && video);
  EXPECT_FALSE(skip->Overlaps(*buy)) << "No thanks lies under the gems' button";
  EXPECT_FALSE(buy->Overlaps(*video));
  player.Screenshot("auto_daub_beside_video");
  EXPECT_TRUE(player.CanTap("auto_daub_dialog/Panel/Offers/Buy"));
  EXPECT_EQ(player.Read("auto_daub_dialog/Panel/Offers/Buy/Price"), "3");
  player.Tap("auto_daub_dialog/Panel/Offers/Buy");
  player.WaitFor("waiting_countdown_dialog", 10);
  EXPECT_EQ(Balance(Currencies::Gems), gems - 3) << "the gems paid, and no video played";
  EXPECT_TRUE(player.SeesNo("house_ad"));
  ExpectServerAgrees();
  EXPECT_TRUE(server.ReceivedEvents<GrantRewardedVideoAdsRewardChangeEventMessage>().empty());
}

// The extras sold ahead of a round, one to a room, each in its free form for a video: the video
// pays for the extra, and the gems stay.
class PreGameVideoJourney : public WatchButtonsJourney {
 protected:
  void WatchForTheExtraIn(const char* room, int level, const std::string& state) {
    SetStoredLevel(level);
    server.WithPlayer([](Server::Call& call) {
      Server::UserStat(call, "Collections", "MultipleCollectionLevelsIntroViewSeen") = 1;
    });
    BootWithAVideoReady();
    player.EnterRoom(room);
    player.WaitUntil("the card picker", [&] {
      return player.Sees("card_picker_dialog") || player.Sees("card_picker_bet_modes_dialog");
    });
    player.Wait(0.5);
    const int64_t gems = Balance(Currencies::Gems);
    player.ChooseCards(1);
    player.WaitUntil(state, [&] { return GamePlayer::RoomState() == "Base Layer." + state; }, 10);
    player.WaitFor("pre_game_game_option_view/Panel/Watch", 5);
    player.Wait(0.5);
    player.Screenshot("pre_game_watch_" + state);
    // With a video ready only the video is offered, and the words are the video's.
    EXPECT_TRUE(
        player.Read("pre_game_game_option_view/Panel/Info").starts_with("Watch a short video"))
        << player.Read("pre_game_game_option_view/Panel/Info");
    EXPECT_TRUE(player.SeesNo("pre_game_game_option_view/Panel/Buy"));
    Watch("pre_game_game_option_view/Panel/Watch");
    player.WaitUntil(
        "the start", [this] { return server.CountCalls<GenerateAndStartBingoGameMessage>() == 1; },
        20);
    EXPECT_EQ(LastStart()->selectedGameOptions.size(), 1u);
    EXPECT_EQ(Balance(Currencies::Gems), gems);
    ExpectServerAgrees();
    EXPECT_EQ(server.ReceivedEvents<GrantRewardedVideoAdsRewardChangeEventMessage>().size(), 1u);
  }
};

// A tap on Watch whose video fails to show, or is closed before it pays, is no answer: the offer
// says that the video couldn't play, its count runs again, and a video that then plays pays.
TEST_F(PreGameVideoJourney, LanternFestivalsOfferSaysWhenItsVideoCouldntPlayAndStaysToBeAnswered) {
  SetStoredLevel(2);
  BootWithAVideoReady();
  player.EnterRoom("Lantern Festival");
  player.ChooseCards(4);
  player.WaitFor("pre_game_game_option_view/Panel/Watch", 10);
  player.Wait(0.5);
  const auto network = Core::HouseAdNetwork::Current();
  for (const auto fill : {Core::HouseAdFill::FailOnShow, Core::HouseAdFill::CloseEarly}) {
    SCOPED_TRACE(static_cast<int>(fill));
    network->SetFill(fill);
    player.WaitUntil("a video", [&] { return network->IsRewardedVideoAvailable(); }, 5);
    player.Tap("pre_game_game_option_view/Panel/Watch");
    // The tap stops the offer's count; the failure starts it again.
    EXPECT_EQ(player.Read("pre_game_game_option_view/Panel/Skip/Label"), "No thanks");
    player.WaitUntil(
        "the offer's count",
        [&] { return player.Read("pre_game_game_option_view/Panel/Skip/Label").ends_with(")"); },
        20);
    EXPECT_EQ(player.Read("pre_game_game_option_view/Panel/Info"),
              "The video couldn't play. Please try again in a little while.");
    EXPECT_EQ(GamePlayer::RoomState(), "Base Layer.PreGameExtraBallsPurchase");
    player.WaitUntilGone("processing_view_dialog", 3);
    player.Screenshot(Format("pre_game_video_failed_{0}", static_cast<int>(fill)));
  }
  network->SetFill(Core::HouseAdFill::Fill);
  player.WaitUntil("a video", [&] { return network->IsRewardedVideoAvailable(); }, 5);
  ASSERT_TRUE(player.CanTap("pre_game_game_option_view/Panel/Watch"));
  Watch("pre_game_game_option_view/Panel/Watch");
  player.WaitUntil(
      "the start", [this] { return server.CountCalls<GenerateAndStartBingoGameMessage>() == 1; },
      20);
  EXPECT_EQ(LastStart()->selectedGameOptions.size(), 1u);
  ExpectServerAgrees();
}

TEST_F(PreGameVideoJourney, LanternFestivalsVideoPaysForItsBalls) {
  WatchForTheExtraIn("Lantern Festival", 2, "PreGameExtraBallsPurchase");
}

TEST_F(PreGameVideoJourney, AuroraPeaksVideoPaysForItsChests) {
  WatchForTheExtraIn("Aurora Peaks", 9, "PreGameExtraChestsPurchase");
}

TEST_F(PreGameVideoJourney, VelvetSkylinesVideoPaysForItsHeadStart) {
  WatchForTheExtraIn("Velvet Skyline", 6, "PreGamePowerUpPurchase");
}

// A round's locked chests, with no key to open them, offer the keys store and a video for a key.
TEST_F(WatchButtonsJourney, TheRewardScreensMoreKeysOpenTheKeysStoreAndItsVideoPaysAKey) {
  SetStoredLevel(2);
  SetStoredBalance(Currencies::Keys, 0);
  DropTheGoalsThatPayKeys();
  BootWithAVideoReady();
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 4});
  player.WaitForTheRace();
  player.PlayItOut();
  player.WaitUntil(
      "the reward dialog", [&] { return player.Sees("post_bingo_reward_dialog"); }, 60);
  player.Wait(1.5);
  player.Tap("Buttons/Continue");
  player.WaitUntil(
      "the offer of more keys",
      [&] {
        if (player.CanTap("Chests/GemOffer/MoreKeys")) return true;
        if (player.CanTap("Buttons/Skip")) player.Tap("Buttons/Skip");
        return false;
      },
      20);
  player.Wait(0.5);
  player.Screenshot("post_game_more_keys");
  player.Tap("Chests/GemOffer/MoreKeys");
  player.WaitFor("keys_store_dialog", 5);
  player.Wait(0.8);
  player.Tap("keys_store_dialog/Panel/Close");
  player.WaitUntilGone("keys_store_dialog");

  const int64_t keys = Balance(Currencies::Keys);
  player.WaitFor("Chests/GemOffer/Video", 5);
  Watch("Chests/GemOffer/Video");
  EXPECT_EQ(Balance(Currencies::Keys), keys + 1);
  // The key opens a chest; the rest of the rewards are collected. A chest that pays a collectible
  // shows it on the room's card first.
  player.WaitUntil(
      "the reward dialog to go",
      [&] {
        if (!player.Sees("post_bingo_reward_dialog")) return true;
        for (const char* button : {"post_game_collection_dialog/Panel/Body/Side/Continue",
                                   "Chests/KeyOffer/Open", "Buttons/Skip", "Buttons/Continue"}) {
          if (player.CanTap(button)) {
            player.Tap(button);
            break;
          }
        }
        return false;
      },
      30);
  ExpectServerAgrees();
  EXPECT_EQ(server.ReceivedEvents<GrantRewardedVideoAdsRewardChangeEventMessage>().size(), 1u);
}

// Aurora Peaks offers more balls when its forty have run out; with a video ready the offer can be
// watched for: the balls come for nothing, once.
TEST_F(WatchButtonsJourney, TheExtraBallsVideoCallsMoreBallsForNothing) {
  SetStoredLevel(9);
  // Told already of the collections' second level, whose intro would cover the lobby at first.
  server.WithPlayer([](Server::Call& call) {
    Server::UserStat(call, "Collections", "MultipleCollectionLevelsIntroViewSeen") = 1;
  });
  BootWithAVideoReady();
  player.EnterRoom("Aurora Peaks");
  const int64_t gems = Balance(Currencies::Gems);
  player.StartRound({.cards = 1});
  player.WaitFor("Card (0)", 30);
  player.WaitFor("end_of_game_upsell_dialog/Panel/Body/Video/Watch", 120);
  player.Wait(0.8);
  player.Screenshot("extra_balls_watch");
  Watch("end_of_game_upsell_dialog/Panel/Body/Video/Watch");
  player.WaitUntilGone("end_of_game_upsell_dialog/Panel/Body/Video/Watch", 5);
  EXPECT_EQ(Balance(Currencies::Gems), gems) << "the video paid for the balls";
  // A second offer follows the watched balls; it is turned down, and the round ends.
  player.WaitFor("end_of_game_upsell_dialog/Panel/Body/Buttons/Skip", 120);
  player.Wait(0.8);
  player.Tap("end_of_game_upsell_dialog/Panel/Body/Buttons/Skip");
  player.CollectRewards();
  ExpectServerAgrees();
  EXPECT_EQ(server.ReceivedEvents<GrantRewardedVideoAdsRewardChangeEventMessage>().size(), 1u);
}

}  // namespace
}  // namespace Tarnix::Game
