/*
 * Ties package downloads to an animator state: entering it resumes the groups that play holds
 * back, requests the packages of the chosen customizations and starts downloading, and leaving it
 * pauses those groups again. The group names are read from the app constants on both sides, so
 * enter and exit act on the same groups as long as the constants stay the same.
 */
#include "assets/packages/package_manager.h"
#include "engine/animation/graph_placement.h"
#include "engine/animation/state_behaviour.h"
#include "features/cosmetics/game_customization.h"
#include "features/cosmetics/game_customization_manager.h"
#include "features/cosmetics/game_customization_models.h"
#include "game_data/app_constants.h"

namespace Tarnix::Game::Packages {

/// For the states outside play: some groups of packages download only while one of them lasts.
class PackageManagerDownloadStateMachineBehaviour final : public StateBehaviour {
 public:
  void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override {
    const auto packages = Core::PackageManager::Instance();
    for (const std::string& group : AppConstants::Instance()->PackageGroupKeysToPauseInGame())
      packages->ResumeDownloadsForGroupKey(group);

    DownloadSelectedCustomizations(*packages);
    packages->StartDownloading();
  }

  /// What the player has chosen to play with must be there when they do.
  static void DownloadSelectedCustomizations(Core::PackageManager& packages) {
    const auto customizations = GameCustomization::GameCustomizationManagerLocator::GetManager();
    // Without a customization manager the selected packages are skipped, and the general download
    // still starts.
    if (!customizations) return;
    for (const auto& category : customizations->GetSortedGameCustomizationCategories()) {
      const auto selected = customizations->SelectedGameCustomization(category->Id());
      if (!selected || selected->PackageName().empty()) continue;
      const std::string package = selected->PackageName();
      // The state can be entered many times, so packages already here or on their way are not
      // requested again.
      if (packages.IsDownloaded(package) || packages.IsDownloading(package)) continue;
      packages.AddPackageNameAndStartDownloading(package);
    }
  }

  void OnStateExit(Animator&, const AnimatorStateInfo&, int) override {
    for (const std::string& group : AppConstants::Instance()->PackageGroupKeysToPauseInGame())
      Core::PackageManager::Instance()->PauseDownloadsForGroupKey(group);
  }
};
REGISTER_STATE_BEHAVIOUR(PackageManagerDownloadStateMachineBehaviour, "application");

}  // namespace Tarnix::Game::Packages
