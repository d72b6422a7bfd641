#include <gtest/gtest.h>

#include "features/ads/interstitial_ads.h"
#include "features/ads/mediation.h"
#include "platform/ads/ad_network.h"
#include "tests/support/client/client_test.h"
#include "tests/support/engine/let_go.h"

namespace Tarnix::Game {

using namespace ::Tarnix::RewardedVideoAds;

namespace {

class AdManagersTest : public Testing::ClientTest {};

// The managers hear the ad service, which lasts as long as the game. One let go without its
// Dispose still goes with its last holder, and the service's answers reach nothing after.
TEST_F(AdManagersTest, AManagerLetGoWithoutItsDisposeGoesWithItsLastHolder) {
  StartClient();
  Testing::ExpectEachGoesWhenLetGo<Core::IDisposable>({
      {"interstitials",
       [] { return Ref<Core::IDisposable>(New<MediationInterstitialAdsManager>()); }},
      {"rewarded videos",
       [] {
         return Ref<Core::IDisposable>(New<MediationRewardedVideoAdsPlaybackManager>(
             RewardedVideoAdsConfigFactory::GetRewardedVideoAdsConfig()));
       }},
  });
  Core::IAdNetwork& network = Core::AdNetworkLocator::Get();
  network.InterstitialReady();
  network.InterstitialClosed();
  network.RewardedVideoAvailabilityChanged(true);
  network.RewardedVideoAdClosed();
}

}  // namespace
}  // namespace Tarnix::Game
