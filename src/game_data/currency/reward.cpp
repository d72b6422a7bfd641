#include "game_data/currency/reward.h"

#include "base/log.h"
#include "base/numbers.h"
#include "core/rules/display_value.h"

namespace Tarnix::Rewards {
namespace {

// The experience's and the currencies' counters count in 64 bits, every other kind's in 32. The
// kinds stand above this folder, among the economy's rewards, so each says which it is
// (`HasWideDisplayValue`) rather than being told apart here by its class.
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

}  // namespace

Ref<IReward> NullReward::Instance() {
  Core::QzDebug::LogMethod();
  if (!*_instance) *_instance = New<NullReward>();
  return *_instance;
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
  // Each reward is asked only of the entries that could take it: a reply's list of many kinds
  // merges in time with its length, where each was asked of every earlier one.
  RewardList combined;
  RewardMerger merger(combined);
  for (const auto& reward : rewards) merger.Merge(reward);
  return combined;
}

RewardMerger::RewardMerger(RewardList& rewards) : _rewards(rewards) {
  for (int at = 0; at < static_cast<int>(_rewards.size()); ++at) Index(at);
}

void RewardMerger::Index(int at) {
  const auto& reward = _rewards[at];
  if (!reward) return;
  const RewardMergeKey key = reward->MergeKey();
  if (key.IsUnknown()) {
    _unknown.push_back(at);
  } else if (!key.IsNone()) {
    _firstOf.try_emplace(key, at);
  }
}

std::pair<int, Ref<IReward>> RewardMerger::Taker(const Ref<IReward>& reward) const {
  // Only an entry of the reward's own key, or one that says nothing of what it takes, may take it.
  int first = -1;
  if (reward) {
    const RewardMergeKey key = reward->MergeKey();
    if (!key.IsUnknown() && !key.IsNone()) {
      if (const auto found = _firstOf.find(key); found != _firstOf.end()) first = found->second;
    }
  }
  // Those that say nothing are asked in turn, and the first of the reward's key in its turn. An
  // answer that is no valid reward, as the null reward is, takes nothing.
  bool firstAsked = first < 0;
  for (const int at : _unknown) {
    if (!firstAsked && first < at) {
      firstAsked = true;
      if (auto sum = _rewards[first]->Add(reward); IsValid(sum)) return {first, std::move(sum)};
    }
    if (auto sum = _rewards[at]->Add(reward); IsValid(sum)) return {at, std::move(sum)};
  }
  if (!firstAsked) {
    if (auto sum = _rewards[first]->Add(reward); IsValid(sum)) return {first, std::move(sum)};
  }
  return {-1, nullptr};
}

int RewardMerger::IndexTaking(const Ref<IReward>& reward) const {
  return Taker(reward).first;
}

int RewardMerger::Merge(const Ref<IReward>& reward) {
  auto [at, sum] = Taker(reward);
  if (at >= 0) {
    _rewards[at] = std::move(sum);
    return at;
  }
  _rewards.push_back(reward);
  Index(static_cast<int>(_rewards.size()) - 1);
  return static_cast<int>(_rewards.size()) - 1;
}

void AddToDisplayValue(const IReward& reward) {
  AdjustDisplayValue(reward, 1);
}

void RemoveFromDisplayValue(const IReward& reward) {
  AdjustDisplayValue(reward, -1);
}

}  // namespace IRewardExtensions
}  // namespace Tarnix::Rewards
