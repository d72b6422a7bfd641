/*
 * Records failed downloads with their URL, error text and network state, and takes in storage
 * problems reported by the device layer. `LogDownloadError` fills and sends a row; the two
 * overrides turn it into columns in matching order.
 */
#include "platform/tracking/download_error_tracker.h"

#include "platform/device/device_utils.h"
#include "platform/device/reachability.h"

namespace Tarnix::Core::AssetManagement {
namespace {

// Constructed during static initialisation, which gives the device layer its way to report here.
// The report carries no file, so "all" fills the URL column.
const DeviceUtils::StorageProblemReportServed kReportsStorageProblems{
    [](std::string_view problem) { DownloadErrorTracker::LogDownloadError("all", problem); }};

}  // namespace

void DownloadErrorTracker::LogDownloadError(std::string_view fileUrl,
                                            std::string_view errorMessage) {
  const auto row = QzLog::RequestRow<DownloadErrorTrackData>(CAT_DOWNLOAD_ERROR);
  if (!row) return;
  row->fileUrl = fileUrl;
  row->errorMessage = errorMessage;
  // Read at the moment of logging, so it may differ from the state in which the download began.
  row->networkReachability = NetworkReachability();
  row->Send();
}

QzLog::Columns DownloadErrorTracker::SchemaKeyArray() const {
  if (!_schemaKeyArray) _schemaKeyArray = {"FileUrl", "ErrorMessage", "NetworkReachability"};
  return *_schemaKeyArray;
}

QzLog::Columns DownloadErrorTracker::Values(const DownloadErrorTrackData& row) {
  return {row.fileUrl, row.errorMessage, row.networkReachability};
}

}  // namespace Tarnix::Core::AssetManagement
