#include "input/audio/audio_controller.h"
#include "protocol/messages/change_events/ad_events.gen.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game::Ads {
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
  SetStoredLevel(3);
  SetStoredBalance(Currencies::ScratchCards, 0);
  BootWithAVideoReady();
  const int64_t cards = Balance(Currencies::ScratchCards);
  player.Tap("lobby_hud_view/Bottom/Games");
  player.Tap("lobby_hud_view/Bottom/Games/Menu/Scratcher");
  player.WaitFor("scratcher_dialog/Panel/Body/Buttons/Watch", 5);
  player.Wait(0.5);
  player.Screenshot("scratcher_watch");
  Watch("scratcher_dialog/Panel/Body/Buttons/Watch");
  // The card that the video paid for is being played.
  player.WaitFor("scratcher_dialog/Panel/Body/Card/Cover", 5);
  EXPECT_FALSE(player.Sees("scratcher_dialog/Panel/Body/Buttons/Watch"));
  EXPECT_EQ(Balance(Currencies::ScratchCards), cards);
  ExpectServerAgrees();
  EXPECT_EQ(server.ReceivedEvents<GrantRewardedVideoAdsRewardChangeEventMessage>().size(), 1u);
}

}  // namespace
}  // namespace Tarnix::Game::Ads
