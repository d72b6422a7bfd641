#pragma once

#include <optional>
#include <vector>

#include "base/ordered_map.h"
#include "client/models/game_context_model.h"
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

/// Model "GlobalEventRewards", whose tiers pay reward groups: the one that the game installs.
class GlobalEventRewardsV2 final : public Core::GameContextModel<GlobalEventRewardsV2Message>,
                                   public IGlobalEventRewards {
 public:
  std::optional<std::vector<int>> ThresholdTiers() const override { return _thresholdTiers; }
  std::optional<std::vector<int>> LeaderboardTiers() const override { return _leaderboardTiers; }
  std::optional<std::vector<int>> TeamLeaderboardTiers() const override {
    return _teamLeaderboardTiers;
  }
  std::optional<Rewards::RewardList> ThresholdRewardsForTier(int tier) const override;
  std::optional<Rewards::RewardList> LeaderboardRewardsForTier(int tier) const override;
  std::optional<Rewards::RewardList> TeamLeaderboardRewardsForTier(int tier) const override;

 protected:
  void HandleDataUpdated(const Ref<GlobalEventRewardsV2Message>& data) override;

 private:
  std::vector<int> _thresholdTiers;
  std::vector<int> _leaderboardTiers;
  std::vector<int> _teamLeaderboardTiers;
  OrderedMap<int, Rewards::RewardGroup> _thresholdRewards;
  OrderedMap<int, Rewards::RewardGroup> _leaderboardRewards;
  OrderedMap<int, Rewards::RewardGroup> _teamLeaderboardRewards;
};

/// The first form, whose tiers pay item lists through the global-event delegate. The game doesn't
/// install it.
class GlobalEventRewards final : public Core::GameContextModel<GlobalEventRewardsMessage>,
                                 public IGlobalEventRewards {
 public:
  std::optional<std::vector<int>> ThresholdTiers() const override { return _thresholdTiers; }
  std::optional<std::vector<int>> LeaderboardTiers() const override { return _leaderboardTiers; }
  std::optional<std::vector<int>> TeamLeaderboardTiers() const override {
    return _teamLeaderboardTiers;
  }
  std::optional<Rewards::RewardList> ThresholdRewardsForTier(int tier) const override;
  std::optional<Rewards::RewardList> LeaderboardRewardsForTier(int tier) const override;
  std::optional<Rewards::RewardList> TeamLeaderboardRewardsForTier(int tier) const override;

 protected:
  void HandleDataUpdated(const Ref<GlobalEventRewardsMessage>& data) override;

 private:
  std::vector<int> _thresholdTiers;
  std::vector<int> _leaderboardTiers;
  std::vector<int> _teamLeaderboardTiers;
  OrderedMap<int, Ref<ItemQuantityListMessage>> _thresholdRewards;
  OrderedMap<int, Ref<ItemQuantityListMessage>> _leaderboardRewards;
  OrderedMap<int, Ref<ItemQuantityListMessage>> _teamLeaderboardRewards;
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

namespace GlobalEventRewardsLocator {
/// The null model when none is installed.
Ref<IGlobalEventRewards> GetGlobalEventRewards();
/// Replaces the previous one without disposing of it.
void SetGlobalEventRewards(Ref<IGlobalEventRewards> globalEventRewards);
}  // namespace GlobalEventRewardsLocator

}  // namespace Tarnix::LimitedTimeEvents::GlobalEvents
