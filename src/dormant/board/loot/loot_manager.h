#pragma once

#include <string>
#include <vector>

#include "base/geometry.h"
#include "base/ordered_map.h"
#include "client/context/game_context_model.h"
#include "client/i_change_event_controller.h"
#include "core/lifecycle/singleton.h"
#include "dormant/board/loot/loot_drop.h"

// Random drops for board actions. The change-event hook replaces a queued action that item loot
// rules name by a loot change event that carries the action and the ids of the drops drawn, and
// grants the drops once the event is queued:
//
//     const Ref<LootManager> loot = LootManager::Instance();
//     loot->InitGameContextModel(gcController);
//     loot->lootDropHandlerFactory = New<LootDropHandlerFactory>();
//
// Every draw is the seeded hash of a text made of the action, the rule and the table, so the
// server can repeat it.

namespace Tarnix::Loot {

class ILootDropChangeEvent;
class LootEntryList;
class LootPool;
class LootPoolList;
class UserLootTrackingList;

/// One loot entry to roll on behalf of one item loot rule.
struct ItemLootEntry {
  std::string lootEntryKey;
  int itemLootId = 0;
};

/// The drops drawn, by item loot rule, in the order the rules first got drops.
class LootDropsForItemLoot final : public Object {
 public:
  /// Made empty on first request.
  std::vector<Ref<ILootDrop>>& LootDrop(int itemLootId) { return _lootDrops[itemLootId]; }
  void AddLootDropRewardList(const std::vector<Ref<ILootDrop>>& lootDrops, int itemLootId);
  std::vector<int> GetItemLootIdEnumerator() const { return _lootDrops.Keys(); }

