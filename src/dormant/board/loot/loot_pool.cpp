/*
 * Turns the server's loot messages into keyed lookups and picks one drop from a pool by weight.
 * The three lists rebuild their maps on each model update, and the objects they hand out read
 * straight from the messages. A pool resolves its drop ids through the drop list, asks the
 * registered loot manager which of them are forced, and lets a hash of the caller's text choose.
 * Miss counts are written back into the tracking messages.
 */
#include "dormant/board/loot/loot_pool.h"

#include <algorithm>

#include "base/numbers.h"
#include "client/context/user_info.h"
#include "core/collections/registry.h"
#include "core/random/seeded_hash.h"
#include "dormant/board/loot/loot_manager.h"
#include "protocol/messages/dormant/board/loot.gen.h"

namespace Tarnix::Loot {
namespace {

// Goes into the hash beside the text, so the same text can pick different drops for different
// players; it is 0 when no user info is available.
int UserId() {
  return Core::UserInfo::IsAvailable() ? Core::UserInfo::Instance()->Id() : 0;
}

}  // namespace

const std::string& LootPool::DropKey() const {
  return _message->dropKey;
}

const std::vector<int32_t>& LootPool::LootDropIds() const {
  return _message->lootDropIds;
}

Ref<ILootDrop> LootPool::SelectReward(const std::string& hashString, int64_t now) const {
  std::vector<Ref<ILootDrop>> drops;
  const int total = GetValidDrops(drops, now);
  if (total <= 0 || drops.empty()) return nullptr;
  // The walk below depends on the order, so sorting by id makes the pick independent of how the
  // pool lists its drops.
  std::stable_sort(drops.begin(), drops.end(),
                   [](const Ref<ILootDrop>& a, const Ref<ILootDrop>& b) {
                     return a->LootDropId() < b->LootDropId();
                   });

  // Wide, since the server's weights, each up to the top of an int, are taken off it one by one.
  int64_t remainder = Core::MathUtils::ComputeHash(hashString, UserId()) % total;
  // Each drop owns a stretch as long as its weight. With weights 10, 30 and 60 the total is 100: a
  // remainder of 45 passes the first drop (35 left) and the second (5 left) and lands on the
  // third.
  for (const Ref<ILootDrop>& drop : drops) {
    if (remainder < drop->Weight()) return drop;
    remainder -= drop->Weight();
  }
  return nullptr;
}

int LootPool::GetValidDrops(std::vector<Ref<ILootDrop>>& list, int64_t now) const {
  const Ref<ILootManager> manager =
      Core::Registry<ILootManager>::Instance()->NamedObject(LootManager::kLootManagerRegistryKey);
  const Ref<ILootDropList> dropList = LootDropListFactory::GetLootDropList();

  std::vector<Ref<ILootDrop>> forced;
  std::vector<Ref<ILootDrop>> normal;
  // The server's weights, added up wide: the total stays in an int.
  int64_t forcedTotal = 0;
  int64_t normalTotal = 0;
  for (const int32_t id : _message->lootDropIds) {
    const Ref<ILootDrop> drop = dropList->LoadByLootDropId(id);
    if (!drop || !drop->IsValid(now)) continue;
    if (manager && manager->ShouldForceLootDrop(*drop)) {
      forced.push_back(drop);
      forcedTotal += drop->Weight();
    } else {
      normal.push_back(drop);
      normalTotal += drop->Weight();
    }
  }
  // One forced drop shuts out all normal ones: given a normal drop of weight 95 and a forced one
  // of weight 5, the list holds the forced drop alone and the total is 5.
  if (!forced.empty()) {
    list = std::move(forced);
    return SaturateToInt(forcedTotal);
  }
  list = std::move(normal);
  return SaturateToInt(normalTotal);
}

const std::string& LootEntry::EntryKey() const {
  return _message->entryKey;
}

std::vector<std::string> LootEntry::LootPoolKeys() const {
  return _message->lootPoolKeys;
}

bool LootEntry::IsValid() const {
  if (!*_validCriteria) {
    *_validCriteria = New<Core::Criteria<LootEntry>>(New<CriterionUserInLevelRange<LootEntry>>());
  }
  return (*_validCriteria)->IsCriterionMet(*this);
}

int LootEntry::MinLevel() const {
  return _message->minLevel;
}

int LootEntry::MaxLevel() const {
  return _message->maxLevel;
}

int UserLootTracking::DropId() const {
  return _message->dropId;
}

int UserLootTracking::NumRolled() const {
  return _message->numRolled;
}

// For a record of drop 7 at 3 misses, a draw of drop 9 makes it 4 and a draw of drop 7 makes it 0.
void UserLootTracking::TrackLootRolled(int lootDropId) {
  // The count is the server's, and stays at the top of the range.
  _message->numRolled =
      lootDropId == _message->dropId ? 0 : SaturateToInt(int64_t{_message->numRolled} + 1);
}

Ref<ILootEntry> LootEntryList::LoadByEntryKey(const std::string& entryKey) const {
  if (const Ref<LootEntry> entry = _entries.GetOr(entryKey)) return entry;
  return New<NullLootEntry>(entryKey);
}

void LootEntryList::HandleDataUpdated(const Ref<LootEntryListMessage>& data) {
  // Cleared before the null check, so an update without data leaves the table empty instead of
  // keeping old entries.
  _entries.Clear();
  if (!data) return;
  for (const Ref<LootEntryMessage>& entry : data->values) {
    if (entry) _entries.TryAdd(entry->entryKey, New<LootEntry>(entry));
  }
}

Ref<LootPool> LootPoolList::LoadByDropKey(const std::string& dropKey) const {
  return _pools.GetOr(dropKey);
}

void LootPoolList::HandleDataUpdated(const Ref<LootPoolListMessage>& data) {
  _pools.Clear();
  if (!data) return;
  for (const Ref<LootPoolMessage>& pool : data->values) {
    if (pool) _pools.TryAdd(pool->dropKey, New<LootPool>(pool));
  }
}

Ref<UserLootTracking> UserLootTrackingList::LoadByDropId(int dropId) const {
  return _tracking.GetOr(dropId);
}

// A new record starts at 0 before the draw is counted, so a first miss leaves 1 and a first hit
// leaves 0.
void UserLootTrackingList::UpdateOrAddUserLootTracking(int lootDropId, int rolledLootDropId) {
  Ref<UserLootTracking> tracking = _tracking.GetOr(lootDropId);
  if (!tracking) {
    tracking = New<UserLootTracking>(New<UserLootTrackingMessage>(lootDropId, 0));
    _tracking.Add(lootDropId, tracking);
  }
  tracking->TrackLootRolled(rolledLootDropId);
}

void UserLootTrackingList::HandleDataUpdated(const Ref<UserLootTrackingListMessage>& data) {
  _tracking.Clear();
  if (!data) return;
  for (const Ref<UserLootTrackingMessage>& record : data->values) {
    if (record) _tracking.TryAdd(record->dropId, New<UserLootTracking>(record));
  }
}

}  // namespace Tarnix::Loot
