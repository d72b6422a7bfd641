#pragma once

#include <string>
#include <vector>

#include "base/delegate.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "client/context/game_context_model.h"
#include "dormant/board/loot/loot_level_range.h"
#include "protocol/messages/dormant/board/loot.gen.h"

namespace Tarnix::Rewards {
class IRewardDescriptor;
}

namespace Tarnix::Loot {

/// One thing a pool can give: an item, currencies, or a roll of another pool.
class ILootDrop : public virtual Object {
 public:
  virtual int LootDropId() const = 0;
  /// Above 0: the drop is forced once it has been missed one time fewer in a row.
  virtual int MaxRolls() const = 0;
  virtual int Weight() const = 0;
  /// The pool this drop chains to; empty when it gives something itself.
  virtual std::string LootDropRewardKey() const = 0;
  virtual bool IsValid(int64_t now) const = 0;
  /// Empty when the drop grants nothing itself.
  virtual Ref<Rewards::IRewardDescriptor> GetReward() = 0;
};

class BaseLootDrop final : public ILootDrop, public ILevelRangeInfo {
 public:
  /// Makes a drop's reward. The economy fills it (`InstallLootDropRewards`) when the dormant game
  /// starts, the one place that ties the board to the live game, so that the tables and their draws
  /// stand without it; until then drops grant nothing.
  static Delegate<Ref<Rewards::IRewardDescriptor>(const BaseLootDropMessage&)>& RewardMakerHook();

  explicit BaseLootDrop(Ref<BaseLootDropMessage> message) : _message(std::move(message)) {}

  int LootDropId() const override;
  int MaxRolls() const override;
  int Weight() const override;
  std::string LootDropRewardKey() const override;
  /// The level range only: `now` is not consulted.
  bool IsValid(int64_t now) const override;
  Ref<Rewards::IRewardDescriptor> GetReward() override;

  const std::string& DropKey() const;
  int MinLevel() const override;
  int MaxLevel() const override;
  const Ref<BaseLootDropMessage>& Message() const { return _message; }

  /// Orders by id.
  bool operator<(const BaseLootDrop& other) const { return LootDropId() < other.LootDropId(); }

 private:
  /// The class's criteria, shared by every drop and made on first use: the player's level in the
  /// drop's range.
  static inline Static<Ref<Core::Criteria<BaseLootDrop>>> _validCriteria;

  Ref<BaseLootDropMessage> _message;
  Ref<Rewards::IRewardDescriptor> _cachedReward;
};

class ILootDropList : public virtual Object {
 public:
  /// Empty for an unknown id.
  virtual Ref<ILootDrop> LoadByLootDropId(int lootDropId) const = 0;
  virtual std::vector<Ref<ILootDrop>> Drops() const = 0;
};

/// The drops by id, rebuilt on every update. Making one installs it in `LootDropListFactory`.
class LootDropList final : public Core::GameContextModel<LootDropListMessage>,
                           public ILootDropList {
 public:
  LootDropList();

  Ref<ILootDrop> LoadByLootDropId(int lootDropId) const override;
  std::vector<Ref<ILootDrop>> Drops() const override;

 private:
  void HandleDataUpdated(const Ref<LootDropListMessage>& data) override;

  OrderedMap<int, Ref<BaseLootDrop>> _drops;
};

/// Knows no drop.
class NullLootDropList final : public ILootDropList {
 public:
  Ref<ILootDrop> LoadByLootDropId(int) const override { return nullptr; }
  std::vector<Ref<ILootDrop>> Drops() const override { return {}; }
  void AssertListNotSet() const {}
};

class LootDropListFactory final {
 public:
  LootDropListFactory() = delete;
  /// The one set, or the default made on first use.
  static Ref<ILootDropList> GetLootDropList();
  static Ref<ILootDropList> GetDefaultLootDropList();
  static void SetLootDropList(Ref<ILootDropList> list);

 private:
  /// The one set, else the default once asked for.
  static inline Static<Ref<ILootDropList>> _list;
};

}  // namespace Tarnix::Loot
