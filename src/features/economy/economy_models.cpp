// This folder's models and the managers on them, bound at start-up by the game's model loader
// (see client/context/feature_installer.h).

#include "client/context/feature_installer.h"
#include "features/economy/app_reward_handlers.h"
#include "features/economy/currency/user_currency_manager.h"
#include "features/economy/daily_bonus/daily_bonus_model.h"
#include "features/economy/mystery_boxes/app_mystery_box.h"
#include "features/economy/rewards/app_reward_descriptor.h"
#include "features/economy/rewards/app_rewards.h"
#include "features/economy/slots/slots_manager.h"
#include "game_data/currency/currency_manager.h"

namespace Tarnix::Game {
namespace {

using namespace Core;
using enum CacheDataType;

// Bound to the context before the factory gets it, so whoever asks the factory finds a manager
// already bound.
void InstallCurrencies(FeatureInstall& install) {
  const auto currencies = install.DisposeLater(New<Currency::CurrencyManager>());
  currencies->InitGameContextModel(install.Context());
  Currency::CurrencyManagerFactory::SetCurrencyManager(currencies);
}
// Must come ahead of the boxes at 330: AppMysteryBoxes::AddBox takes the currency manager from the
// factory and passes it to each box's manager.
const FeatureInstaller kCurrencies{FeatureStage::Game, 270, &InstallCurrencies};

void InstallMysteryBoxesAndSlots(FeatureInstall& install) {
  // Binding also creates both boxes' models and managers; AppMysteryBoxes disposes of those
  // itself, so only it is handed over here.
  install.DisposeLater(New<MysteryBox::AppMysteryBoxes>())->InitGameContextModel(install.Context());
  install.DisposeLater(Slots::SlotsManager::Instance())->InitGameContextModel(install.Context());
}
const FeatureInstaller kMysteryBoxesAndSlots{FeatureStage::Game, 330, &InstallMysteryBoxesAndSlots};

void InstallDailyBonus(FeatureInstall& install) {
  // The instance loaded here is the one ScheduledBonusFor asks. Without a record GetValueForLevel
  // gives 0 for every level, while the welcome bonus, read from AppConstants, does not depend on
  // it.
  install.Load(DailyBonus::DailyBonusManager::Instance(), "DailyBonusSchedule", System, kRequired);
}
const FeatureInstaller kDailyBonus{FeatureStage::Game, 420, &InstallDailyBonus};

void StartPowerUpRewards(FeatureInstall&) {
  using namespace Rewards;
  RewardManager::RegisterRewardHandler(AppRewardType::PowerUp, New<PowerUpRewardHandler>());
  RewardManager::RegisterRewardHandler(AppRewardType::RandomPowerUp,
                                       New<RandomPowerUpRewardHandler>());
  // AppMysteryBoxPayout::GetRewardGroup adds this type, along with the box's own type, when a
  // payout's powerupRewardQuantity is above 0.
  RewardManager::RegisterRewardHandler(AppRewardType::RandomMysteryBoxPowerUp,
                                       New<RandomMysteryBoxPowerUpRewardHandler>());
}
const FeatureInstaller kPowerUpRewardsStarted{FeatureStage::Started, 670, &StartPowerUpRewards};

void StartDailyBonusRewards(FeatureInstall&) {
  // CollectionBonusAmount adds up this type over the earned collections: quantities of 3, -2 and 4
  // raise the daily bonus by 7.
  Rewards::RewardManager::RegisterRewardHandler(Rewards::AppRewardType::DailyBonus,
                                                New<Rewards::DailyBonusRewardHandler>());
}
const FeatureInstaller kDailyBonusRewardsStarted{FeatureStage::Started, 672,
                                                 &StartDailyBonusRewards};

}  // namespace
}  // namespace Tarnix::Game
