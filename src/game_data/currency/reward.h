#pragma once

#include <string>
#include <vector>

#include "base/object.h"

namespace Tarnix::Rewards {

/// Something that can be given to the player and shown on a reward screen. Its worth never changes.
class IReward : public virtual Object {
 public:
  virtual void Apply() = 0;
  /// A new reward that is the sum of the two, or empty when they don't merge.
  virtual Ref<IReward> Add(const Ref<IReward>& otherReward) const { return nullptr; }
  virtual int Count() const = 0;

  virtual std::string DisplayText() const { return ""; }
  virtual std::string DisplaySpriteName() const { return ""; }
  /// The icon of its pickup.
  virtual std::string DisplayInteractiveSpriteName() const { return DisplaySpriteName(); }
  virtual std::string DisplayPrefabName() const { return ""; }
  /// The counter on screen that it changes, if any; see `DisplayValueRegistry`.
  virtual std::string DisplayValueKey() const { return ""; }
  /// Whether that counter counts in 64 bits, as those of the currencies and experience do.
  virtual bool HasWideDisplayValue() const { return false; }

  virtual std::string DisplaySpriteNameLarge() const { return _displaySpriteNameLarge; }
  virtual void SetDisplaySpriteNameLarge(std::string name) {
    _displaySpriteNameLarge = std::move(name);
  }
  /// What tapping its pickup plays.
  virtual std::string InteractiveSoundName() const { return _interactiveSoundName; }
  virtual void SetInteractiveSoundName(std::string name) {
    _interactiveSoundName = std::move(name);
  }

 private:
  std::string _displaySpriteNameLarge;
  std::string _interactiveSoundName;
};

using RewardList = std::vector<Ref<IReward>>;

class NullReward final : public IReward {
 public:
  static Ref<IReward> Instance();

  void Apply() override {}
  int Count() const override { return 0; }
  void SetDisplaySpriteNameLarge(std::string) override {}
  void SetInteractiveSoundName(std::string) override {}
};

inline namespace IRewardExtensions {

bool IsValid(const Ref<IReward>& reward);
/// Applies each reward; one that throws is logged and the rest are applied all the same.
void Apply(const RewardList& rewards);

/// Merges each reward into the first earlier one that takes it.
RewardList CombineRewards(const RewardList& rewards);
template <class T>
RewardList CombineRewards(const std::vector<Ref<T>>& rewards) {
  return CombineRewards(RewardList(rewards.begin(), rewards.end()));
}

// Whether a reward is the running world event's item: IsWorldEventReward, beside the world event's
// manager in features/events.

// A screen removes a reward from its counter when it is granted, and adds it when it has flown in.
void AddToDisplayValue(const IReward& reward);
void RemoveFromDisplayValue(const IReward& reward);

}  // namespace IRewardExtensions
}  // namespace Tarnix::Rewards
