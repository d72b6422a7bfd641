#pragma once

#include <string>

#include "base/multicast.h"
#include "ui/presentation/presentation_action.h"

// TODO(ads): rewarded videos and their dialog. Until then none is on offer.

namespace Tarnix::Game::Ads {

enum class RewardedVideoAdsPlacement : int32_t {
  RewardedVideoAdsPlacementDailyBonus = 7,
  RewardedVideoAdsPlacementScratcher = 11,
  RewardedVideoAdsPlacementOutOfMoves = 21,
  RewardedVideoAdsPlacementPostGameMoreKeys = 22,
  RewardedVideoAdsPlacementAutoDaub = 23,
  RewardedVideoAdsPlacementLevelSelectMoreMoves = 28,
  RewardedVideoAdsPlacementLevelSelectMoreChests = 29,
  RewardedVideoAdsPlacementLevelSelectPowerUp = 30,
};

namespace AppRewardedVideoAdsHelper {
inline bool HasWatchToEarnRewards(RewardedVideoAdsPlacement placement) {
  return false;
}
/// The amount that a video of the placement grants, as shown on its button.
inline std::string GetRewardedItemAmountLabel(RewardedVideoAdsPlacement placement) {
  return "";
}
inline bool IsVideoAvailable(RewardedVideoAdsPlacement placement) {
  return false;
}
}  // namespace AppRewardedVideoAdsHelper

struct RewardedVideoAdsModelConfig {
  RewardedVideoAdsPlacement placement;
  std::string viewName;
  std::string channelName;
};

/// Plays the videos of one placement and grants their reward. Announces each end, with whether it
/// was watched.
class RewardedVideoAdsModel final : public Object {
 public:
  explicit RewardedVideoAdsModel(RewardedVideoAdsModelConfig config) : _config(std::move(config)) {}

  Multicast<void(bool)> DidPlayVideoEvent;

  const RewardedVideoAdsModelConfig& Config() const { return _config; }
  /// Whether the placement has a video ready.
  bool ShouldShowRewardedVideoAdsView() const {
    return AppRewardedVideoAdsHelper::IsVideoAvailable(_config.placement);
  }
  std::string BodyText() const { return ""; }
  std::string ViewStateName() const { return "WatchFailed"; }
  void PlayVideo(bool hasWatchedOnce) { DidPlayVideoEvent(false); }

 private:
  RewardedVideoAdsModelConfig _config;
};

class RewardedVideoAdsViewController {
 public:
  static void Present(const RewardedVideoAdsModelConfig& config, UI::ViewPresentation type) {}
};

}  // namespace Tarnix::Game::Ads
