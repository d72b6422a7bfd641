#pragma once

#include "base/object.h"

// TODO(ads): interstitials and their pacing rules. Until then the player is never eligible.
namespace Tarnix::Game::Ads {

enum class InterstitialAdsPlacement : int {
  Generic = 0,
  LevelStart = 1,
  LevelCompleteBeforeEndDialog = 2,
  LevelCompleteAfterEndDialog = 3,
};

class IInterstitialAdsManagerDelegate : public virtual Object {
 public:
  /// Once for each request to show, whether or not an ad was shown.
  virtual void DidShowInterstitial(bool shown) = 0;
};

class IInterstitialAdsManager : public virtual Object {
 public:
  virtual bool IsUserEligibleForInterstitialAds() const { return false; }
  virtual void RequestInterstitialAd() {}
  virtual void ShowInterstitialAdWithDelegate(const Ref<IInterstitialAdsManagerDelegate>& delegate,
                                              InterstitialAdsPlacement placement) {
    delegate->DidShowInterstitial(false);
  }
};

namespace InterstitialAdsManagerFactory {
inline Ref<IInterstitialAdsManager> GetInterstitialAdsManager() {
  return New<IInterstitialAdsManager>();
}
}  // namespace InterstitialAdsManagerFactory

}  // namespace Tarnix::Game::Ads
