/*
 * Reports what happens around ads, by two routes. `SendTracking` queues a key and a value as a
 * change event, if the mediation constants allow it. The two trackers request a row for their log
 * category, fill it and send it; when no row is given, the entry is dropped without an error. Each
 * tracker also names its columns and turns a row into text, and those two lists must stay in the
 * same order.
 */
#include "features/ads/ad_tracking.h"

#include "base/format.h"
#include "client/i_change_event_controller.h"
#include "features/ads/mediation.h"
#include "protocol/messages/change_events/tracking_events.gen.h"

namespace Tarnix::RewardedVideoAds {

std::string AdTracking::TrackingValue(int placement, const std::string& message) {
  // Placement 3 gives `3` alone and `3#late` with the message `late`.
  return message.empty() ? Format("{0}", placement) : Format("{0}#{1}", placement, message);
}

void AdTracking::SendTracking(const std::string& key, int placement, const std::string& message) {
  // Checked first, so that nothing is built or queued while tracking is off.
  if (!Tarnix::RewardedVideoAds::MediationConstants::Instance()->TrackingEnabled()) return;
  const auto event = New<TrackerChangeEventMessage>();
  event->key = key;
  event->value = TrackingValue(placement, message);
  Core::QueueEvent(event);
}

QzLog::Columns QzLogRewardedVideoAdsTracker::SchemaKeyArray() const {
  // Built on the first call and kept, which is why a const method can fill it.
  if (!_schemaKeyArray) {
    _schemaKeyArray = {"ChannelName",     "FunnelStep",      "ViewName",
                       "Action",          "IncentiveType",   "IncentiveItemId",
                       "IncentiveAmount", "IncentiveLootId", "watchAgain"};
  }
  return *_schemaKeyArray;
}

// The values are matched to the names by position, so a column added, removed or moved here needs
// the same change in `SchemaKeyArray`.
QzLog::Columns QzLogRewardedVideoAdsTracker::Values(const QzLogRewardedVideoAdsTrackData& row) {
  return {row.ChannelName,
          Format("{0}", row.FunnelStep),
          row.ViewName,
          row.Action,
          row.IncentiveType,
          Format("{0}", row.IncentiveItemId),
          Format("{0}", row.IncentiveAmount),
          Format("{0}", row.IncentiveLootId),
          row.WatchAgain ? "True" : "False"};
}

void QzLogRewardedVideoAdsTracker::LogRewardedVideoAds(int funnelStep, const std::string& action) {
  // Goes to the longest overload, with empty texts and zeros for the channel and the incentive.
  LogRewardedVideoAds("", funnelStep, action, "", 0, 0, 0, false);
}

void QzLogRewardedVideoAdsTracker::LogRewardedVideoAds(int funnelStep, const std::string& action,
                                                       const std::string& channelName,
                                                       const std::string& viewName,
                                                       bool watchAgain) {
  // This form sets the view but none of the incentive fields, which keep what the requested row
  // came with.
  const auto row = QzLog::RequestRow<QzLogRewardedVideoAdsTrackData>(kCatRewardedVideoAds);
  if (!row) return;
  row->FunnelStep = funnelStep;
  row->Action = action;
  row->ChannelName = channelName;
  row->ViewName = viewName;
  row->WatchAgain = watchAgain;
  row->Send();
}

void QzLogRewardedVideoAdsTracker::LogRewardedVideoAds(int funnelStep, const std::string& action,
                                                       const std::string& incentiveType, int itemId,
                                                       int amount, int lootId) {
  // For an incentive without a channel: the channel goes out empty and `WatchAgain` false.
  LogRewardedVideoAds("", funnelStep, action, incentiveType, itemId, amount, lootId, false);
}

void QzLogRewardedVideoAdsTracker::LogRewardedVideoAds(const std::string& channelName,
                                                       int funnelStep, const std::string& action,
                                                       const std::string& incentiveType, int itemId,
                                                       int amount, int lootId, bool watchAgain) {
  // The counterpart for incentives, where the two shorter overloads end up. It doesn't set
  // `ViewName`, which stays as the row came.
  const auto row = QzLog::RequestRow<QzLogRewardedVideoAdsTrackData>(kCatRewardedVideoAds);
  if (!row) return;
  row->ChannelName = channelName;
  row->FunnelStep = funnelStep;
  row->Action = action;
  row->IncentiveType = incentiveType;
  row->IncentiveItemId = itemId;
  row->IncentiveAmount = amount;
  row->IncentiveLootId = lootId;
  row->WatchAgain = watchAgain;
  // Last, once every field that this form knows has been filled in.
  row->Send();
}

QzLog::Columns QzLogInterstitialAdsTracker::SchemaKeyArray() const {
  // Two columns, in the order in which `Values` returns them.
  if (!_schemaKeyArray) _schemaKeyArray = {"action", "errorMessage"};
  return *_schemaKeyArray;
}

QzLog::Columns QzLogInterstitialAdsTracker::Values(const QzLogInterstitialAdsTrackData& row) {
  // Indexed by the number of the action, so the order here has to follow that of `ActionType`.
  constexpr const char* kNames[] = {"Started", "Success", "RequestFailure", "AdFailure",
                                    "Exception"};
  const int action = static_cast<int>(row.action);
  // A number outside the names is written as it is, so 5 becomes `5` instead of reading past the
  // array.
  return {action >= 0 && action < 5 ? kNames[action] : Format("{0}", action), row.errorMessage};
}

void QzLogInterstitialAdsTracker::LogInterstitialAd(ActionType action,
                                                    const std::string& errorMessage) {
  const auto row = QzLog::RequestRow<QzLogInterstitialAdsTrackData>(kCatInterstitialAds);
  // Without a row there is nothing to fill, and the caller isn't told.
  if (!row) return;
  row->action = action;
  row->errorMessage = errorMessage;
  row->Send();
}

}  // namespace Tarnix::RewardedVideoAds
