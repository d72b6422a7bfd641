#pragma once

#include <string>

#include "engine/scene/component.h"
#include "ui/forward.h"

namespace Tarnix::Game {

/// Counts the files of a package as they are downloaded, on a canvas or in the world.
class PackageDownloadProgressLabel final : public Behaviour {
 public:
  static void Describe(Fields<PackageDownloadProgressLabel>& fields);

  const std::string& PackageName() const { return _packageName; }
  void SetPackageName(std::string packageName) { _packageName = std::move(packageName); }

  /// It stops by itself when all files are there.
  void StartTrackingPackageLoadingProgress();
  void StopTrackingPackageLoadingProgress() { _poll.Stop(); }
  /// An animated one gets a moment to finish.
  void HideObject(bool animated);

 private:
  Routine Poll();
  Routine HideAfterDelay();

  std::string _packageName;
  Ref<Tarnix::UI::IFontController> _fileProgressText;
  float _pollWaitSeconds = 0.25f;
  float _hideDelaySeconds = 0.1f;
  RoutineHandle _poll;
};

}  // namespace Tarnix::Game
