// This folder's models and the managers on them, bound at start-up by the game's model loader
// (see client/context/feature_installer.h).

#include "client/context/feature_installer.h"
#include "features/cosmetics/game_customization_manager.h"
#include "features/cosmetics/game_customization_rewards.h"
#include "features/economy/rewards/app_reward_descriptor.h"
#include "features/economy/rewards/app_rewards.h"

namespace Tarnix::Game {
namespace {

using namespace Core;
using enum CacheDataType;

void InstallGameCustomizations(FeatureInstall& install) {
  {
    using namespace GameCustomization;
    // The category list is disposed of too: made anew by each start, it would otherwise go on
    // observing the game context after a restart, beside the next start's.
    const auto categories = install.DisposeLater(install.Load(
        New<GameCustomizationCategoryList>(),
        GameCustomizationCategoryList::kGameCustomizationCategoryListPropertyName, SDV, kOptional));
    const auto catalogue = install.DisposeLater(
        install.Load(New<GameCustomizationList>(),
                     GameCustomizationList::kGameCustomizationListPropertyName, SDV, kOptional));
    const auto owned = install.DisposeLater(install.Load(
        New<UserGameCustomizationList>(),
        UserGameCustomizationList::kUserGameCustomizationListPropertyName, User, kOptional));
    const auto manager = New<GameCustomizationManager>(categories, catalogue, owned);
    GameCustomizationManagerLocator::SetManager(manager);
    install.DisposeLater(manager);
  }
}
const FeatureInstaller kGameCustomizations{FeatureStage::Game, 730, &InstallGameCustomizations};

void StartCustomizationRewards(FeatureInstall&) {
  Rewards::RewardManager::RegisterRewardHandler(
      Rewards::AppRewardType::GameCustomization,
      New<Game::GameCustomization::GameCustomizationRewardHandler>());
}
const FeatureInstaller kCustomizationRewardsStarted{FeatureStage::Started, 671,
                                                    &StartCustomizationRewards};

}  // namespace
}  // namespace Tarnix::Game
