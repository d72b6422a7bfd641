#pragma once

#include <cstdint>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "base/object.h"
#include "base/static.h"
#include "core/debug/method_trace.h"

namespace Tarnix::Rewards {

/// Which rewards a reward merges with, so that a long list asks each new reward only of the
/// entries that could take it (see `IReward::MergeKey`).
class RewardMergeKey {
 public:
  /// Says nothing: the reward is asked about every other, and every other about it.
  static RewardMergeKey Unknown() { return RewardMergeKey(Reach::Unknown); }
  /// Takes no other reward, and no reward of a kind's key takes it.
  static RewardMergeKey None() { return RewardMergeKey(Reach::None); }
  /// Of the kind `Kind` and, within it, of `id` (a currency, an item).
  template <class Kind>
  static RewardMergeKey Of(int64_t id = 0) {
    return RewardMergeKey(typeid(Kind), id);
  }

  bool IsUnknown() const { return _reach == Reach::Unknown; }
  bool IsNone() const { return _reach == Reach::None; }
  bool operator==(const RewardMergeKey&) const = default;

  struct Hash {
    size_t operator()(const RewardMergeKey& key) const {
      return std::hash<std::type_index>()(key._kind) * 31 + std::hash<int64_t>()(key._id);
    }
  };

 private:
  enum class Reach { Unknown, None, Kind };

  explicit RewardMergeKey(Reach reach) : _reach(reach) {}
  RewardMergeKey(const std::type_info& kind, int64_t id)
      : _reach(Reach::Kind), _kind(kind), _id(id) {}

  Reach _reach;
  std::type_index _kind = typeid(void);
  int64_t _id = 0;
};

/// Something that can be given to the player and shown on a reward screen. Its worth never changes.
class IReward : public virtual Object {
 public:
  // The contract's slots, in their order; what the house adds for its lists and counters follows.
  // A slot with a body answers as every kind answers that doesn't say otherwise (no merge, no
  // text, no template, no counter, its pickup's icon its own icon); the two settable names have
  // none, as each kind keeps its own.
  virtual void Apply() = 0;
  /// A new reward that is the sum of the two, or empty when they don't merge.
  virtual Ref<IReward> Add(const Ref<IReward>& otherReward) const { return nullptr; }
  /// What tapping its pickup plays.
  virtual std::string InteractiveSoundName() const = 0;
  virtual void SetInteractiveSoundName(std::string name) = 0;
  virtual std::string DisplaySpriteName() const { return ""; }
  virtual std::string DisplaySpriteNameLarge() const = 0;
  virtual void SetDisplaySpriteNameLarge(std::string name) = 0;
  /// The icon of its pickup.
  virtual std::string DisplayInteractiveSpriteName() const { return DisplaySpriteName(); }
  virtual std::string DisplayText() const { return ""; }
  virtual std::string DisplayPrefabName() const { return ""; }
  /// The counter on screen that it changes, if any; see `DisplayValueRegistry`.
  virtual std::string DisplayValueKey() const { return ""; }
  virtual int Count() const = 0;

  /// Which rewards `Add` takes, for the lists that merge many. A reward of a kind's key takes only
  /// rewards of an equal key; whether it takes one of them is for that reward alone to decide, so
  /// every reward of the key takes it or none does; and a sum keeps the key of the one that took.
  /// A class whose `Add` follows another rule keeps the default, and is asked as its `Add` says.
  virtual RewardMergeKey MergeKey() const { return RewardMergeKey::Unknown(); }
  /// Whether that counter counts in 64 bits, as those of the currencies and experience do.
  virtual bool HasWideDisplayValue() const { return false; }
};

using RewardList = std::vector<Ref<IReward>>;

class NullReward final : public IReward {
 public:
  static Ref<IReward> Instance();

  void Apply() override { Core::QzDebug::LogMethod(); }
  std::string InteractiveSoundName() const override { return Empty(); }
  void SetInteractiveSoundName(std::string) override { Core::QzDebug::LogMethod(); }
  std::string DisplaySpriteName() const override { return Empty(); }
  std::string DisplaySpriteNameLarge() const override { return Empty(); }
  void SetDisplaySpriteNameLarge(std::string) override { Core::QzDebug::LogMethod(); }
  std::string DisplayInteractiveSpriteName() const override { return Empty(); }
  std::string DisplayText() const override { return Empty(); }
  std::string DisplayPrefabName() const override { return Empty(); }
  std::string DisplayValueKey() const override { return Empty(); }
  int Count() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }
  RewardMergeKey MergeKey() const override {
    Core::QzDebug::LogMethod();
    return RewardMergeKey::None();
  }

 private:
  static std::string Empty() {
    Core::QzDebug::LogMethod();
    return "";
  }

  static inline Static<Ref<IReward>> _instance;
};

inline namespace IRewardExtensions {

bool IsValid(const Ref<IReward>& reward);
/// Applies each reward; one that throws is logged and the rest are applied all the same.
void Apply(const RewardList& rewards);

/// Merges each reward into the first earlier one that takes it.
RewardList CombineRewards(const RewardList& rewards);

/// Finds in a list the first entry whose `Add` takes a reward, asking only the entries that could
/// take it by their keys, and merges it there; the list may be someone else's, merged in place.
/// What it finds is what asking every entry in turn finds. Made over a list, it follows what
/// `Merge` does to it; any other change to the list needs a new one.
class RewardMerger {
 public:
  explicit RewardMerger(RewardList& rewards);

  /// The index of the entry that would take the reward, or -1.
  int IndexTaking(const Ref<IReward>& reward) const;
  /// Puts the sum in place of that entry, or appends the reward when none takes it. Returns the
  /// index where it went.
  int Merge(const Ref<IReward>& reward);

 private:
  /// The entry that takes it, and the sum; -1 and empty when none does.
  std::pair<int, Ref<IReward>> Taker(const Ref<IReward>& reward) const;
  void Index(int at);

  RewardList& _rewards;
  /// The first entry of each kind's key: the only one of the key that is ever asked, since every
  /// entry of a key takes what the first takes.
  std::unordered_map<RewardMergeKey, int, RewardMergeKey::Hash> _firstOf;
  /// The entries that say nothing of what they take, in order: each is asked about every reward.
  std::vector<int> _unknown;
};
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
