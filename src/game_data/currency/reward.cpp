#include "game_data/currency/reward.h"

#include "base/log.h"
#include "base/numbers.h"
#include "core/rules/display_value.h"

namespace Tarnix::Rewards {
namespace {

Static<Ref<IReward>> nullReward;

void AdjustDisplayValue(const IReward& reward, int sign) {
  const std::string key = reward.DisplayValueKey();
  if (key.empty()) return;
  if (reward.HasWideDisplayValue()) {
    Core::DisplayValueRegistry::AdjustDisplayValue<int64_t>(key, int64_t{sign} * reward.Count());
  } else {
    // Taken away, the lowest count there is would have no opposite in an int.
    Core::DisplayValueRegistry::AdjustDisplayValue<int>(
        key, SaturateToInt(int64_t{sign} * reward.Count()));
  }
}

bool MergeInto(RewardList& rewards, const Ref<IReward>& reward) {
  for (Ref<IReward>& earlier : rewards) {
    if (const Ref<IReward> sum = earlier->Add(reward)) {
      earlier = sum;
      return true;
    }
  }
  return false;
}

}  // namespace

Ref<IReward> NullReward::Instance() {
  if (!*nullReward) *nullReward = New<NullReward>();
  return *nullReward;
}

inline namespace IRewardExtensions {

bool IsValid(const Ref<IReward>& reward) {
  return reward && !Is<NullReward>(reward);
}

void Apply(const RewardList& rewards) {
  // A reward that fails as it is applied, a kind that this game can't pay, is logged and passed
  // over: the others are still paid, as the server pays them, and whatever pays them goes on.
  for (const auto& reward : rewards) {
    if (reward) Log::Guard("applying a reward", [&] { reward->Apply(); });
  }
}

RewardList CombineRewards(const RewardList& rewards) {
  RewardList combined;
  for (const auto& reward : rewards) {
    if (!MergeInto(combined, reward)) combined.push_back(reward);
  }
  return combined;
}

void AddToDisplayValue(const IReward& reward) {
  AdjustDisplayValue(reward, 1);
}

void RemoveFromDisplayValue(const IReward& reward) {
  AdjustDisplayValue(reward, -1);
}

}  // namespace IRewardExtensions
}  // namespace Tarnix::Rewards
