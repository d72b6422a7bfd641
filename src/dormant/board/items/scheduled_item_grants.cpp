/*
 * Holds the promised grants and the player's record of grants received, and answers from the two
 * whether a threshold is settled. Both models listen for updates of their own context key from
 * OnWake until OnDestroy. The player's side keeps two things derived from its record, the yes or
 * no per threshold and the positions of entries in the threshold last granted, and an update of
 * its key drops both. Recording a grant changes the record in place, creating whatever levels are
 * missing.
 */
#include "dormant/board/items/scheduled_item_grants.h"

#include "base/numbers.h"

namespace Tarnix::Items {

REGISTER_TYPE(ItemGrantSchedules);
REGISTER_TYPE(UserScheduledItemGrantList);

Ref<ItemGrantScheduleMessage> ItemGrantSchedules::GetScheduleForKey(
    const std::string& scheduleKey) const {
  return Data() ? Data()->data.GetOr(scheduleKey) : nullptr;
}

void ItemGrantSchedules::OnWake() {
  _gameContextUpdated = Core::GameContextController::OnGameContextUpdated().Subscribe(
      Bind(this, &ItemGrantSchedules::HandleGameContextUpdated));
}

void ItemGrantSchedules::OnDestroy() {
  _gameContextUpdated.Reset();
  // The model base's end runs as well: without it the record's link to the game context would
  // outlive this model and go on taking its updates.
  GameContextModel::OnDestroy();
}

void ItemGrantSchedules::HandleGameContextUpdated(const Core::GameContextData& updatedKeys) {
  if (updatedKeys.Contains(ITEM_GRANT_SCHEDULES_GAME_CONTEXT_MODEL_KEY))
    RefreshItemGrantSchedules();
}

Ref<UserScheduledItemGrantPerThresholdMessage> UserScheduledItemGrantList::FindThreshold(
    const std::string& scheduleKey, int thresholdId) const {
  if (!Data()) return nullptr;
  const Ref<UserScheduledItemGrantsPerScheduleMessage> schedule = Data()->data.GetOr(scheduleKey);
  return schedule ? schedule->data.GetOr(thresholdId) : nullptr;
}

const OrderedMap<int, int>& UserScheduledItemGrantList::GetGrantedItemsForScheduleAtThreshold(
    const std::string& scheduleKey, int thresholdId) {
  // Cleared even when no threshold is found, so an unknown key gives an empty map rather than the
  // previous caller's items.
  _cachedGratedItemQuantities.Clear();
  if (const auto threshold = FindThreshold(scheduleKey, thresholdId)) {
    for (const Ref<ItemQuantityMessage>& item : threshold->itemQuantities)
      _cachedGratedItemQuantities[item->itemId] = item->quantity;
  }
  return _cachedGratedItemQuantities;
}

void UserScheduledItemGrantList::AddItemGrant(const std::string& scheduleKey, int thresholdId,
                                              int itemId, int quantity) {
  _grantedThresholdMap[scheduleKey][thresholdId] = true;
  // A grant may come before there is any record, so an empty one is set up first; the two lookups
  // below likewise insert a null entry for a new key and fill it through the reference.
  if (!Data()) SetData(New<UserScheduledItemGrantsMessage>());
  Ref<UserScheduledItemGrantsPerScheduleMessage>& schedule = Data()->data[scheduleKey];
  if (!schedule) schedule = New<UserScheduledItemGrantsPerScheduleMessage>();
  Ref<UserScheduledItemGrantPerThresholdMessage>& threshold = schedule->data[thresholdId];
  if (!threshold) threshold = New<UserScheduledItemGrantPerThresholdMessage>();
  if (const Ref<ItemQuantityMessage> entry = FirstGrantOf(threshold, itemId)) {
    // Added in 64 bits and then clamped: 2147483647 plus 1 stays at 2147483647 instead of wrapping
    // to a negative quantity.
    entry->quantity = SaturateToInt(int64_t{entry->quantity} + quantity);
    return;
  }
  threshold->itemQuantities.push_back(New<ItemQuantityMessage>(itemId, quantity));
}

// Extends its index while grants go to the same record, rather than searching every entry each
// time. Entries for items 5, 7 and 5 give 5 at position 0 and 7 at 1, as TryAdd keeps the earlier
// position; an entry pushed afterwards is read from position 3 on the next call.
Ref<ItemQuantityMessage> UserScheduledItemGrantList::FirstGrantOf(
    const Ref<UserScheduledItemGrantPerThresholdMessage>& threshold, int itemId) {
  const std::vector<Ref<ItemQuantityMessage>>& entries = threshold->itemQuantities;
  // Entries added since are taken in as they stand; a record replaced, or changed under the
  // positions, is looked through afresh.
  for (const bool afresh : {false, true}) {
    // Fewer entries than were indexed means that stored positions may lie past the end.
    if (afresh || _lastGranted.record != threshold || _lastGranted.indexed > entries.size()) {
      _lastGranted = {.record = threshold};
    }
    for (; _lastGranted.indexed < entries.size(); ++_lastGranted.indexed) {
      _lastGranted.firstOf.TryAdd(entries[_lastGranted.indexed]->itemId, _lastGranted.indexed);
    }
    const size_t* at = _lastGranted.firstOf.Find(itemId);
    if (!at) return nullptr;
    // An entry that now holds another item's id fails this check, and the second pass rebuilds the
    // index.
    if (entries[*at]->itemId == itemId) return entries[*at];
  }
  return nullptr;
}

bool UserScheduledItemGrantList::HasThresholdBeenGranted(const std::string& scheduleKey,
                                                         int thresholdId) {
  OrderedMap<int, bool>& answers = _grantedThresholdMap[scheduleKey];
  if (const bool* known = answers.Find(thresholdId)) return *known;
  // Copied, because the returned buffer is refilled by the next call.
  const OrderedMap<int, int> granted =
      GetGrantedItemsForScheduleAtThreshold(scheduleKey, thresholdId);
  // Stays true when the schedule or the threshold is unknown, as nothing is then owed.
  bool answer = true;
  const auto schedule = ItemGrantSchedules::Instance()->GetScheduleForKey(scheduleKey);
  if (const auto threshold = schedule ? schedule->data.GetOr(thresholdId) : nullptr) {
    for (const Ref<ItemQuantityMessage>& item : threshold->itemsToGrant) {
      // Ids below 1 don't count. With 5 promised, 3 granted leaves the threshold open, while 5 or
      // more moves on to the next item.
      if (item->itemId < 1 || granted.GetOr(item->itemId, 0) >= item->quantity) continue;
      answer = false;
      break;
    }
  }
  answers[thresholdId] = answer;
  return answer;
}

void UserScheduledItemGrantList::OnWake() {
  _gameContextUpdated = Core::GameContextController::OnGameContextUpdated().Subscribe(
      Bind(this, &UserScheduledItemGrantList::HandleGameContextUpdated));
}

void UserScheduledItemGrantList::OnDestroy() {
  _gameContextUpdated.Reset();
  // The model base's end runs as well: without it the record's link to the game context would
  // outlive this model and go on taking its updates.
  GameContextModel::OnDestroy();
}

void UserScheduledItemGrantList::HandleGameContextUpdated(
    const Core::GameContextData& updatedKeys) {
  if (updatedKeys.Contains(USER_SCHEDULED_ITEM_GRANT_GAME_CONTEXT_MODEL_KEY))
    RefreshUserScheduledItemGrants();
}

}  // namespace Tarnix::Items
