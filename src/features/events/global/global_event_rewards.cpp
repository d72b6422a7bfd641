#include "features/events/global/global_event_rewards.h"

#include <algorithm>

#include "base/static.h"
#include "features/economy/rewards/reward_factory.h"
#include "features/economy/rewards/reward_manager.h"
#include "features/events/global/global_event_manager.h"
#include "protocol/messages/live_ops/events/global_event.gen.h"

namespace Tarnix::LimitedTimeEvents::GlobalEvents {
namespace {

template <class Dictionary, class Value, class Make>
void BuildTable(const Ref<Dictionary>& dictionary, std::vector<int>& keys,
                OrderedMap<int, Value>& values, Make make) {
  keys = {};
  values = {};
  if (!dictionary) return;
  for (const auto& [key, value] : dictionary->data) {
    keys.push_back(key);
    values[key] = make(value);
  }
  std::stable_sort(keys.begin(), keys.end());
}

/// The first key at or above the tier.
template <class Value>
const Value* Lookup(const std::vector<int>& keys, const OrderedMap<int, Value>& values, int tier) {
  const auto found = std::lower_bound(keys.begin(), keys.end(), tier);
  return found == keys.end() ? nullptr : values.Find(*found);
}

Rewards::RewardList RewardsOf(const std::vector<int>& keys,
                              const OrderedMap<int, Rewards::RewardGroup>& values, int tier) {
  const auto* group = Lookup(keys, values, tier);
  if (!group) return {};
  return Rewards::MakeRewardsWithDescriptorList(
      *Rewards::RewardFactoryManager::GetFactory(),
      Rewards::RewardManager::GetRewardDescriptors(*group));
}

Rewards::RewardList RewardsOf(const std::vector<int>& keys,
                              const OrderedMap<int, Ref<ItemQuantityListMessage>>& values,
                              int tier) {
  const auto* items = Lookup(keys, values, tier);
  if (!items) return {};
  return GlobalEventManager::Instance()
      ->CreateItemRewardList(*items, true, {})
      .value_or(Rewards::RewardList{});
}

}  // namespace

void GlobalEventRewardsV2::HandleDataUpdated(const Ref<GlobalEventRewardsV2Message>& data) {
  const auto group = [](const Ref<RewardGroupMessage>& message) {
    return Rewards::RewardGroup(message);
  };
  BuildTable(data ? data->thresholdRewards : nullptr, _thresholdTiers, _thresholdRewards, group);
  BuildTable(data ? data->leaderboardRewards : nullptr, _leaderboardTiers, _leaderboardRewards,
             group);
  BuildTable(data ? data->teamLeaderboardRewards : nullptr, _teamLeaderboardTiers,
             _teamLeaderboardRewards, group);
}

std::optional<Rewards::RewardList> GlobalEventRewardsV2::ThresholdRewardsForTier(int tier) const {
  return RewardsOf(_thresholdTiers, _thresholdRewards, tier);
}
std::optional<Rewards::RewardList> GlobalEventRewardsV2::LeaderboardRewardsForTier(int tier) const {
  return RewardsOf(_leaderboardTiers, _leaderboardRewards, tier);
}
std::optional<Rewards::RewardList> GlobalEventRewardsV2::TeamLeaderboardRewardsForTier(
    int tier) const {
  return RewardsOf(_teamLeaderboardTiers, _teamLeaderboardRewards, tier);
}

void GlobalEventRewards::HandleDataUpdated(const Ref<GlobalEventRewardsMessage>& data) {
  const auto same = [](const Ref<ItemQuantityListMessage>& message) { return message; };
  BuildTable(data ? data->thresholdRewards : nullptr, _thresholdTiers, _thresholdRewards, same);
  BuildTable(data ? data->leaderboardRewards : nullptr, _leaderboardTiers, _leaderboardRewards,
             same);
  BuildTable(data ? data->teamLeaderboardRewards : nullptr, _teamLeaderboardTiers,
             _teamLeaderboardRewards, same);
}

std::optional<Rewards::RewardList> GlobalEventRewards::ThresholdRewardsForTier(int tier) const {
  return RewardsOf(_thresholdTiers, _thresholdRewards, tier);
}
std::optional<Rewards::RewardList> GlobalEventRewards::LeaderboardRewardsForTier(int tier) const {
  return RewardsOf(_leaderboardTiers, _leaderboardRewards, tier);
}
std::optional<Rewards::RewardList> GlobalEventRewards::TeamLeaderboardRewardsForTier(
    int tier) const {
  return RewardsOf(_teamLeaderboardTiers, _teamLeaderboardRewards, tier);
}

Ref<IGlobalEventRewards> NullGlobalEventRewards::Instance() {
  static Static<Ref<IGlobalEventRewards>> instance;
  if (!*instance) *instance = New<NullGlobalEventRewards>();
  return *instance;
}

namespace GlobalEventRewardsLocator {
namespace {
Static<Ref<IGlobalEventRewards>> installed;
}

Ref<IGlobalEventRewards> GetGlobalEventRewards() {
  return *installed ? *installed : NullGlobalEventRewards::Instance();
}

void SetGlobalEventRewards(Ref<IGlobalEventRewards> globalEventRewards) {
  *installed = std::move(globalEventRewards);
}

}  // namespace GlobalEventRewardsLocator
}  // namespace Tarnix::LimitedTimeEvents::GlobalEvents
