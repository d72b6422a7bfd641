/*
 * Checks how ad tracking rows are turned into columns of text. Each tracker gives its schema's
 * keys and builds a row from track data, and the two must agree in order and length, since a value
 * is matched to its key by position alone.
 */
#include "features/ads/ad_tracking.h"

#include <gtest/gtest.h>

namespace Tarnix::RewardedVideoAds {
namespace {

// A row goes out as texts in its schema's order: numbers in decimal, the flag as "True" or
// "False", and the interstitial's action by its name.
TEST(AdTracking, RowsGoOutAsTextsInTheirSchemasOrder) {
  QzLogRewardedVideoAdsTracker videos;
  EXPECT_EQ(
      videos.SchemaKeyArray(),
      (QzLog::Columns{"ChannelName", "FunnelStep", "ViewName", "Action", "IncentiveType",
                      "IncentiveItemId", "IncentiveAmount", "IncentiveLootId", "watchAgain"}));
  // Asking again must give the same keys, not add to them.
  EXPECT_EQ(videos.SchemaKeyArray(), videos.SchemaKeyArray());
  EXPECT_TRUE(videos.UseExtendedTrackId());
  // ViewName is left unset and still takes its column, as an empty text.
  QzLogRewardedVideoAdsTrackData row;
  row.ChannelName = "lobby";
  row.FunnelStep = 3;
  row.Action = "Collect";
  row.IncentiveType = "RepeatableCurrency";
  row.IncentiveItemId = 7;
  row.IncentiveAmount = 250;
  row.IncentiveLootId = 7;
  row.WatchAgain = true;
  EXPECT_EQ(
      videos.ConstructArrayWithTrackData(&row),
      (QzLog::Columns{"lobby", "3", "", "Collect", "RepeatableCurrency", "7", "250", "7", "True"}));

  QzLogInterstitialAdsTracker interstitials;
  EXPECT_EQ(interstitials.SchemaKeyArray(), (QzLog::Columns{"action", "errorMessage"}));
  QzLogInterstitialAdsTrackData failure;
  failure.action = QzLogInterstitialAdsTracker::ActionType::AdFailure;
  failure.errorMessage = "Error#ShowFailed#509";
  EXPECT_EQ(interstitials.ConstructArrayWithTrackData(&failure),
            (QzLog::Columns{"AdFailure", "Error#ShowFailed#509"}));
  // The message follows the number after a "#" and keeps its own; an empty message adds no "#".
  EXPECT_EQ(AdTracking::TrackingValue(21, "Error#ShowFailed#509"), "21#Error#ShowFailed#509");
  EXPECT_EQ(AdTracking::TrackingValue(7, ""), "7");
}

}  // namespace
}  // namespace Tarnix::RewardedVideoAds
