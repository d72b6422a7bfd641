#pragma once

#include <string>
#include <vector>

#include "base/delegate.h"
#include "base/static.h"
#include "client/context/game_context_model.h"
#include "protocol/messages/dormant/board/loot.gen.h"

namespace Tarnix::Loot {

class ILootDropChangeEvent;

/// A rule that binds loot entries to one kind of board action, with conditions on the action's
/// items, the time, the player's level, quests and the world event.
class IItemLoot : public virtual Object {
 public:
  virtual bool VerifyChangeEvent(const ILootDropChangeEvent& changeEvent, int64_t now) const = 0;
  virtual const std::vector<std::string>& LootEntryKeys() const = 0;
  virtual int Id() const = 0;
};

class ItemLoot final : public IItemLoot {
 public:
  // Filled when the dormant game starts, the one place that ties the board to the live game's
  // quests and world events, so that the rules stand without them.
  /// Whether a quest is active. The quests fill it; until then none is.
  static Delegate<bool(int questId)>& IsQuestActiveHook();
  /// Whether a world event is active. The events fill it; until then none is.
  static Delegate<bool(int worldEventId)>& IsWorldEventActiveHook();

  explicit ItemLoot(Ref<ItemLootMessage> message) : _message(std::move(message)) {}

  bool VerifyChangeEvent(const ILootDropChangeEvent& changeEvent, int64_t now) const override;
  const std::vector<std::string>& LootEntryKeys() const override;
  int Id() const override;
  int ItemId() const;
  int SecondaryItemId() const;
  /// Both ends of the time window are inclusive.
  bool IsItemLootValid(int64_t now) const;

 private:
  Ref<ItemLootMessage> _message;
};

class IItemLootList : public virtual Object {
 public:
  /// The rules bound to that event name, in the model's order.
  virtual std::vector<Ref<ItemLoot>> LoadByChangeEventName(
      const std::string& changeEvent) const = 0;
};

/// The item loot rules by id. It reads its record's map directly.
class ItemLootList final : public Core::GameContextModel<ItemLootDictionaryMessage, ItemLootList>,
                           public IItemLootList {
 public:
  /// The id must be present.
  Ref<ItemLoot> Item(int id) const;
  bool ContainsKey(int id) const;
  /// Empty for an unknown id.
  Ref<ItemLoot> LoadById(int id) const;
  std::vector<Ref<ItemLoot>> ItemLoots() const;
  std::vector<Ref<ItemLoot>> LoadByChangeEventName(const std::string& changeEvent) const override;
};

class ItemLootListFactory final {
 public:
  ItemLootListFactory() = delete;
  /// The one set, or else the `ItemLootList` singleton.
  static Ref<IItemLootList> GetItemLootList();
  static Ref<IItemLootList> GetDefaultItemLootList();
  static void SetItemLootList(Ref<IItemLootList> list);

 private:
  /// The one set, else the default once asked for.
  static inline Static<Ref<IItemLootList>> _list;
};

}  // namespace Tarnix::Loot
