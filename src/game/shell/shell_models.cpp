// This folder's models and the managers on them, bound at start-up by the game's model loader
// (see client/context/feature_installer.h).

#include "assets/packages/package_manager.h"
#include "client/context/feature_installer.h"
#include "game/shell/loading/prefab_preloader.h"
#include "game/shell/packages/app_content_packages.h"

namespace Tarnix::Game {
namespace {

using namespace Core;
using enum CacheDataType;

// The packages are loaded before the reporter is made, since the reporter is built on them.
void InstallContentPackages(FeatureInstall& install) {
  const auto packages = install.DisposeLater(
      install.Load(New<Packages::AppContentPackages>(), "ContentPackages", SDV, kRequired));
  PackageManager::Instance()->RegisterPackageManagerAssistant(
      New<DefaultPackageManagerAssistant>());
  PackageManager::Instance()->RegisterPackageReporter(
      install.DisposeLater(New<Packages::AppCriteriaFilteredPackageReporter>(packages)));
}
// Nothing here calls the function by name; it is reached through the pointer that this constant
// holds.
const FeatureInstaller kContentPackages{FeatureStage::Game, 50, &InstallContentPackages};

// The data is loaded into the shared map and not into a new object, so whoever asks for the map's
// Instance sees what was loaded.
void InstallPrefabPreloads(FeatureInstall& install) {
  install.Load(Initialization::PrefabPreloadInfoMap::Instance(), "PrefabPreloadInfoMap", System,
               kRequired);
}
const FeatureInstaller kPrefabPreloads{FeatureStage::Game, 200, &InstallPrefabPreloads};

}  // namespace
}  // namespace Tarnix::Game
