#pragma once

#include <optional>
#include <string>

#include "platform/tracking/qz_log.h"

namespace Tarnix::Core::SocialSignOn {

/// One step of a sign-on flow, as tracking records it.
class QzLogSocialSignOnTrackData final : public QzLog::QzLogTrackData {
 public:
  bool IsFunnelStart = false;
  std::optional<std::string> Channel;
  std::optional<std::string> ViewName;
  std::optional<std::string> Action;
  std::optional<std::string> Status;
  bool IsFBConnected = false;
  bool IsGCConnected = false;
  bool IsGooglePlayConnected = false;
  bool IsOffline = false;
  std::optional<std::string> SuccessInfo;
  std::optional<std::string> ErrorInfo;
};

/// Rows of the sign-on funnel. A row without a channel takes the last one seen.
class QzLogSocialSignOnTracker final
    : public QzLog::CategoryTracker<QzLogSocialSignOnTrackData, QzLog::WrongRow::Throw> {
 public:
  static constexpr char kCatSocialSignOn[] = "com.tarnix.prod.realid";
  static constexpr char kLoginFlowChannel[] = "loginFlow";

  QzLog::Columns SchemaKeyArray() const override;
  bool UseExtendedTrackId() const override { return true; }

  /// Records a step when the logger hands out a row; without a view name, the views on screen.
  static void TrackSocialSignOnEvent(bool isFunnelStart, const std::optional<std::string>& channel,
                                     const std::optional<std::string>& viewName,
                                     const std::optional<std::string>& action,
                                     const std::optional<std::string>& status,
                                     const std::optional<std::string>& errorInfo,
                                     const std::optional<std::string>& successInfo);
  /// A step of the login flow, as the sign-on code records them.
  static void TrackLoginFlow(const std::string& action, const std::optional<std::string>& status,
                             const std::optional<std::string>& successInfo = std::nullopt,
                             bool isFunnelStart = false);

  std::optional<std::string> Channel;

 private:
  QzLog::Columns Values(const QzLogSocialSignOnTrackData& row) override;
};

}  // namespace Tarnix::Core::SocialSignOn
