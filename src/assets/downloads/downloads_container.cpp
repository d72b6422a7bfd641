#include "assets/downloads/downloads_container.h"

#include "assets/downloads/download_manager.h"
#include "assets/loaders/load_diagnostics.h"
#include "base/log.h"
#include "base/strings.h"
#include "platform/performance/performance_tracker.h"
#include "platform/performance/period_trackers.h"
#include "platform/tracking/download_error_tracker.h"

namespace Tarnix::Core::AssetManagement {
namespace {

using PerformanceTracking::DownloadServerTracker;
using PerformanceTracking::PerformanceTracker;

/// The tracker that wants to hear how it ends, if any. It counts only what isn't cached yet.
Ref<DownloadServerTracker> TrackerFor(const Ref<Download>& download) {
  const Ref<PerformanceTracker> performance = PerformanceTracker::PerfTracker();
  const Ref<AssetBundleDownload> bundle = As<AssetBundleDownload>(download);
  if (!performance || !bundle) return nullptr;
  if (!DownloadServerTracker::ShouldTrackDownload(bundle->Url(), bundle->Hash())) return nullptr;
  return performance->GetDownloadServerTracker();
}

void ReportFailure(const std::string& url, const std::string& error) {
  Log::Warning("Download {0} failed:\n{1}", url, error);
  Breadcrumb("Download error for {0}: {1}", url, error);
  DownloadErrorTracker::LogDownloadError(url, Replace(error, "\n", ":"));
}

}  // namespace

QzEvent<Download&>& DownloadsContainer::DownloadStarted() {
  return *_downloadStarted;
}

QzEvent<Download&>& DownloadsContainer::DownloadFinished() {
  return *_downloadFinished;
}

DownloadsContainer::DownloadsContainer(DownloadManager& manager, int maxActiveDownloads)
    : _manager(&manager), _maxActiveDownloads(maxActiveDownloads) {}

Ref<Download> DownloadsContainer::QueueDownload(const Ref<Download>& download) {
  if (_downloads.TryAdd(download->Url(), download)) _pendingDownloads.push_back(download);
  return _downloads.At(download->Url());
}

bool DownloadsContainer::StartNextDownload() {
  bool startedAny = false;
  while (_activeDownloads.size() < _maxActiveDownloads && !_pendingDownloads.empty()) {
    const Ref<Download> download = std::move(_pendingDownloads.front());
    _pendingDownloads.pop_front();
    _activeDownloads.Add(download);
    _manager->StartRoutine(Transfer(download));
    startedAny = true;
  }
  return startedAny;
}

void DownloadsContainer::Cleanup() {
  // Those still queued end with the rest, so that nobody waits for them.
  for (const Ref<Download>& download : _activeDownloads) download->Dispose();
  for (const Ref<Download>& download : _pendingDownloads) download->Dispose();
  _pendingDownloads.clear();
  _activeDownloads.Clear();
  _downloads.Clear();
}

namespace {

/// Starts the request and tells the listeners. What one of them throws is theirs; a request that
/// can't be made fails the download, which then ends as any failed one does, rather than keep its
/// place and its waiters for ever.
void StartTransfer(Download& download) {
  try {
    download.StartRequest();
  } catch (const std::exception& error) {
    download.Fail(error.what());
    return;
  }
  DownloadsContainer::DownloadStarted().InvokeEach(
      [&](const std::exception& error) {
        Log::Error("A listener to the start of {0} failed: {1}", download.Url(), error.what());
      },
      download);
}

}  // namespace

Routine DownloadsContainer::Transfer(Ref<Download> download) {
  const Ref<DownloadServerTracker> tracker = TrackerFor(download);
  co_await WaitUntil(&BundleCache::IsReady);
  StartTransfer(*download);
  co_await download;

  // Its place goes first, so that nothing a report or a listener throws keeps it.
  _activeDownloads.Remove(download);
  _downloads.Remove(download->Url());
  const std::string error = download->Error();
  if (!error.empty()) ReportFailure(download->Url(), error);
  if (tracker)
    tracker->ProcessCompletedDownload(download->Url(), download->BytesDownloaded(), !error.empty());
  DownloadFinished().InvokeEach(
      [&](const std::exception& failure) {
        Log::Error("A listener to the end of {0} failed: {1}", download->Url(), failure.what());
      },
      *download);
  // Through the manager, which starts none while downloading is paused: a transfer that ends then
  // leaves the queued ones queued until the resume, and the other queue gets its turn too.
  _manager->StartNextDownload();

  // Those who wait for it read the result meanwhile.
  co_await WaitForEndOfFrame();
  co_await WaitForEndOfFrame();
  download->Dispose();
}

}  // namespace Tarnix::Core::AssetManagement
