/*
 * Decides which item loot rules apply to a queued board action. The loot handler asks the list for
 * the rules bound to the action's event name, then VerifyChangeEvent tests each one, first against
 * the player and the time, then against the ids the action carries. A rule only wraps its message
 * record and is made anew on each lookup, so two lookups of one id give separate objects. The
 * quest and world event hooks are shared by all rules.
 */
#include "dormant/board/loot/item_loot.h"

#include "base/static.h"
#include "dormant/board/loot/loot_drop_change_event.h"
#include "dormant/board/loot/loot_level_range.h"
#include "protocol/messages/dormant/board/loot.gen.h"

namespace Tarnix::Loot {
namespace {

Static<Delegate<bool(int)>> isQuestActive;
Static<Delegate<bool(int)>> isWorldEventActive;

}  // namespace

Delegate<bool(int)>& ItemLoot::IsQuestActiveHook() {
  return *isQuestActive;
}

Delegate<bool(int)>& ItemLoot::IsWorldEventActiveHook() {
  return *isWorldEventActive;
}

const std::vector<std::string>& ItemLoot::LootEntryKeys() const {
  return _message->lootEntryKeys;
}

int ItemLoot::Id() const {
  return _message->id;
}

int ItemLoot::ItemId() const {
  return _message->itemId;
}

int ItemLoot::SecondaryItemId() const {
  return _message->secondaryItemId;
}

// A bound of 0 or less is unset: minLevel 10 with maxLevel 0 admits level 10 and up. While the
// user model has no data the level is 0, which fails any rule with a minimum above 0.
bool ItemLoot::IsItemLootValid(int64_t now) const {
  const ItemLootMessage& rule = *_message;
  const int level = UserLevel();
  if (rule.minLevel > 0 && level < rule.minLevel) return false;
  if (rule.maxLevel > 0 && level > rule.maxLevel) return false;
  if (rule.startTime > 0 && now < rule.startTime) return false;
  if (rule.endTime > 0 && now > rule.endTime) return false;
  if (!rule.activeQuestIds.empty()) {
    // One active quest is enough; the world event is then not asked.
    for (const int32_t questId : rule.activeQuestIds) {
      if (IsQuestActiveHook() && IsQuestActiveHook()(questId)) return true;
    }
    return false;
  }
  // An unfilled hook counts as not active, so the rule fails.
  if (rule.activeWorldEventId > 0 &&
      !(IsWorldEventActiveHook() && IsWorldEventActiveHook()(rule.activeWorldEventId)))
    return false;
  return true;
}

// The interfaces are tested one by one, since an action may implement several. An action with none
// of them needs only IsItemLootValid, whatever ids the rule names.
bool ItemLoot::VerifyChangeEvent(const ILootDropChangeEvent& changeEvent, int64_t now) const {
  if (!IsItemLootValid(now)) return false;
  const ItemLootMessage& rule = *_message;
  if (const auto* items = dynamic_cast<const IItemIdLootConditionChangeEvent*>(&changeEvent)) {
    // A rule without an item id never matches an item action, while a secondary id of 0 accepts
    // any.
    if (rule.itemId < 1 || items->ItemId() != rule.itemId) return false;
    if (rule.secondaryItemId > 0 && items->SecondaryItemId() != rule.secondaryItemId) return false;
  }
  if (const auto* craft = dynamic_cast<const ICraftIdLootConditionChangeEvent*>(&changeEvent)) {
    // For a craft, the rule's secondary id is matched against the craft id.
    if (rule.secondaryItemId > 0 && craft->CraftId() != rule.secondaryItemId) return false;
  }
  if (const auto* queue =
          dynamic_cast<const IGlobalCraftQueueIdLootConditionChangeEvent*>(&changeEvent)) {
    if (rule.itemId > 0) return queue->GlobalCraftQueueId() == rule.itemId;
  }
  return true;
}

Ref<ItemLoot> ItemLootList::Item(int id) const {
  return New<ItemLoot>(Data()->data.At(id));
}

bool ItemLootList::ContainsKey(int id) const {
  return Data() && Data()->data.Contains(id);
}

Ref<ItemLoot> ItemLootList::LoadById(int id) const {
  if (!Data()) return nullptr;
  const Ref<ItemLootMessage> record = Data()->data.GetOr(id);
  return record ? New<ItemLoot>(record) : nullptr;
}

std::vector<Ref<ItemLoot>> ItemLootList::ItemLoots() const {
  std::vector<Ref<ItemLoot>> rules;
  if (!Data()) return rules;
  for (const auto& [id, record] : Data()->data) {
    if (record) rules.push_back(New<ItemLoot>(record));
  }
  return rules;
}

std::vector<Ref<ItemLoot>> ItemLootList::LoadByChangeEventName(
    const std::string& changeEvent) const {
  std::vector<Ref<ItemLoot>> rules;
  if (!Data()) return rules;
  for (const auto& [id, record] : Data()->data) {
    if (record && record->changeEvent == changeEvent) rules.push_back(New<ItemLoot>(record));
  }
  return rules;
}

Ref<IItemLootList> ItemLootListFactory::GetItemLootList() {
  // Setting an empty list brings the default back on the next call.
  if (!*_list) *_list = GetDefaultItemLootList();
  return *_list;
}

Ref<IItemLootList> ItemLootListFactory::GetDefaultItemLootList() {
  return ItemLootList::Instance();
}

void ItemLootListFactory::SetItemLootList(Ref<IItemLootList> list) {
  *_list = std::move(list);
}

}  // namespace Tarnix::Loot
