#include <gtest/gtest.h>

#include <functional>

#include "features/ads/interstitial_ads.h"
#include "features/ads/mediation.h"
#include "platform/ads/ad_network.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Game::Ads {
namespace {

class AdManagersTest : public Testing::ClientTest {};

// The managers hear the ad service, which lasts as long as the game. One let go without its
// Dispose still goes with its last holder, and the service's answers reach nothing after.
TEST_F(AdManagersTest, AManagerLetGoWithoutItsDisposeGoesWithItsLastHolder) {
  StartClient();
  const std::vector<std::pair<std::string, std::function<Ref<Core::IDisposable>()>>> makers = {
      {"interstitials",
       [] { return Ref<Core::IDisposable>(MediationInterstitialAdsManager::Create()); }},
      {"rewarded videos",
       [] {
         return Ref<Core::IDisposable>(MediationRewardedVideoAdsPlaybackManager::Create(
             RewardedVideoAdsConfigFactory::GetRewardedVideoAdsConfig()));
       }},
  };
  for (const auto& [name, make] : makers) {
    auto made = make();
    const Weak<Core::IDisposable> dropped = made;
    made = nullptr;
    Testing::RunFrames(2);
    EXPECT_FALSE(dropped) << name;
  }
  Core::IAdNetwork& network = Core::AdNetworkLocator::Get();
  network.InterstitialReady();
  network.InterstitialClosed();
  network.RewardedVideoAvailabilityChanged(true);
  network.RewardedVideoAdClosed();
}

}  // namespace
}  // namespace Tarnix::Game::Ads
