/*
 * Draws loot for board actions as they are queued and grants it after they are submitted. Before
 * the commit, LootChangeEventHandler gathers the entries of the matching rules, has LootManager
 * draw from their pools, and wraps the event in one that reports the drops. It holds the draws
 * under the event's version until the post-commit hook takes them and hands them back to the
 * manager for granting. The draws hang on hash texts that the server repeats, so sort order,
 * indexes and the way the texts are joined must not change on one side alone.
 */
#include "dormant/board/loot/loot_manager.h"

#include <algorithm>
#include <unordered_set>

#include "base/listeners.h"
#include "core/collections/registry.h"
#include "dormant/board/loot/item_loot.h"
#include "dormant/board/loot/loot_drop_change_event.h"
#include "dormant/board/loot/loot_pool.h"
#include "engine/scene/scene_object.h"
#include "protocol/messages/change_events/items/item_events.gen.h"
#include "protocol/messages/core/change_event.gen.h"
#include "protocol/messages/core/collections.gen.h"

namespace Tarnix::Loot {

REGISTER_TYPE(LootManager);
REGISTER_TYPE(LootChangeEventHandler);

void LootDropsForItemLoot::AddLootDropRewardList(const std::vector<Ref<ILootDrop>>& lootDrops,
                                                 int itemLootId) {
  // Appending matters because a rule may have several entry keys: each entry's drops join the same
  // list under the rule's id.
  std::vector<Ref<ILootDrop>>& list = LootDrop(itemLootId);
  list.insert(list.end(), lootDrops.begin(), lootDrops.end());
}

void LootManager::InitGameContextModel(Core::IGameContextController& gcController) {
  // The handler is added only once. A second one would register its own pair of commit hooks, and
  // each event would be drawn for twice.
  if (!Owner().GetComponent<LootChangeEventHandler>())
    Owner().AddComponent<LootChangeEventHandler>();

  // Bound again, as at each start-up: the tables it held stop hearing, whoever else holds them.
  if (_lootEntryList) _lootEntryList->Dispose();
  if (_lootPoolList) _lootPoolList->Dispose();
  if (_userLootTrackingList) _userLootTrackingList->Dispose();
  _lootEntryList = New<LootEntryList>();
  _lootEntryList->InitGameContextModel(gcController, kLootEntryGCModelKey,
                                       Core::CacheDataType::System, true);
  _lootPoolList = New<LootPoolList>();
  _lootPoolList->InitGameContextModel(gcController, kLootPoolGCModelKey,
                                      Core::CacheDataType::System, true);
  _userLootTrackingList = New<UserLootTrackingList>();
  _userLootTrackingList->InitGameContextModel(gcController, kUserLootTrackingGCModelKey,
                                              Core::CacheDataType::User, true);
}

void LootManager::OnDestroy() {
  if (_lootEntryList) _lootEntryList->Dispose();
  if (_lootPoolList) _lootPoolList->Dispose();
  if (_userLootTrackingList) _userLootTrackingList->Dispose();
  Core::Registry<ILootManager>::Instance()->Unregister(kLootManagerRegistryKey);
}

OrderedMap<int, int> LootManager::FindLootDropIdsForLootDrops(
    const LootDropsForItemLoot& lootDropsForItemLoot, const ILootDropChangeEvent&) const {
  OrderedMap<int, int> counts;
  auto& drops = const_cast<LootDropsForItemLoot&>(lootDropsForItemLoot);
  for (const int itemLootId : drops.GetItemLootIdEnumerator()) {
    // Counts run across rules: if two rules both draw drop 7 and one also draws drop 9, the result
    // is 7 to 2 and 9 to 1.
    for (const Ref<ILootDrop>& drop : drops.LootDrop(itemLootId)) ++counts[drop->LootDropId()];
  }
  return counts;
}

void LootManager::GiveRewardsForLootDrops(const LootDropsForItemLoot& lootDropsForItemLoot,
                                          const ILootDropChangeEvent& lootDropChangeEvent) {
  auto& drops = const_cast<LootDropsForItemLoot&>(lootDropsForItemLoot);
  // The loot event that reported every drop is queued already: a rule whose drops fail to show
  // keeps the others' from the player no more than the server.
  TellEach(drops.GetItemLootIdEnumerator(), [&](const int itemLootId) {
    std::vector<Ref<Rewards::IRewardDescriptor>> rewards;
    for (const Ref<ILootDrop>& drop : drops.LootDrop(itemLootId)) {
      if (const Ref<Rewards::IRewardDescriptor> reward = drop->GetReward())
        rewards.push_back(reward);
    }
    // The factory is called once per rule, even when none of the rule's drops has a reward and the
    // list is empty.
    if (lootDropHandlerFactory)
      lootDropHandlerFactory->ApplyReward(rewards, lootDropChangeEvent, itemLootId);
  });
}

void LootManager::SelectLootForLootEntries(std::vector<std::string>& lootEntryKeys,
                                           const std::string& hashStringPrefix,
                                           std::vector<Ref<ILootDrop>>& outLootDrops, int64_t now) {
  // Byte order, as the server sorts: no collation of a locale.
  std::stable_sort(lootEntryKeys.begin(), lootEntryKeys.end());
  // The index in the sorted list becomes part of the hash text, so it advances for entries that
  // turn out invalid and for repeated keys as well. Two equal keys thus draw with different texts.
  for (size_t i = 0; i < lootEntryKeys.size(); ++i) {
    SelectLootForLootEntry(lootEntryKeys[i], hashStringPrefix + std::to_string(i), outLootDrops,
                           now);
  }
}

void LootManager::SelectLootForLootEntry(const std::string& lootEntryKey,
                                         const std::string& hashStringPrefix,
                                         std::vector<Ref<ILootDrop>>& outLootDrops, int64_t now) {
  if (!_lootEntryList || !_lootPoolList) return;
  const Ref<ILootEntry> entry = _lootEntryList->LoadByEntryKey(lootEntryKey);
  if (!entry->IsValid()) return;

  std::vector<std::string> poolKeys = entry->LootPoolKeys();
  // The keys are sorted for the same reason as the entries: a pool's place decides its hash text.
  // The sort works on a copy and leaves the entry's own order alone.
  std::stable_sort(poolKeys.begin(), poolKeys.end());
  for (size_t j = 0; j < poolKeys.size(); ++j) {
    // With the prefix "abc", the second entry and its first pool give "abc10". A pool that is
    // missing or draws nothing still uses up its index, so the texts of the pools after it don't
    // shift.
    std::string hash = hashStringPrefix + std::to_string(j);
    Ref<LootPool> pool = _lootPoolList->LoadByDropKey(poolKeys[j]);
    if (!pool) continue;
    Ref<ILootDrop> drop = pool->SelectReward(hash, now);
    if (!drop) continue;

    // A drop that names another pool rolls there in its place. A chain that ends on a missing
    // pool, on a pool that draws nothing, or comes back to a pool it passed gives nothing.
    // The pools passed are a set, so a long chain costs its length rather than its square.
    std::unordered_set<std::string> visited;
    // Say pool A draws a drop that names B: A is marked as passed and B draws next. If B's drop
    // names A again, A is found among the passed pools and the result is nothing. A drop that
    // names its own pool ends the same way.
    while (drop && !drop->LootDropRewardKey().empty()) {
      visited.insert(pool->DropKey());
      pool = _lootPoolList->LoadByDropKey(drop->LootDropRewardKey());
      if (!pool) {
        drop = nullptr;
        break;
      }
      // Each step adds the new pool's key, so "abc10" becomes "abc10B" in pool B. Every roll in
      // the chain then has a text of its own.
      hash += pool->DropKey();
      if (visited.contains(pool->DropKey())) {
        drop = nullptr;
        break;
      }
      drop = pool->SelectReward(hash, now);
    }
    if (!drop) continue;

    // After a chain, pool is the last one rolled and drop is what it gave, so the two belong
    // together. The pools passed on the way get no update here, nor does a chain that gave
    // nothing.
    UpdateNumRollsAfterLootPoolDrop(*pool, drop->LootDropId(), now);
    outLootDrops.push_back(drop);
  }
}

void LootManager::SelectLootForItemLootEntries(std::vector<ItemLootEntry>& itemLootEntries,
                                               const std::string& hashStringPrefix,
                                               LootDropsForItemLoot& outLootDrops, int64_t now) {
  // Sorting by key alone leaves entries with equal keys in the order the rules gave them. That
  // order decides which rule gets which index, and so which draw.
  std::ranges::stable_sort(itemLootEntries, {}, &ItemLootEntry::lootEntryKey);
  for (size_t i = 0; i < itemLootEntries.size(); ++i) {
    std::vector<Ref<ILootDrop>> drops;
    SelectLootForLootEntry(itemLootEntries[i].lootEntryKey, hashStringPrefix + std::to_string(i),
                           drops, now);
    outLootDrops.AddLootDropRewardList(drops, itemLootEntries[i].itemLootId);
  }
}

bool LootManager::ShouldForceLootDrop(const ILootDrop& lootDrop) const {
  if (lootDrop.MaxRolls() < 1) return false;
  const Ref<UserLootTracking> tracking =
      _userLootTrackingList ? _userLootTrackingList->LoadByDropId(lootDrop.LootDropId()) : nullptr;
  const int numRolled = tracking ? tracking->NumRolled() : 0;
  // With MaxRolls 5, the drop is forced once 4 rolls are recorded, making the fifth the one that
  // must give it. With MaxRolls 1 it is forced at once, even without a tracking record.
  return numRolled >= lootDrop.MaxRolls() - 1;
}

bool LootManager::IsLootEntryKeyValid(const std::string& lootEntryKey) const {
  return _lootEntryList && _lootEntryList->LoadByEntryKey(lootEntryKey)->IsValid();
}

void LootManager::UpdateNumRollsAfterLootPoolDrop(const LootPool& lootPool, int selectedLootDropId,
                                                  int64_t now) {
  if (!_userLootTrackingList) return;
  const Ref<ILootDropList> dropList = LootDropListFactory::GetLootDropList();
  for (const int32_t id : lootPool.LootDropIds()) {
    const Ref<ILootDrop> drop = dropList->LoadByLootDropId(id);
    // Only drops with a roll limit are tracked, and only while the player's level is in their
    // range, so misses don't build up for a drop the player could not have drawn.
    if (!drop || drop->MaxRolls() <= 0 || !drop->IsValid(now)) continue;
    // Both ids are passed, so the drawn drop can be told from those that were missed.
    _userLootTrackingList->UpdateOrAddUserLootTracking(drop->LootDropId(), selectedLootDropId);
  }
}

void LootChangeEventHandler::OnStart() {
  const Ref<Core::IChangeEventController> controller = Core::ChangeEventControllerLocator::Get();
  controller->AddPreCommitHook(this);
  controller->AddPostCommitHook(this);
}

std::vector<ItemLootEntry> LootChangeEventHandler::ItemLootEntriesForChangeEvent(
    const ILootDropChangeEvent& changeEvent, int64_t now) {
  std::vector<ItemLootEntry> entries;
  const Ref<IItemLootList> rules = ItemLootListFactory::GetItemLootList();
  for (const Ref<ItemLoot>& rule : rules->LoadByChangeEventName(changeEvent.EventName())) {
    if (!rule->VerifyChangeEvent(changeEvent, now)) continue;
    // The rule's id travels with each key, so that the drops can be grouped by rule again once the
    // entries have been sorted.
    for (const std::string& key : rule->LootEntryKeys()) entries.push_back({key, rule->Id()});
  }
  return entries;
}

Ref<IChangeEvent> LootChangeEventHandler::EditChangeEventBeforeSubmit(
    Ref<IChangeEvent> eventMessage, uint32_t eventVersion) {
  // A number is taken only by an event queued, so drops held under this one were drawn for an
  // event that never was: they go, rather than come with whatever is queued under it now.
  _changeEventVersionToLootDropRewardInfoMap.Remove(eventVersion);
  const Ref<ILootDropChangeEvent> lootEvent = As<ILootDropChangeEvent>(eventMessage);
  if (!lootEvent) return eventMessage;
  // The event's own time is used throughout, so the rules and the draws are judged at one and the
  // same moment.
  const int64_t now = eventMessage->GetChangeEventMessage()->time;

  std::vector<ItemLootEntry> entries = ItemLootEntriesForChangeEvent(*lootEvent, now);
  // An event that no rule matches goes on unchanged, with nothing held for it.
  if (entries.empty()) return eventMessage;
  const Ref<ILootManager> manager =
      Core::Registry<ILootManager>::Instance()->NamedObject(LootManager::kLootManagerRegistryKey);
  if (!manager) return eventMessage;

  const Ref<LootDropsForItemLoot> drops = New<LootDropsForItemLoot>();
  manager->SelectLootForItemLootEntries(entries, lootEvent->LootHashPrefix(), *drops, now);
  // The draws are held even when they came out empty; the event is then still wrapped, with no
  // drop ids in it.
  _changeEventVersionToLootDropRewardInfoMap[eventVersion] = {drops, lootEvent};

  const Ref<LootChangeEventMessage> loot = New<LootChangeEventMessage>(*eventMessage);
  loot->lootDropIds =
      New<IntToIntDictionaryMessage>(manager->FindLootDropIdsForLootDrops(*drops, *lootEvent));
  return loot;
}

void LootChangeEventHandler::HandleActionsAfterSubmit(uint32_t eventVersion) {
  const LootDropRewardInfo* info = _changeEventVersionToLootDropRewardInfoMap.Find(eventVersion);
  if (!info) return;
  // The copy must come before the removal, since info points into the map. Removing before
  // granting means that a second call for the same version, or one made while rewards are being
  // shown, finds nothing to grant again.
  const LootDropRewardInfo taken = *info;
  _changeEventVersionToLootDropRewardInfoMap.Remove(eventVersion);
  if (const Ref<ILootManager> manager = Core::Registry<ILootManager>::Instance()->NamedObject(
          LootManager::kLootManagerRegistryKey)) {
    manager->GiveRewardsForLootDrops(*taken.LootDropsForItemLoot, *taken.LootChangeEvent);
  }
}

}  // namespace Tarnix::Loot
