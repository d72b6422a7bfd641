#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include "base/ordered_map.h"
#include "base/static.h"
#include "client/context/game_context_model.h"
#include "features/economy/rewards/reward_group.h"
#include "game_data/currency/reward.h"

namespace Tarnix {
class GlobalEventRewardsV2Message;
class GlobalEventRewardsMessage;
class ItemQuantityListMessage;
}  // namespace Tarnix

// A global event's reward tiers. A threshold key is a number of points, paid once when reached; a
// leaderboard key is the last rank of a band: with keys 1, 3 and 10, ranks 2 and 3 earn key 3.
namespace Tarnix::LimitedTimeEvents::GlobalEvents {

class IGlobalEventRewards : public virtual Object {
 public:
  /// Ascending. Absent when there is no model.
  virtual std::optional<std::vector<int>> ThresholdTiers() const = 0;
  virtual std::optional<std::vector<int>> LeaderboardTiers() const = 0;
  virtual std::optional<std::vector<int>> TeamLeaderboardTiers() const = 0;
  /// The rewards of the first key at or above `tier`; empty beyond the last. Nothing is granted.
  virtual std::optional<Rewards::RewardList> ThresholdRewardsForTier(int tier) const = 0;
  virtual std::optional<Rewards::RewardList> LeaderboardRewardsForTier(int tier) const = 0;
  virtual std::optional<Rewards::RewardList> TeamLeaderboardRewardsForTier(int tier) const = 0;
};

/// What both forms of the model keep alike: three tables of ascending tier keys and what each key
/// pays, in the form's own kind of `Value`. A form reads its record into them and says what a
/// value pays.
template <class Message, class Value>
class GlobalEventRewardTiers : public Core::GameContextModel<Message>, public IGlobalEventRewards {
 public:
  std::optional<std::vector<int>> ThresholdTiers() const override { return _thresholdTiers; }
  std::optional<std::vector<int>> LeaderboardTiers() const override { return _leaderboardTiers; }
  std::optional<std::vector<int>> TeamLeaderboardTiers() const override {
    return _teamLeaderboardTiers;
  }
  std::optional<Rewards::RewardList> ThresholdRewardsForTier(int tier) const override {
    return RewardsOf(_thresholdTiers, _thresholdRewards, tier);
  }
  std::optional<Rewards::RewardList> LeaderboardRewardsForTier(int tier) const override {
    return RewardsOf(_leaderboardTiers, _leaderboardRewards, tier);
  }
  std::optional<Rewards::RewardList> TeamLeaderboardRewardsForTier(int tier) const override {
    return RewardsOf(_teamLeaderboardTiers, _teamLeaderboardRewards, tier);
  }

 protected:
  /// What a tier's value pays, made afresh; nothing is granted.
  virtual Rewards::RewardList Pay(const Value& value) const = 0;

  /// Replaces the three tables, also with empty ones where the record has no map; `read` turns a
  /// map's value into the table's.
  template <class Read>
  void BuildTables(const Ref<Message>& data, Read read) {
    BuildTable(data ? data->thresholdRewards : nullptr, _thresholdTiers, _thresholdRewards, read);
    BuildTable(data ? data->leaderboardRewards : nullptr, _leaderboardTiers, _leaderboardRewards,
               read);
    BuildTable(data ? data->teamLeaderboardRewards : nullptr, _teamLeaderboardTiers,
               _teamLeaderboardRewards, read);
  }

  std::vector<int> _thresholdTiers;
  std::vector<int> _leaderboardTiers;
  std::vector<int> _teamLeaderboardTiers;
  OrderedMap<int, Value> _thresholdRewards;
  OrderedMap<int, Value> _leaderboardRewards;
  OrderedMap<int, Value> _teamLeaderboardRewards;

 private:
  template <class Dictionary, class Read>
  static void BuildTable(const Ref<Dictionary>& dictionary, std::vector<int>& keys,
                         OrderedMap<int, Value>& values, Read& read) {
    keys = {};
    values = {};
    if (!dictionary) return;
    for (const auto& [key, value] : dictionary->data) {
      keys.push_back(key);
      values[key] = read(value);
    }
    std::stable_sort(keys.begin(), keys.end());
  }

  /// The rewards of the first key at or above the tier; none beyond the last.
  Rewards::RewardList RewardsOf(const std::vector<int>& keys, const OrderedMap<int, Value>& values,
                                int tier) const {
    const auto found = std::lower_bound(keys.begin(), keys.end(), tier);
    const Value* value = found == keys.end() ? nullptr : values.Find(*found);
    return value ? Pay(*value) : Rewards::RewardList{};
  }
};

/// Model "GlobalEventRewards", whose tiers pay reward groups: the one that the game installs.
class GlobalEventRewardsV2 final
    : public GlobalEventRewardTiers<GlobalEventRewardsV2Message, Rewards::RewardGroup> {
 protected:
  void HandleDataUpdated(const Ref<GlobalEventRewardsV2Message>& data) override;

 private:
  Rewards::RewardList Pay(const Rewards::RewardGroup& group) const override;
};

/// The first form, whose tiers pay item lists through the global-event delegate. The game doesn't
/// install it.
class GlobalEventRewards final
    : public GlobalEventRewardTiers<GlobalEventRewardsMessage, Ref<ItemQuantityListMessage>> {
 protected:
  void HandleDataUpdated(const Ref<GlobalEventRewardsMessage>& data) override;

 private:
  Rewards::RewardList Pay(const Ref<ItemQuantityListMessage>& items) const override;
};

/// No tiers and no rewards: every answer is absent.
class NullGlobalEventRewards final : public IGlobalEventRewards {
 public:
  static Ref<IGlobalEventRewards> Instance();

  std::optional<std::vector<int>> ThresholdTiers() const override { return std::nullopt; }
  std::optional<std::vector<int>> LeaderboardTiers() const override { return std::nullopt; }
  std::optional<std::vector<int>> TeamLeaderboardTiers() const override { return std::nullopt; }
  std::optional<Rewards::RewardList> ThresholdRewardsForTier(int) const override {
    return std::nullopt;
  }
  std::optional<Rewards::RewardList> LeaderboardRewardsForTier(int) const override {
    return std::nullopt;
  }
  std::optional<Rewards::RewardList> TeamLeaderboardRewardsForTier(int) const override {
    return std::nullopt;
  }
};

class GlobalEventRewardsLocator final {
 public:
  GlobalEventRewardsLocator() = delete;

  /// The null model when none is installed.
  static Ref<IGlobalEventRewards> GetGlobalEventRewards();
  /// Replaces the previous one without disposing of it.
  static void SetGlobalEventRewards(Ref<IGlobalEventRewards> globalEventRewards);

 private:
  static inline Static<Ref<IGlobalEventRewards>> _globalEventRewards;
};

}  // namespace Tarnix::LimitedTimeEvents::GlobalEvents
