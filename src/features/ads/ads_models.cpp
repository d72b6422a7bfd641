// This folder's models and the managers on them, bound at start-up by the game's model loader
// (see client/context/feature_installer.h).

#include "client/context/feature_installer.h"
#include "features/ads/cross_promotion/promotion_ads.h"
#include "features/ads/mediation.h"
#include "features/ads/notices/daily_bonus_notice.h"
#include "features/ads/notices/display_notices.h"
#include "features/ads/notices/notice_dialogs.h"
#include "features/ads/rewarded_video_config.h"

namespace Tarnix::Game {
namespace {

using namespace Core;
using enum CacheDataType;

// What every game on this client has: the notices, the cross-promotion and the mediation.
void InstallSharedAds(FeatureInstall& install) {
  install.DisposeLater(install.Load(Tarnix::DisplayNotice::DisplayNotices::Instance(),
                                    "DisplayNotices", None, kRequired));
  install.DisposeLater(
      install.Load(::Tarnix::Ads::PromotionAds::Instance(), "PromotionAds", System, kOptional));
  install.DisposeLater(install.Load(Tarnix::RewardedVideoAds::MediationConstants::Instance(),
                                    "MediationConstants", SDV, kOptional));
}
const FeatureInstaller kSharedAds{FeatureStage::Shared, 10, &InstallSharedAds};

void InstallRewardedVideoAds(FeatureInstall& install) {
  using namespace Tarnix::RewardedVideoAds;
  // Each installs itself in its factory as it is made.
  install.DisposeLater(
      install.Load(RewardedVideoAdsConfig::Create(), "RewardedVideoAdsConfig", System, kOptional));
  install.DisposeLater(install.Load(RewardedVideoAdsUserViews::Create(),
                                    "RewardedVideoAdsUserViews", User, kOptional));
}
const FeatureInstaller kRewardedVideoAds{FeatureStage::Game, 450, &InstallRewardedVideoAds};

void StartNotices(FeatureInstall&) {
  Tarnix::DisplayNotice::RegisterNoticeViewControllers();
  ::Tarnix::DailyBonus::RegisterDailyBonusNotice();
}
const FeatureInstaller kNoticesStarted{FeatureStage::Started, 640, &StartNotices};

}  // namespace
}  // namespace Tarnix::Game
