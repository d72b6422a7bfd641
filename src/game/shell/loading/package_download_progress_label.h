#pragma once

#include <string>

#include "engine/scene/component.h"
#include "ui/forward.h"

namespace Tarnix::Game::Packages {

/// Counts the files of a package as they are downloaded, on a canvas or in the world.
class PackageDownloadProgressLabel final : public Behaviour {
 public:
  static void Describe(Fields<PackageDownloadProgressLabel>& fields);

  const std::string& PackageName() const { return _packageName; }
  void SetPackageName(std::string packageName) { _packageName = std::move(packageName); }

  /// It stops by itself when all files are there.
  void StartTrackingPackageLoadingProgress();
  void StopTrackingPackageLoadingProgress();
  /// An animated one gets a moment to finish; either goes (again) once the moment has passed.
  void HideObject(bool animated);

 private:
  /// Putting the object away ends the poll and the hide's wait: back again, each goes on.
  void OnEnable() override;
  void CancelHide();
  Routine Poll();
  Routine HideAfterDelay();

  RoutineHandle _pollingCoroutine;
  std::string _packageName;
  Ref<Tarnix::UI::IFontController> _fileProgressText;
  float _pollWaitSeconds = 0.25f;
  float _hideDelaySeconds = 0.1f;
  RoutineHandle _hide;
  bool _tracking = false;  // until every file is there or it is told to stop
  bool _hiding = false;    // until the hide's moment has come
};

}  // namespace Tarnix::Game::Packages
