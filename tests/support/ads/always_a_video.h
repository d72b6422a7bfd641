#pragma once

#include "base/object.h"
#include "features/ads/mediation.h"

namespace Tarnix::Testing {

/// For as long as it lives, the game's rewarded videos come from a service that always has one
/// ready and plays none; the service it stood in for comes back after.
class AlwaysAVideo final {
 public:
  AlwaysAVideo() {
    Tarnix::RewardedVideoAds::RewardedVideoAdsPlaybackManagerFactory::
        SetRewardedVideoAdsPlaybackManager(New<Ready>());
  }
  ~AlwaysAVideo() {
    Tarnix::RewardedVideoAds::RewardedVideoAdsPlaybackManagerFactory::
        SetRewardedVideoAdsPlaybackManager(_earlier);
  }
  AlwaysAVideo(const AlwaysAVideo&) = delete;
  AlwaysAVideo& operator=(const AlwaysAVideo&) = delete;

 private:
  struct Ready final : Tarnix::RewardedVideoAds::RewardedVideoAdsPlaybackManagerBase {
    bool SdkFailed() const override { return false; }
    void StartAutoRequest(float) override {}
    bool IsVideoAvailableForPlacement(
        Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement) override {
      return true;
    }
    void PlayVideo(Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement) override {}
    void PlayVideoWithDelegate(
        Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement,
        const Ref<Tarnix::RewardedVideoAds::IRewardedVideoAdsPlaybackManagerDelegate>&) override {}
    void Dispose() override {}
  };

  Ref<Tarnix::RewardedVideoAds::IRewardedVideoAdsPlaybackManager> _earlier =
      Tarnix::RewardedVideoAds::RewardedVideoAdsPlaybackManagerFactory::
          GetRewardedVideoAdsPlaybackManager();
};

}  // namespace Tarnix::Testing
