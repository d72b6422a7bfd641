#include "features/economy/app_reward_handlers.h"

#include "base/numbers.h"
#include "features/economy/mystery_boxes/mystery_box_manager.h"
#include "features/economy/rewards/app_rewards.h"
#include "game_data/power_ups/random_power_up_generator.h"
#include "game_data/user/app_user_stats.h"

namespace Tarnix::Rewards {

using namespace Game::PowerUps;

namespace {

/// The null manager when the reward's value names no box.
Ref<Core::IHashProvider> BoxOf(const RewardQuantity& rewardQuantity) {
  return MysteryBox::MysteryBoxManagerFactory::GetManager(rewardQuantity.GetReward().Value());
}

}  // namespace

DescriptorList PowerUpRewardHandler::GrantReward(const RewardQuantity& rewardQuantity) {
  PowerUpReward(rewardQuantity.GetReward().Value(), rewardQuantity.Quantity()).Apply();
  return GetRewardDescriptor(rewardQuantity);
}

DescriptorList PowerUpRewardHandler::GetRewardDescriptor(const RewardQuantity& rewardQuantity) {
  const auto descriptor = New<AppRewardDescriptor>();
  descriptor->SetPowerUpQuantities(
      {{rewardQuantity.GetReward().Value(), rewardQuantity.Quantity()}});
  return {descriptor};
}

DescriptorList RandomPowerUpRewardHandler::GrantReward(const RewardQuantity& rewardQuantity) {
  // Made anew each time: a kept generator would keep its seed across a change of account.
  RandomPowerUpGenerator generator(
      BoxOf(rewardQuantity)->RandomSeed(),
      New<WeightlessPowerUpHandler>(RandomPowerUpGenerator::DefaultPowerUpHandler()));
  const PowerUpCounts drawn = generator.GeneratePowerUps(
      GetHashProvider(rewardQuantity)->BaseHash(), rewardQuantity.Quantity());

  // Counted as the server counts it, which stops at the end of the range rather than wrap round to
  // a count that an earlier draw was named by.
  const auto stats = Game::AppUserStats::Instance();
  stats->SetNumRandomPowerUpGenerated(
      SaturatingAdd(stats->NumRandomPowerUpGenerated(), rewardQuantity.Quantity()));

  std::vector<RewardQuantity> powerUps;
  for (const auto& [powerUpId, count] : drawn)
    powerUps.emplace_back(Reward(AppRewardType::PowerUp, powerUpId), count);
  return RewardManager::GrantReward(RewardGroup(powerUps));
}

DescriptorList RandomPowerUpRewardHandler::GetRewardDescriptor(
    const RewardQuantity& rewardQuantity) {
  const auto descriptor = New<AppRewardDescriptor>();
  descriptor->SetRandomPowerUpCount(rewardQuantity.Quantity());
  return {descriptor};
}

Ref<Core::IHashProvider> RandomPowerUpRewardHandler::GetHashProvider(const RewardQuantity&) const {
  return New<PowerUpHashProvider>();
}

Ref<Core::IHashProvider> RandomMysteryBoxPowerUpRewardHandler::GetHashProvider(
    const RewardQuantity& rewardQuantity) const {
  return BoxOf(rewardQuantity);
}

DescriptorList DailyBonusRewardHandler::GetRewardDescriptor(const RewardQuantity& rewardQuantity) {
  const auto descriptor = New<AppRewardDescriptor>();
  descriptor->SetDailyBonusIncrease(rewardQuantity.Quantity());
  return {descriptor};
}

}  // namespace Tarnix::Rewards
