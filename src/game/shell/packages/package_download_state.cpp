#include "assets/packages/package_manager.h"
#include "engine/animation/state_behaviour.h"
#include "game/shell/app_constants.h"

namespace Tarnix::Game::Packages {

/// For the states outside play: some groups of packages download only while one of them lasts.
class PackageManagerDownloadStateMachineBehaviour final : public StateBehaviour {
 public:
  void OnStateEnter(Animator&, const AnimatorStateInfo&, int) override {
    const auto packages = Core::PackageManager::Instance();
    for (const std::string& group : AppConstants::Instance()->PackageGroupKeysToPauseInGame())
      packages->ResumeDownloadsForGroupKey(group);

    // To come: the packages of the cosmetics that the player has selected.

    packages->StartDownloading();
  }

  void OnStateExit(Animator&, const AnimatorStateInfo&, int) override {
    for (const std::string& group : AppConstants::Instance()->PackageGroupKeysToPauseInGame())
      Core::PackageManager::Instance()->PauseDownloadsForGroupKey(group);
  }
};
REGISTER_TYPE(PackageManagerDownloadStateMachineBehaviour);

}  // namespace Tarnix::Game::Packages
