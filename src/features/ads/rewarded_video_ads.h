#pragma once

#include <string>

#include "ui/presentation/presentation_action.h"

// TODO(ads): rewarded videos and their dialog. Until then none is on offer.

namespace Tarnix::Game::Ads {

enum class RewardedVideoAdsPlacement : int32_t { RewardedVideoAdsPlacementDailyBonus = 7 };

namespace AppRewardedVideoAdsHelper {
inline bool HasWatchToEarnRewards(RewardedVideoAdsPlacement placement) {
  return false;
}
}  // namespace AppRewardedVideoAdsHelper

struct RewardedVideoAdsModelConfig {
  RewardedVideoAdsPlacement placement;
  std::string viewName;
  std::string channelName;
};

class RewardedVideoAdsViewController {
 public:
  static void Present(const RewardedVideoAdsModelConfig& config, UI::ViewPresentation type) {}
};

}  // namespace Tarnix::Game::Ads
