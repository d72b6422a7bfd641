#include "features/economy/rewards/reward_group.h"

#include <cstdint>

#include "base/format.h"
#include "base/numbers.h"
#include "core/math/math_utils.h"
#include "game_data/currency/currency_amount_group.h"
#include "protocol/messages/core/reward.gen.h"

namespace Tarnix::Rewards {

using namespace Currency;

namespace {

/// Counts a reward `quantity` times more. The quantities are the server's: a count stays at the
/// end of an int's range instead of wrapping round to the other sign.
void CountBy(Core::CountMap<Reward>& counts, const Reward& reward, int quantity) {
  const int64_t sum = int64_t{counts.GetCount(reward)} + quantity;
  counts.Increment(reward, 0);  // a new one takes its place in the order before it is set
  counts.SetCount(reward, static_cast<int>(Clamp<int64_t>(sum, INT32_MIN, INT32_MAX)));
}

}  // namespace

std::optional<Reward> Reward::Of(int rewardType, int value) {
  if (rewardType == RewardType::Invalid) return std::nullopt;
  return _cachedRewards->try_emplace(Core::MathUtils::GetKey(rewardType, value), rewardType, value)
      .first->second;
}

std::optional<Reward> Reward::Of(const RewardMessage& rewardMessage) {
  return Of(rewardMessage.rewardType, rewardMessage.value);
}

Reward::Reward(const RewardMessage& message) : Reward(message.rewardType, message.value) {}

RewardQuantity RewardQuantity::Of(Reward reward, int quantity) {
  return _cachedQuantities->try_emplace(GetKey(reward, quantity), reward, quantity).first->second;
}

std::string RewardQuantity::GetKey(const Reward& reward, int quantity) {
  return Format("{0},{1},{2}", reward.GetRewardType(), reward.Value(), quantity);
}

RewardGroup::RewardGroup(const std::vector<RewardQuantity>& rewardQuantities) {
  for (const auto& entry : rewardQuantities)
    CountBy(_rewardCounts, entry.GetReward(), entry.Quantity());
}

RewardGroup::RewardGroup(int rewardTypeId, int value, int quantity) {
  if (const auto reward = Reward::Of(rewardTypeId, value))
    CountBy(_rewardCounts, *reward, quantity);
}

RewardGroup::RewardGroup(const Ref<RewardGroupMessage>& groupMessage) {
  if (!groupMessage) return;
  SetCurrencyRewardGroupMessage(groupMessage->rewardedCurrency);
  for (const auto& entry : groupMessage->quantities) {
    if (!entry || !entry->rewardMessage) continue;
    if (const auto reward = Reward::Of(*entry->rewardMessage))
      CountBy(_rewardCounts, *reward, entry->quantity);
  }
}

RewardGroup::RewardGroup(const Ref<GameCurrencyAmountGroupMessage>& rewardGroupMessage) {
  SetCurrencyRewardGroupMessage(rewardGroupMessage);
}

// Each entry is made here, not taken from `RewardQuantity::Of`: a quantity is a value, equal to
// another by its fields, so its interned copy would add nothing but an entry kept for good for
// every count that a group of the server's ever held.
std::vector<RewardQuantity> RewardGroup::RewardQuantities() const {
  std::vector<RewardQuantity> quantities;
  for (const auto& [reward, count] : _rewardCounts) quantities.emplace_back(reward, count);
  return quantities;
}

Ref<ICurrencyReward> RewardGroup::GetCurrencyReward() const {
  if (!_currencyReward) return NullCurrencyReward::Instance();
  return _currencyReward;
}

RewardGroup RewardGroup::CombineRewardQuantity(int rewardTypeId, int value, int quantity) const {
  return RewardGroup(rewardTypeId, value, quantity).CombineRewardGroup(*this);
}

RewardGroup RewardGroup::CombineRewardGroup(const RewardGroup& rewardGroup) const {
  RewardGroup sum = *this;
  for (const auto& [reward, count] : rewardGroup._rewardCounts)
    CountBy(sum._rewardCounts, reward, count);

  if (_currencyReward && rewardGroup._currencyReward) {
    sum._currencyReward =
        As<GameCurrencyReward>(_currencyReward->AddReward(*rewardGroup._currencyReward));
  } else if (_currencyReward) {
    sum._currencyReward = _currencyReward->Clone();
  } else if (rewardGroup._currencyReward) {
    sum._currencyReward = rewardGroup._currencyReward->Clone();
  }
  return sum;
}

void RewardGroup::SetCurrencyRewardGroupMessage(
    const Ref<GameCurrencyAmountGroupMessage>& rewardGroupMessage) {
  if (rewardGroupMessage) _currencyReward = New<GameCurrencyReward>(rewardGroupMessage);
}

void RewardGroupMessageExtensions::InitializeFromRewardGroup(RewardGroupMessage& message,
                                                             const RewardGroup& rewardGroup) {
  message.quantities.clear();
  for (const RewardQuantity& entry : rewardGroup.RewardQuantities()) {
    const auto quantity = New<RewardQuantityMessage>();
    quantity->rewardMessage = New<RewardMessage>();
    InitializeFromReward(*quantity->rewardMessage, entry.GetReward());
    quantity->quantity = entry.Quantity();
    message.quantities.push_back(quantity);
  }
  message.rewardedCurrency = ToMessage(rewardGroup.GetCurrencyReward());
}

void RewardMessageExtensions::InitializeFromReward(RewardMessage& message, const Reward& reward) {
  message.rewardType = reward.GetRewardType();
  message.value = reward.Value();
}

}  // namespace Tarnix::Rewards
