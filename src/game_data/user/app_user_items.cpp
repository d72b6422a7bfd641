#include "game_data/user/app_user_items.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ranges>

#include "base/ordered_map.h"
#include "protocol/messages/bingo/shop/app_item.gen.h"

namespace Tarnix::Game {

/// Counts by item id, written through to the message so that the offline cache has them.
class AppUserItemList final : public Core::GameContextModel<AppUserItemListMessage> {
 public:
  int GetItemCount(int itemId) const { return _cachedInventory.GetOr(itemId); }

  void SetItemCount(int itemId, int count) {
    _cachedInventory[itemId] = count;
    if (HasData()) EntryFor(itemId).count = count;
  }

 private:
  // Without a message the counts stay. A message's list is always there, if empty: the wire can't
  // tell an empty list from none, and an empty one is the server's word that the player holds
  // nothing, so the counts go rather than stay at what the player spent.
  void HandleDataUpdated(const Ref<AppUserItemListMessage>& data) override {
    if (!data) return;
    _cachedInventory.Clear();
    for (const auto& entry : data->values) _cachedInventory[entry->metaItemId] = entry->count;
  }

  /// The entry whose count is read back, the last of the item's: a list that names an item twice
  /// would otherwise keep a change in an entry that the next load of the stored copy passes over.
  AppUserItemAmountMessage& EntryFor(int itemId) {
    for (const auto& entry : std::views::reverse(Data()->values)) {
      if (entry->metaItemId == itemId) return *entry;
    }
    const auto& entry = Data()->values.emplace_back(New<AppUserItemAmountMessage>());
    entry->metaItemId = itemId;
    return *entry;
  }

  OrderedMap<int, int> _cachedInventory;
};

void AppUserItemManager::InitGameContextModel(Core::IGameContextController& gcController) {
  if (_userItemList) _userItemList->Dispose();
  _userItemList = New<AppUserItemList>();
  _userItemList->InitGameContextModel(gcController, "AppUserItemList", Core::CacheDataType::User,
                                      false);
}

void AppUserItemManager::OnDestroy() {
  if (_userItemList) _userItemList->Dispose();
  _userItemList = nullptr;
}

int AppUserItemManager::GetItemCount(int itemId) const {
  return _userItemList ? _userItemList->GetItemCount(itemId) : 0;
}

bool AppUserItemManager::CanUnstore(int itemId, int unstoredAmount) const {
  return unstoredAmount >= 1 && GetItemCount(itemId) >= unstoredAmount;
}

bool AppUserItemManager::Unstore(int itemId, int unstoredAmount) {
  if (!CanUnstore(itemId, unstoredAmount)) return false;
  _userItemList->SetItemCount(itemId, GetItemCount(itemId) - unstoredAmount);
  return true;
}

bool AppUserItemManager::Store(int itemId, int storedAmount) {
  // Before its model is set up, or once it has gone, the stock has nowhere to keep a gift.
  if (storedAmount < 0 || !_userItemList) return false;
  // Both figures may be the server's: the count stops at the most an int holds.
  const int64_t count = int64_t{GetItemCount(itemId)} + storedAmount;
  _userItemList->SetItemCount(itemId, static_cast<int>(std::min<int64_t>(count, INT_MAX)));
  return true;
}

}  // namespace Tarnix::Game
