#include "game/shell/loading/package_download_progress_label.h"

#include "assets/packages/package_manager.h"
#include "client/models/app_strings.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Game::Packages {

void PackageDownloadProgressLabel::Describe(Fields<PackageDownloadProgressLabel>& fields) {
  fields.Optional("fileProgressText", &PackageDownloadProgressLabel::_fileProgressText);
  fields.Optional("pollWaitSeconds", &PackageDownloadProgressLabel::_pollWaitSeconds);
  fields.Optional("hideDelaySeconds", &PackageDownloadProgressLabel::_hideDelaySeconds);
}
REGISTER_TYPE(PackageDownloadProgressLabel);

// The poll runs on the label itself rather than on the shared routine helper: it ends with the
// label, so no poll outlives a placeholder that its lobby card gave back to its pool or destroyed.
void PackageDownloadProgressLabel::StartTrackingPackageLoadingProgress() {
  _pollingCoroutine.Stop();
  CancelHide();
  _tracking = static_cast<bool>(_fileProgressText);
  if (_tracking && Owner().IsActiveInHierarchy()) _pollingCoroutine = StartRoutine(Poll());
}

// Its holder let it go, to its pool: a hide still to come would take down its next use.
void PackageDownloadProgressLabel::StopTrackingPackageLoadingProgress() {
  _tracking = false;
  _pollingCoroutine.Stop();
  CancelHide();
}

void PackageDownloadProgressLabel::CancelHide() {
  _hiding = false;
  _hide.Stop();
}

void PackageDownloadProgressLabel::OnEnable() {
  if (_tracking && !_pollingCoroutine.IsRunning()) _pollingCoroutine = StartRoutine(Poll());
  // Put away on its way out, it goes a moment after it is back.
  if (_hiding && !_hide.IsRunning()) _hide = StartRoutine(HideAfterDelay());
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
    if (total > 0 && downloaded >= total) {
      _tracking = false;
      co_return;
    }
    co_await WaitSeconds(_pollWaitSeconds);
  }
}

void PackageDownloadProgressLabel::HideObject(bool animated) {
  CancelHide();
  // One that can't wait, put away or under an object put away, goes at once too.
  if (!animated || !Owner().IsActiveInHierarchy()) Owner().SetActive(false);
  // Whatever shows it again before the moment has passed doesn't keep it: put away now, it can
  // run no routine, so its wait begins when it comes back (`OnEnable`), unless it is tracked anew.
  _hiding = true;
  if (Owner().IsActiveInHierarchy()) _hide = StartRoutine(HideAfterDelay());
}

Routine PackageDownloadProgressLabel::HideAfterDelay() {
  co_await WaitSeconds(_hideDelaySeconds);
  _hiding = false;
  Owner().SetActive(false);
}

}  // namespace Tarnix::Game::Packages
