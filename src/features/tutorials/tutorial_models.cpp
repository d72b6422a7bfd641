// This folder's models and the managers on them, bound at start-up by the game's model loader
// (see client/context/feature_installer.h).

#include "client/context/feature_installer.h"
#include "features/tutorials/tutorial_manager.h"

namespace Tarnix::Game {
namespace {

using namespace Core;
using enum CacheDataType;

void InstallTutorials(FeatureInstall& install) {
  Tutorials::TutorialManager::Instance()->InitGameContextModel(install.Context());
}
const FeatureInstaller kTutorials{FeatureStage::Game, 220, &InstallTutorials};

}  // namespace
}  // namespace Tarnix::Game
