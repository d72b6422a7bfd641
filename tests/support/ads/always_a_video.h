#pragma once

#include "base/object.h"
#include "features/ads/mediation.h"

namespace Tarnix::Testing {

/// For as long as it lives, the game's rewarded videos come from a service that always has one
/// ready and plays none; the service it stood in for comes back after.
class AlwaysAVideo final {
 public:
  AlwaysAVideo() {
    Game::Ads::RewardedVideoAdsPlaybackManagerFactory::SetRewardedVideoAdsPlaybackManager(
        New<Ready>());
  }
  ~AlwaysAVideo() {
    Game::Ads::RewardedVideoAdsPlaybackManagerFactory::SetRewardedVideoAdsPlaybackManager(_earlier);
  }
  AlwaysAVideo(const AlwaysAVideo&) = delete;
  AlwaysAVideo& operator=(const AlwaysAVideo&) = delete;

 private:
  struct Ready final : Game::Ads::RewardedVideoAdsPlaybackManagerBase {
    bool SdkFailed() const override { return false; }
    void StartAutoRequest(float) override {}
    bool IsVideoAvailableForPlacement(Game::Ads::RewardedVideoAdsPlacement) override {
      return true;
    }
    void PlayVideo(Game::Ads::RewardedVideoAdsPlacement) override {}
    void PlayVideoWithDelegate(
        Game::Ads::RewardedVideoAdsPlacement,
        const Ref<Game::Ads::IRewardedVideoAdsPlaybackManagerDelegate>&) override {}
    void Dispose() override {}
  };

  Ref<Game::Ads::IRewardedVideoAdsPlaybackManager> _earlier =
      Game::Ads::RewardedVideoAdsPlaybackManagerFactory::GetRewardedVideoAdsPlaybackManager();
};

}  // namespace Tarnix::Testing
