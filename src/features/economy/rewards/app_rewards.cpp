/*
 * Builds the game's own rewards from a descriptor, applies those that grant something here, and
 * orders and labels rewards for display. Features add their kinds through static Kind objects,
 * which fill one shared registry. The factory runs that registry for each app descriptor, and the
 * label lookup asks it which rewards show a name.
 */
#include "features/economy/rewards/app_rewards.h"

#include <algorithm>
#include <vector>

#include "base/numbers.h"
#include "base/type_name.h"
#include "client/models/app_strings.h"
#include "core/random/power_up_draws.h"
#include "game_data/power_ups/power_up_manager.h"

namespace Tarnix::Rewards {
namespace {

constexpr char kTotalPowerUpsKey[] = "TOTAL_POWER_UPS_KEY";
constexpr char kPowerUpTextKey[] = "POWERUP_REWARD:TEXT";

std::string Text(std::string_view key) {
  return Core::AppStrings::Instance()->StringForKey(key);
}

// The isNamed pointer is null for a kind whose label shows an amount, so it must be tested before
// it is called.
struct RegisteredKind {
  int order;
  AppRewardFactory::MakeKind make;
  AppRewardFactory::IsNamed isNamed;
};

// Filled before main, so it is constant while the game runs.
std::vector<RegisteredKind>& RegisteredKinds() {
  // A local static is constructed on first use, so a Kind in another source file can register
  // whichever file is initialized first.
  static std::vector<RegisteredKind> kinds;
  return kinds;
}

void MakeRegisteredKinds(const IAppRewardDescriptor& descriptor, RewardList& rewards) {
  std::vector<const RegisteredKind*> kinds;
  for (const auto& kind : RegisteredKinds()) kinds.push_back(&kind);
  // Sorts pointers and leaves the registry as it is. Equal orders keep their registration order,
  // which C++ doesn't fix across source files, so kinds whose sequence matters need different
  // numbers.
  std::ranges::stable_sort(kinds, {}, &RegisteredKind::order);
  for (const auto* kind : kinds) kind->make(descriptor, rewards);
}

std::string ClassName(const IReward& reward) {
  const std::string fullName = TypeName(typeid(reward));
  // Without a dot, rfind gives npos, and npos + 1 wraps to 0: the whole name is kept.
  return fullName.substr(fullName.rfind('.') + 1);
}

}  // namespace

CollectibleReward::CollectibleReward(int roomId, int collectibleId)
    : _collectible(Game::Collectibles::CollectibleManagerFactory::GetManager()->GetCollectible(
          roomId, collectibleId)) {}

void CollectibleReward::Apply() {
  const auto collections = Game::Collectibles::CollectibleManagerFactory::GetManager();
  // The level is read when the reward is applied, not when it is made, so a level reached in
  // between counts.
  const int level = collections->GetCurrentCollectionLevel(RoomId())->Level();
  collections->IncrementCollectibleIdOwnedCount(RoomId(), level, CollectibleId());
}

void PowerUpReward::Apply() {
  const auto manager = Game::PowerUps::PowerUpManager::Instance();
  // Each entry's units in one grant: a quantity is the server's, and one at a time would take as
  // many steps as it says.
  for (const auto& powerUp : _powerUps) {
    if (powerUp.Quantity() > 0) manager->CollectPowerUp(powerUp.PowerUpId(), powerUp.Quantity());
  }
}

Ref<IReward> PowerUpReward::Add(const Ref<IReward>& otherReward) const {
  const auto other = As<PowerUpReward>(otherReward);
  if (!other) return nullptr;
  PowerUpQuantityList both = _powerUps;
  // The lists are joined, not merged by id: {5, 2} and {5, 3} stay two entries, and Count() gives
  // 5. Neither operand changes.
  both.insert(both.end(), other->_powerUps.begin(), other->_powerUps.end());
  return New<PowerUpReward>(std::move(both));
}

int PowerUpReward::Count() const {
  // Quantities are the server's: summed wide, the total stays at the end of an int's range.
  int64_t count = 0;
  for (const auto& powerUp : _powerUps) count = SaturatingAdd(count, powerUp.Quantity());
  return SaturateToInt(count);
}

std::string PowerUpReward::DisplayText() const {
  return Text(kPowerUpTextKey);
}

std::string PowerUpReward::DisplayValueKey() const {
  return kTotalPowerUpsKey;
}

std::string RandomPowerUpReward::DisplayText() const {
  return Text(kPowerUpTextKey);
}

std::string RandomPowerUpReward::DisplayValueKey() const {
  return kTotalPowerUpsKey;
}

std::string DailyBonusReward::DisplayText() const {
  return Text("DAILY_BONUS_REWARD:TEXT");
}

AppRewardFactory::Kind::Kind(int order, MakeKind make, IsNamed isNamed) {
  // Registering is all the constructor does; the Kind object itself keeps nothing.
  RegisteredKinds().push_back({order, make, isNamed});
}

RewardList AppRewardFactory::MakeRewardsWithDescriptor(const IRewardDescriptor& descriptor) const {
  RewardList rewards = _rewardFactory->MakeRewardsWithDescriptor(descriptor);
  const auto* app = dynamic_cast<const IAppRewardDescriptor*>(&descriptor);
  // A descriptor without the game's own kinds gets just the wrapped factory's rewards.
  if (!app) return rewards;

  if (app->Collectible()) rewards.push_back(New<CollectibleReward>(app->Collectible()));
  for (const auto& powerUp : app->PowerUpQuantities())
    rewards.push_back(New<PowerUpReward>(powerUp));
  // Drawn when granted, as many as the draws make: they stop at their most.
  if (app->RandomPowerUpCount() > 0) {
    rewards.push_back(
        New<RandomPowerUpReward>(Core::PowerUpDraws::DrawCount(app->RandomPowerUpCount())));
  }
  MakeRegisteredKinds(*app, rewards);
  if (app->DailyBonusIncrease() > 0)
    rewards.push_back(New<DailyBonusReward>(app->DailyBonusIncrease()));
  return rewards;
}

int AppRewardUtils::RewardComparer(const IReward& first, const IReward& second) {
  const auto* a = dynamic_cast<const CurrencyReward*>(&first);
  const auto* b = dynamic_cast<const CurrencyReward*>(&second);
  // Gives -1, 0 or 1: ids 3 and 7 give 0 - 1 = -1. Subtracting the ids could overflow.
  if (a && b) return (a->CurrencyId() > b->CurrencyId()) - (a->CurrencyId() < b->CurrencyId());
  if (a || b) return a ? -1 : 1;
  // Two rewards of one class compare as equal here, whatever they hold.
  return ClassName(first).compare(ClassName(second));
}

Game::RewardItemViewDisplayTextType IRewardExtensions::GetRewardDisplayTextType(
    const Ref<IReward>& reward) {
  using enum Game::RewardItemViewDisplayTextType;
  if (!reward) return RewardAmount;
  for (const auto& kind : RegisteredKinds()) {
    // One match is enough, so the registration order has no effect on the label.
    if (kind.isNamed && kind.isNamed(*reward)) return RewardName;
  }
  return RewardAmount;
}

}  // namespace Tarnix::Rewards
