#pragma once

#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "base/static.h"
#include "client/context/game_context_model.h"
#include "dormant/board/loot/loot_drop.h"
#include "dormant/board/loot/loot_level_range.h"
#include "protocol/messages/dormant/board/loot.gen.h"

namespace Tarnix::Loot {

/// Drops of which one is picked by weight.
class LootPool final : public Object {
 public:
  explicit LootPool(Ref<LootPoolMessage> message) : _message(std::move(message)) {}

  const std::string& DropKey() const;
  const std::vector<int32_t>& LootDropIds() const;

  /// The drop that the seeded hash of the text picks among the valid drops, walked by id; empty
  /// when they weigh nothing.
  Ref<ILootDrop> SelectReward(const std::string& hashString, int64_t now) const;
  /// The drops that the pity rule forces, when there are any, or else the others; returns their
  /// total weight. A drop listed twice counts twice.
  int GetValidDrops(std::vector<Ref<ILootDrop>>& list, int64_t now) const;

 private:
  Ref<LootPoolMessage> _message;
};

/// Pools that roll together, for players in a level range.
class ILootEntry : public virtual Object {
 public:
  virtual const std::string& EntryKey() const = 0;
  virtual std::vector<std::string> LootPoolKeys() const = 0;
  virtual bool IsValid() const = 0;
};

class LootEntry final : public ILootEntry, public ILevelRangeInfo {
 public:
  explicit LootEntry(Ref<LootEntryMessage> message) : _message(std::move(message)) {}

  const std::string& EntryKey() const override;
  std::vector<std::string> LootPoolKeys() const override;
  /// Its class's criteria: the player's level in the entry's range.
  bool IsValid() const override;
  int MinLevel() const override;
  int MaxLevel() const override;

 private:
  /// Shared by every entry, made on first use.
  static inline Static<Ref<Core::Criteria<LootEntry>>> _validCriteria;

  Ref<LootEntryMessage> _message;
};

/// Stands for an unknown key: it rolls nothing.
class NullLootEntry final : public ILootEntry, public ILevelRangeInfo {
 public:
  explicit NullLootEntry(std::string entryKey) : _entryKey(std::move(entryKey)) {}

  const std::string& EntryKey() const override { return _entryKey; }
  std::vector<std::string> LootPoolKeys() const override { return {}; }
  bool IsValid() const override { return false; }
  int MinLevel() const override { return 0; }
  int MaxLevel() const override { return 0; }

 private:
  std::string _entryKey;
};

/// How many draws in a row a drop with a roll limit has missed.
class UserLootTracking final : public Object {
 public:
  explicit UserLootTracking(Ref<UserLootTrackingMessage> message) : _message(std::move(message)) {}

  int DropId() const;
  int NumRolled() const;
  /// Back to 0 when the tracked drop was drawn, else one more miss.
  void TrackLootRolled(int lootDropId);

 private:
  Ref<UserLootTrackingMessage> _message;
};

class LootEntryList final : public Core::GameContextModel<LootEntryListMessage> {
 public:
  /// A `NullLootEntry` for an unknown key.
  Ref<ILootEntry> LoadByEntryKey(const std::string& entryKey) const;

 private:
  void HandleDataUpdated(const Ref<LootEntryListMessage>& data) override;

  OrderedMap<std::string, Ref<LootEntry>> _entries;
};

class LootPoolList final : public Core::GameContextModel<LootPoolListMessage> {
 public:
  /// Empty for an unknown key.
  Ref<LootPool> LoadByDropKey(const std::string& dropKey) const;

 private:
  void HandleDataUpdated(const Ref<LootPoolListMessage>& data) override;

  OrderedMap<std::string, Ref<LootPool>> _pools;
};

/// The player's misses. The client counts them in its own copy only: the server keeps its own
/// count, and its next update of the model replaces these.
class UserLootTrackingList final : public Core::GameContextModel<UserLootTrackingListMessage> {
 public:
  /// Empty for a drop without a record.
  Ref<UserLootTracking> LoadByDropId(int dropId) const;
  /// Adds a record for the drop when it has none, then counts the draw of `rolledLootDropId`.
  void UpdateOrAddUserLootTracking(int lootDropId, int rolledLootDropId);

 private:
  void HandleDataUpdated(const Ref<UserLootTrackingListMessage>& data) override;

  OrderedMap<int, Ref<UserLootTracking>> _tracking;
};

}  // namespace Tarnix::Loot