 private:
  OrderedMap<int, std::vector<Ref<ILootDrop>>> _lootDrops;
};

/// Shows drops where the action took place.
class ILootDropHandler : public virtual Object {
 public:
  virtual void ApplyReward(const std::vector<Ref<Rewards::IRewardDescriptor>>& rewards,
                           Vector3 position) = 0;
};

class ILootDropHandlerFactory : public virtual Object {
 public:
  virtual void ApplyReward(const std::vector<Ref<Rewards::IRewardDescriptor>>& dropRewards,
                           const ILootDropChangeEvent& lootDropChangeEvent, int itemLootId) = 0;
};

class ILootManager : public virtual Object {
 public:
  /// How often each drop id was drawn.
  virtual OrderedMap<int, int> FindLootDropIdsForLootDrops(
      const LootDropsForItemLoot& lootDropsForItemLoot,
      const ILootDropChangeEvent& lootDropChangeEvent) const = 0;
  virtual void GiveRewardsForLootDrops(const LootDropsForItemLoot& lootDropsForItemLoot,
                                       const ILootDropChangeEvent& lootDropChangeEvent) = 0;
  /// Rolls the keys, sorted, with the prefix followed by each key's place.
  virtual void SelectLootForLootEntries(std::vector<std::string>& lootEntryKeys,
                                        const std::string& hashStringPrefix,
                                        std::vector<Ref<ILootDrop>>& outLootDrops, int64_t now) = 0;
  virtual void SelectLootForLootEntry(const std::string& lootEntryKey,
                                      const std::string& hashStringPrefix,
                                      std::vector<Ref<ILootDrop>>& outLootDrops, int64_t now) = 0;
  virtual void SelectLootForItemLootEntries(std::vector<ItemLootEntry>& itemLootEntries,
                                            const std::string& hashStringPrefix,
                                            LootDropsForItemLoot& outLootDrops, int64_t now) = 0;
  virtual bool ShouldForceLootDrop(const ILootDrop& lootDrop) const = 0;
};

/// The loot tables and their draws. Nothing in the game starts it; whatever hosts a board does
/// the wiring shown above, as the loot scene (dormant/board/scene/board_loot_scene) does.
class LootManager final : public Core::Singleton<LootManager>,
                          public virtual Core::IGameContextModel,
                          public ILootManager {
 public:
  // Its three tables, named here as its own. They are written in the pools' header, beside what
  // they hold, since a class nested in this one could not be declared ahead of it there.
  using LootEntryList = Loot::LootEntryList;
  using LootPoolList = Loot::LootPoolList;
  using UserLootTrackingList = Loot::UserLootTrackingList;

  static constexpr char kLootEntryGCModelKey[] = "LootEntry";
  static constexpr char kLootPoolGCModelKey[] = "LootPool";
  static constexpr char kUserLootTrackingGCModelKey[] = "UserLootTracking";
  static constexpr char kLootManagerRegistryKey[] = "ILootManager";

  /// Adds the change-event hook to its own object and binds the three models.
  void InitGameContextModel(Core::IGameContextController& gcController) override;
  void OnDestroy() override;

  OrderedMap<int, int> FindLootDropIdsForLootDrops(
      const LootDropsForItemLoot& lootDropsForItemLoot,
      const ILootDropChangeEvent& lootDropChangeEvent) const override;
  void GiveRewardsForLootDrops(const LootDropsForItemLoot& lootDropsForItemLoot,
                               const ILootDropChangeEvent& lootDropChangeEvent) override;
  void SelectLootForLootEntries(std::vector<std::string>& lootEntryKeys,
                                const std::string& hashStringPrefix,
                                std::vector<Ref<ILootDrop>>& outLootDrops, int64_t now) override;
  void SelectLootForLootEntry(const std::string& lootEntryKey, const std::string& hashStringPrefix,
                              std::vector<Ref<ILootDrop>>& outLootDrops, int64_t now) override;
  void SelectLootForItemLootEntries(std::vector<ItemLootEntry>& itemLootEntries,
                                    const std::string& hashStringPrefix,
                                    LootDropsForItemLoot& outLootDrops, int64_t now) override;
  bool ShouldForceLootDrop(const ILootDrop& lootDrop) const override;

  bool IsLootEntryKeyValid(const std::string& lootEntryKey) const;
  /// The drawn drop's misses go back to 0; every other limited drop of the pool misses once more.
  void UpdateNumRollsAfterLootPoolDrop(const LootPool& lootPool, int selectedLootDropId,
                                       int64_t now);

  const Ref<LootEntryList>& GetLootEntryList() const { return _lootEntryList; }
  const Ref<LootPoolList>& GetLootPoolList() const { return _lootPoolList; }
  const Ref<UserLootTrackingList>& GetUserLootTrackingList() const { return _userLootTrackingList; }

  Ref<ILootDropHandlerFactory> lootDropHandlerFactory;

 private:
  Ref<LootEntryList> _lootEntryList;
  Ref<LootPoolList> _lootPoolList;
  Ref<UserLootTrackingList> _userLootTrackingList;
};

/// The change-event controller's loot hook: before an action is queued it draws the action's loot
/// and queues a loot event in its place; once it is queued, it grants what was drawn.
class LootChangeEventHandler final : public Behaviour,
                                     public Core::IChangeEventPreCommitHook,
                                     public Core::IChangeEventPostCommitHook {
 public:
  struct LootDropRewardInfo {
    Ref<Loot::LootDropsForItemLoot> LootDropsForItemLoot;
    Ref<ILootDropChangeEvent> LootChangeEvent;
  };

  /// Joins the controller's hooks on its first frame.
  void OnStart() override;

  Ref<IChangeEvent> EditChangeEventBeforeSubmit(Ref<IChangeEvent> eventMessage,
                                                uint32_t eventVersion) override;
  void HandleActionsAfterSubmit(uint32_t eventVersion) override;

  /// The rules bound to the event that hold for it at `now`: one entry per key of each.
  static std::vector<ItemLootEntry> ItemLootEntriesForChangeEvent(
      const ILootDropChangeEvent& changeEvent, int64_t now);

 private:
  OrderedMap<uint32_t, LootDropRewardInfo> _changeEventVersionToLootDropRewardInfoMap;
};

}  // namespace Tarnix::Loot
