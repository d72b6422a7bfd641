#include "game/shell/loading/package_download_progress_label.h"

#include "assets/packages/package_manager.h"
#include "client/models/app_strings.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Game {

void PackageDownloadProgressLabel::Describe(Fields<PackageDownloadProgressLabel>& fields) {
  fields.Optional("fileProgressText", &PackageDownloadProgressLabel::_fileProgressText);
  fields.Optional("pollWaitSeconds", &PackageDownloadProgressLabel::_pollWaitSeconds);
  fields.Optional("hideDelaySeconds", &PackageDownloadProgressLabel::_hideDelaySeconds);
}
REGISTER_TYPE(PackageDownloadProgressLabel);

void PackageDownloadProgressLabel::StartTrackingPackageLoadingProgress() {
  _poll.Stop();
  if (_fileProgressText) _poll = StartRoutine(Poll());
}

Routine PackageDownloadProgressLabel::Poll() {
  const auto packages = Core::PackageManager::Instance();
  while (true) {
    const int downloaded = packages->PackageDownloadedFileCount(_packageName);
    const int total = packages->PackageTotalFileCount(_packageName);
    // Until the manifests name the package's files there is no count to show, and the poll goes
    // on, so that the count appears once they arrive instead of "0 of 0" for good.
    _fileProgressText->SetText(total > 0
                                   ? Core::AppStrings::Instance()->StringForKey(
                                         "ROOM_DOWNLOADING:PACKAGE_PROGRESS", downloaded, total)
                                   : std::string());
    if (total > 0 && downloaded >= total) co_return;
    co_await WaitSeconds(_pollWaitSeconds);
  }
}

void PackageDownloadProgressLabel::HideObject(bool animated) {
  if (!animated || !Owner().IsActiveInHierarchy()) return Owner().SetActive(false);
  StartRoutine(HideAfterDelay());
}

Routine PackageDownloadProgressLabel::HideAfterDelay() {
  co_await WaitSeconds(_hideDelaySeconds);
  Owner().SetActive(false);
}

}  // namespace Tarnix::Game
