/*
 * Builds one tracking row for each sign-on step and lays it out as the columns of the sign-on
 * table. TrackLoginFlow is a shorthand for TrackSocialSignOnEvent, which fills a requested row and
 * sends it; SchemaKeyArray and Values give the names and the cells. The tracker's Channel member
 * outlives the row, so the order in which rows pass through Values decides which channel a row
 * without its own gets.
 */
#include "features/social/sign_on/social_sign_on_tracking.h"

#include "base/log.h"
#include "base/static.h"
#include "features/social/facebook_manager.h"
#include "features/social/sign_on/social_platform_utils.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_manager_extensions.h"

namespace Tarnix::Core::SocialSignOn {
namespace {

std::string Flag(bool value) {
  return value ? "1" : "0";
}

}  // namespace

// Names and cells pair up by position, 11 of each, so a column added, dropped or moved here needs
// the same change in Values.
QzLog::Columns QzLogSocialSignOnTracker::SchemaKeyArray() const {
  return {"IsFunnelStart", "Channel",       "ViewName",      "Action",
          "Status",        "IsFBConnected", "IsGCConnected", "IsGooglePlayConnected",
          "IsOffline",     "SuccessInfo",   "ErrorInfo"};
}

QzLog::Columns QzLogSocialSignOnTracker::Values(const QzLogSocialSignOnTrackData& row) {
  std::string channel;
  if (row.Channel) {
    Channel = row.Channel;
    channel = *row.Channel;
  } else if (Channel) {
    channel = *Channel;
  } else {
    // Reached only before any row has brought a channel; the row still goes out, with an empty
    // channel cell.
    Log::Warning("Channel was not set. A funnel is missing!");
  }
  return {Flag(row.IsFunnelStart),   channel,
          row.ViewName.value_or(""), row.Action.value_or(""),
          row.Status.value_or(""),   Flag(row.IsFBConnected),
          Flag(row.IsGCConnected),   Flag(row.IsGooglePlayConnected),
          Flag(row.IsOffline),       row.SuccessInfo.value_or(""),
          row.ErrorInfo.value_or("")};
}

void QzLogSocialSignOnTracker::TrackSocialSignOnEvent(
    bool isFunnelStart, const std::optional<std::string>& channel,
    const std::optional<std::string>& viewName, const std::optional<std::string>& action,
    const std::optional<std::string>& status, const std::optional<std::string>& errorInfo,
    const std::optional<std::string>& successInfo) {
  const auto row = QzLog::RequestRow<QzLogSocialSignOnTrackData>(kCatSocialSignOn);
  // Without a row the step is dropped before any view or network state is looked up.
  if (!row) return;
  row->IsFunnelStart = isFunnelStart;
  row->Channel = channel;
  row->Action = action;
  row->Status = status;
  row->SuccessInfo = successInfo;
  row->ErrorInfo = errorInfo;
  if (viewName) {
    row->ViewName = viewName;
  } else if (const auto views = UI::ViewManagerRegistry::MainViewManager()) {
    // With no main view manager either, ViewName stays unset and becomes an empty cell.
    row->ViewName = UI::ViewManagerExtensions::GetAllActiveViewNames(views);
  }
  row->IsFBConnected = Social::FacebookManager::Instance()->IsConnected();
  row->IsGooglePlayConnected = Social::SocialPlatformUtils::Instance()->Authenticated();
  row->IsGCConnected = false;
  row->Send();
}

void QzLogSocialSignOnTracker::TrackLoginFlow(const std::string& action,
                                              const std::optional<std::string>& status,
                                              const std::optional<std::string>& successInfo,
                                              bool isFunnelStart) {
  TrackSocialSignOnEvent(isFunnelStart, kLoginFlowChannel, std::nullopt, action, status,
                         std::nullopt, successInfo);
}

}  // namespace Tarnix::Core::SocialSignOn
