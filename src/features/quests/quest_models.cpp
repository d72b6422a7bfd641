// This folder's models and the managers on them, bound at start-up by the game's model loader
// (see client/context/feature_installer.h).

#include "client/context/feature_installer.h"
#include "client/models/quest_progress_dictionary.h"
#include "features/quests/installed_binary_list.h"
#include "features/quests/quest_list.h"

namespace Tarnix::Game {
namespace {

using namespace Core;
using enum CacheDataType;

void InstallInstalledBinaries(FeatureInstall& install) {
  install.DisposeLater(install.Load(Tarnix::Quests::InstalledBinaryList::Instance(),
                                    "InstalledBinaryList", System, kOptional));
}
const FeatureInstaller kInstalledBinaries{FeatureStage::Game, 10, &InstallInstalledBinaries};

void InstallQuests(FeatureInstall& install) {
  // The quests are rebuilt on an update of either, so the progress must be known first.
  install.DisposeLater(
      install.Load(QuestProgressDictionary::Instance(), "QuestProgress", User, kRequired));
  install.DisposeLater(
      install.Load(Game::Quests::AppQuestList::Instance(), "Quests", System, kRequired));
}
const FeatureInstaller kQuests{FeatureStage::Game, 430, &InstallQuests};

}  // namespace
}  // namespace Tarnix::Game
