#pragma once

#include <optional>

#include "platform/tracking/qz_log.h"

namespace Tarnix::Core::AssetManagement {

struct DownloadErrorTrackData final : QzLog::QzLogTrackData {
  std::string fileUrl;
  std::string errorMessage;
  std::string networkReachability;
};

/// The analytics category of downloads that failed.
class DownloadErrorTracker final : public QzLog::CategoryTracker<DownloadErrorTrackData> {
 public:
  static constexpr char CAT_DOWNLOAD_ERROR[] = "com.tarnix.prod.download_error";

  static void LogDownloadError(std::string_view fileUrl, std::string_view errorMessage);

  QzLog::Columns SchemaKeyArray() const override;
  QzLog::Columns Values(const DownloadErrorTrackData& row) override;

 private:
  /// Made at the first read, and kept.
  mutable std::optional<QzLog::Columns> _schemaKeyArray;
};

}  // namespace Tarnix::Core::AssetManagement
