#pragma once

#include <optional>
#include <string>

#include "platform/tracking/qz_log.h"

// How the ads are counted: change events for the server while its switch is on, and rows of the
// client's event logger.
namespace Tarnix::RewardedVideoAds {

inline constexpr char kCatRewardedVideoAds[] = "com.tarnix.prod.rewardedVideoAdsV3";
inline constexpr char kCatInterstitialAds[] = "com.tarnix.prod.interstitialAds";

namespace AdTracking {
/// "7", or "7#UserEngaged" with a message.
std::string TrackingValue(int placement, const std::string& message);
/// Queues a tracking change event, unless the server turned ad tracking off.
void SendTracking(const std::string& key, int placement, const std::string& message = {});
}  // namespace AdTracking

class QzLogRewardedVideoAdsTrackData final : public QzLog::QzLogTrackData {
 public:
  std::string ChannelName;
  int FunnelStep = 0;
  std::string ViewName;
  std::string Action;
  std::string IncentiveType;
  int IncentiveItemId = 0;
  int IncentiveAmount = 0;
  int IncentiveLootId = 0;
  bool WatchAgain = false;
};

class QzLogRewardedVideoAdsTracker final
    : public QzLog::CategoryTracker<QzLogRewardedVideoAdsTrackData> {
 public:
  QzLog::Columns SchemaKeyArray() const override;
  QzLog::Columns Values(const QzLogRewardedVideoAdsTrackData& row) override;

  static void LogRewardedVideoAds(int funnelStep, const std::string& action);
  static void LogRewardedVideoAds(int funnelStep, const std::string& action,
                                  const std::string& channelName, const std::string& viewName,
                                  bool watchAgain);
  static void LogRewardedVideoAds(int funnelStep, const std::string& action,
                                  const std::string& incentiveType, int itemId, int amount,
                                  int lootId);
  static void LogRewardedVideoAds(const std::string& channelName, int funnelStep,
                                  const std::string& action, const std::string& incentiveType,
                                  int itemId, int amount, int lootId, bool watchAgain);

 private:
  /// Made at the first read, and kept.
  mutable std::optional<QzLog::Columns> _schemaKeyArray;
};

/// The tracker's ActionType. It stands out here, since the row must name it, and the tracker's
/// base needs the row whole before the tracker is declared.
enum class InterstitialAdsAction {
  Started = 0,
  Success = 1,
  RequestFailure = 2,
  AdFailure = 3,
  Exception = 4
};

class QzLogInterstitialAdsTrackData final : public QzLog::QzLogTrackData {
 public:
  InterstitialAdsAction action = InterstitialAdsAction::Started;
  std::string errorMessage;
};

class QzLogInterstitialAdsTracker final
    : public QzLog::CategoryTracker<QzLogInterstitialAdsTrackData> {
 public:
  using ActionType = InterstitialAdsAction;

  QzLog::Columns SchemaKeyArray() const override;
  QzLog::Columns Values(const QzLogInterstitialAdsTrackData& row) override;

  static void LogInterstitialAd(ActionType action, const std::string& errorMessage = {});

 private:
  /// Made at the first read, and kept.
  mutable std::optional<QzLog::Columns> _schemaKeyArray;
};

}  // namespace Tarnix::RewardedVideoAds
