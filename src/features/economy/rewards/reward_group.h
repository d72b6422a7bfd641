#pragma once

#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/static.h"
#include "base/wrapping.h"
#include "core/collections/count_map.h"
#include "game_data/currency/currency_reward.h"

namespace Tarnix {
class RewardGroupMessage;
class RewardMessage;
}  // namespace Tarnix

namespace Tarnix::Rewards {

/// Names the handler that grants a reward. It converts to and from its id; the game's ids are in
/// `AppRewardType`.
class RewardType {
 public:
  static const RewardType Invalid;

  constexpr RewardType(int id) : _rewardType(id) {}
  constexpr operator int() const { return _rewardType; }
  std::string ToString() const { return std::to_string(_rewardType); }

 private:
  int _rewardType;
};

inline constexpr RewardType RewardType::Invalid = 0;

}  // namespace Tarnix::Rewards

/// A reward type hashes as its id.
template <>
struct std::hash<Tarnix::Rewards::RewardType> {
  size_t operator()(Tarnix::Rewards::RewardType type) const {
    return std::hash<int>()(static_cast<int>(type));
  }
};

namespace Tarnix::Rewards {

/// Which reward: a type, and a value whose meaning belongs to that type's handler. A value rather
/// than an object shared by its holders: nothing changes one once it is made and two are equal by
/// their fields, so a copy of the one that `Of` keeps serves every holder as the kept one would.
/// `GetRewardType`, as `RewardType` is also the name of a type.
class Reward {
 public:
  /// Nothing for the invalid type.
  static std::optional<Reward> Of(int rewardType, int value);
  static std::optional<Reward> Of(const RewardMessage& rewardMessage);

  Reward(RewardType rewardType, int value) : _rewardType(rewardType), _value(value) {}
  explicit Reward(const RewardMessage& message);

  RewardType GetRewardType() const { return _rewardType; }
  int Value() const { return _value; }

  bool operator==(const Reward&) const = default;

 private:
  /// Every reward made by `Of`, by "type,value". It only grows, by one for each reward the game
  /// has named.
  static inline Static<std::unordered_map<std::string, Reward>> _cachedRewards;

  RewardType _rewardType;
  int _value;
};

}  // namespace Tarnix::Rewards

template <>
struct std::hash<Tarnix::Rewards::Reward> {
  size_t operator()(const Tarnix::Rewards::Reward& reward) const {
    // Wraps as 32 bits, so that a large id or value can't overflow.
    const int32_t seed = Tarnix::WrappingAdd(17 * 31, static_cast<int32_t>(reward.GetRewardType()));
    return static_cast<size_t>(
        Tarnix::WrappingAdd(Tarnix::WrappingMultiply(seed, 31), reward.Value()));
  }
};

namespace Tarnix::Rewards {

/// So many of one reward. A value, as a reward is; `GetReward`, as `Reward` is also a type.
class RewardQuantity {
 public:
  /// "type,value,quantity".
  static std::string GetKey(const Reward& reward, int quantity);
  static RewardQuantity Of(Reward reward, int quantity);

  RewardQuantity(Reward reward, int quantity) : _reward(reward), _quantity(quantity) {}

  const Reward& GetReward() const { return _reward; }
  int Quantity() const { return _quantity; }

  bool operator==(const RewardQuantity&) const = default;

 private:
  /// Every quantity made by `Of`, by `GetKey`; it only grows.
  static inline Static<std::unordered_map<std::string, RewardQuantity>> _cachedQuantities;

  Reward _reward;
  int _quantity;
};

/// A prize: counted rewards and some currency. It is a value and never changes. Rewards keep the
/// order in which they were first counted, which is the order of granting and so of random draws.
class RewardGroup {
 public:
  RewardGroup() = default;
  explicit RewardGroup(const std::vector<RewardQuantity>& rewardQuantities);
  RewardGroup(int rewardTypeId, int value, int quantity);
  // An absent message gives an empty group.
  explicit RewardGroup(const Ref<RewardGroupMessage>& groupMessage);
  explicit RewardGroup(const Ref<GameCurrencyAmountGroupMessage>& rewardGroupMessage);

  std::vector<RewardQuantity> RewardQuantities() const;
  /// The null reward when the group has none.
  Ref<Currency::ICurrencyReward> GetCurrencyReward() const;

  /// The added reward comes first.
  RewardGroup CombineRewardQuantity(int rewardTypeId, int value, int quantity) const;
  RewardGroup CombineRewardGroup(const RewardGroup& rewardGroup) const;

 private:
  void SetCurrencyRewardGroupMessage(const Ref<GameCurrencyAmountGroupMessage>& rewardGroupMessage);

  Core::CountMap<Reward> _rewardCounts;
  /// None when the group has no currency.
  Ref<Currency::GameCurrencyReward> _currencyReward;
};

inline namespace RewardGroupMessageExtensions {
void InitializeFromRewardGroup(RewardGroupMessage& message, const RewardGroup& rewardGroup);
}

inline namespace RewardMessageExtensions {
void InitializeFromReward(RewardMessage& message, const Reward& reward);
}

}  // namespace Tarnix::Rewards
