/*
 * Keeps the counts of stored board items and answers how many more of an item fit. Counts are read
 * from and written to the record that the data source hands out, while capacity comes from the
 * storage buildings registered there as cells join and leave the board. An item is first mapped to
 * its storage type, and the type's capacity less its used space is the room left. Storing and
 * taking out change the record first, then tell the listeners, then the host. The data source has
 * to be chosen before the board events are subscribed, since those events fill it.
 */
#include "dormant/board/storage/board_storage_manager.h"

#include "base/format.h"
#include "base/log.h"
#include "base/numbers.h"
#include "base/static.h"
#include "client/context/user_info.h"
#include "dormant/board/cells/board_cell_events.h"
#include "dormant/board/cells/cell.h"
#include "dormant/board/host/cell_board_host.h"
#include "dormant/board/model/board_storage_access.h"
#include "dormant/board/storage/storage_cell.h"
#include "engine/authoring/type_info.h"
#include "engine/scene/scene.h"
#include "protocol/messages/core/item.gen.h"

namespace Tarnix::CellBoard {
namespace {

Ref<Items::ICellBoardItem> LoadItem(int itemId) {
  return CellBoardHostLocator::Get()->LoadItem(itemId);
}

// The board model, below the storage, asks it through these.
const bool kAnswersTheBoardModel = [] {
  // The manager is looked up at each call rather than captured here, so this static initializer
  // doesn't touch the scene.
  BoardStorageAccess::AvailableSpaceForItem() = [](int itemId) {
    return BoardStorageManager::Instance()->GetAvailableSpaceForItem(itemId);
  };
  // The `false` silences just the host's item count report; the capacity check and the storage
  // listeners still run.
  BoardStorageAccess::StoreOneWithoutEvent() = [](int itemId) {
    return BoardStorageManager::Instance()->StoreBoardItem(itemId, 1, true, false);
  };
  BoardStorageAccess::UserItems() = [] { return BoardStorageManager::Instance()->UserItems(); };
  return true;
}();

/// A listener that fails is reported, and neither the others nor the store's own report of the
/// count wait on it: a grant stored and never recorded would be owed, and stored, again.
void AnnounceStorageChanged() {
  BoardStorageManager::OnStorageChanged().InvokeEach([](const std::exception& error) {
    Log::Exception(error, "a listener of the board's storage");
  });
}

}  // namespace

// One building speaks for the whole type and capacities aren't added up: two buildings of 50 give
// 50. Without a live building a limited type has capacity 0.
int BoardStorageDataSource::GetCapacityForStorageType(int storageType) const {
  if (HasUnlimitedCapacityForStorageType(storageType)) {
    return BoardStorageManager::kMaxStorageCapacity;
  }
  const Ref<StorageCellBehaviour> cell = GetAnyCellWithStorageType(storageType);
  return cell ? cell->GetCapacity() : 0;
}

// The 0 given for an unknown or expired item is also the unlimited type, so such an item has
// capacity 1000000 and takes up no space. A stored item that expires therefore stops counting
// against the type it had.
int BoardStorageDataSource::GetStorageTypeForItem(int itemId) const {
  const auto item = LoadItem(itemId);
  if (!Items::IsValid(item) || item->IsExpired()) return 0;
  return BoardStorageTypeMap::Instance()->StorageTypeForItem(*item);
}

Ref<UserItemDictionaryMessage> BoardStorageDataSource::StoredUserItems() const {
  return SharedBoard::Instance()->UserItems();
}

void BoardStorageDataSource::AddStorageCell(StorageCellBehaviour& cell) {
  auto& cells = _storageCellsOnBoard[cell.StorageType()];
  // A weak handle, so being listed doesn't keep a building alive. The search makes adding twice
  // harmless: a second listing would survive as a duplicate for the readers to walk through.
  const Weak<StorageCellBehaviour> handle(&cell);
  if (std::ranges::find(cells, handle) == cells.end()) cells.push_back(handle);
}

// The list is found by the type the building reports now, so it has to report the same type as
// when it was added.
void BoardStorageDataSource::RemoveStorageCell(StorageCellBehaviour& cell) {
  const int storageType = cell.StorageType();
  auto* cells = _storageCellsOnBoard.Find(storageType);
  if (!cells) return;
  std::erase(*cells, Weak<StorageCellBehaviour>(&cell));
  if (cells->empty()) _storageCellsOnBoard.Remove(storageType);
}

Ref<StorageCellBehaviour> BoardStorageDataSource::GetAnyCellWithStorageType(int storageType) const {
  const auto* cells = _storageCellsOnBoard.Find(storageType);
  if (!cells) return nullptr;
  // Handles whose building has gone are passed over, so the answer is the earliest listed building
  // that is still alive.
  for (const auto& cell : *cells) {
    if (Ref<StorageCellBehaviour> live = cell.Lock()) return live;
  }
  return nullptr;
}

Ref<StorageCellBehaviour> BoardStorageDataSource::GetFirstStorageCellOnBoard() const {
  for (const auto& [storageType, cells] : _storageCellsOnBoard) {
    for (const auto& cell : cells) {
      if (Ref<StorageCellBehaviour> live = cell.Lock()) return live;
    }
  }
  return nullptr;
}

void BoardStorageManager::Describe(Fields<BoardStorageManager>& fields) {
  fields.Optional("boardStorageDataSourceType", &BoardStorageManager::boardStorageDataSourceType);
}

REGISTER_TYPE(BoardStorageManager);

Ref<BoardStorageManager> BoardStorageManager::Instance() {
  // The cached manager is tried first, then a scene search, and creation comes last, so a manager
  // placed in a scene, with its own data source setting, wins over a default one.
  if (!*_instance) *_instance = Scenes::FindComponent<BoardStorageManager>();
  if (!*_instance) {
    Ref<SceneObject> root = SceneObject::Find("/Singletons");
    if (!root) root = SceneObject::Create("Singletons");
    // The root is kept even when it was found rather than created, so the manager made below it
    // outlives a scene load.
    Scenes::KeepAcrossLoads(*root);
    const Ref<SceneObject> object = SceneObject::Create(kSingletonName, root.Get());
    object->SetLocalPosition(Vector3(0));
    *_instance = object->AddComponent<BoardStorageManager>();
  }
  return *_instance;
}

Core::QzEvent<>& BoardStorageManager::OnStorageChanged() {
  return *_onStorageChanged;
}

void BoardStorageManager::HandleAwake() {
  if (!boardStorageDataSourceType.empty()) {
    const TypeInfo* type = TypeInfo::Find(boardStorageDataSourceType);
    // A type that isn't found, can't be created or isn't a storage data source ends in the error
    // branch, and the default source made with the member stays in use.
    if (const auto source = type && type->create ? As<BoardStorageDataSource>(type->create())
                                                 : Ref<BoardStorageDataSource>()) {
      _storageDataSource = source;
    } else {
      Log::Error("BoardStorageManager: {0} is no storage data source", boardStorageDataSourceType);
    }
  }
  _boardEvents +=
      BoardCellEvents::CellAdded().Subscribe(Bind(this, &BoardStorageManager::CellPlacedOnBoard));
  _boardEvents += BoardCellEvents::CellRemoved().Subscribe(
      Bind(this, &BoardStorageManager::CellRemovedFromBoard));
  _boardEvents += BoardCellEvents::InitialCellsAdded().Subscribe(
      Bind(this, &BoardStorageManager::HandleOnInitialCellsAddedToBoard));
}

void BoardStorageManager::HandleOnDestroy() {
  _boardEvents.Clear();
}

Ref<UserItemDictionaryMessage> BoardStorageManager::UserItems() const {
  // Without board data nothing is stored: a new empty record each time, so that nothing written
  // to it is kept.
  const auto items = _storageDataSource->StoredUserItems();
  return items ? items : New<UserItemDictionaryMessage>();
}

int BoardStorageManager::GetStorageTypeForItem(int itemId) const {
  return _storageDataSource->GetStorageTypeForItem(itemId);
}

Ref<StorageCellBehaviour> BoardStorageManager::GetStorageCellForType(int storageType) const {
  return _storageDataSource->GetAnyCellWithStorageType(storageType);
}

Ref<StorageCellBehaviour> BoardStorageManager::GetDefaultStorageCell() const {
  return _storageDataSource->GetFirstStorageCellOnBoard();
}

int BoardStorageManager::GetCapacityForType(int storageType) const {
  return _storageDataSource->GetCapacityForStorageType(storageType);
}

int BoardStorageManager::GetCapacityForItem(int itemId) const {
  return GetCapacityForType(GetStorageTypeForItem(itemId));
}

// Goes through the whole record and works out each item's type anew, so its cost grows with the
// number of different items stored.
int BoardStorageManager::GetCurrentTotalItemCountForType(int storageType) const {
  int total = 0;
  for (const auto& [itemId, item] : UserItems()->data) {
    // The counts are the server's: their sum stays at the end of an int's range.
    if (item && GetStorageTypeForItem(itemId) == storageType) {
      // Added in 64 bits and then clamped: 2147483647 plus 5 stays 2147483647 instead of wrapping
      // to a negative total.
      total = SaturateToInt(int64_t{total} + item->count);
    }
  }
  return total;
}

int BoardStorageManager::GetCurrentSpaceUsedForType(int storageType) const {
  // Unlimited storage reports no use however much it holds, so its room stays at the full 1000000.
  if (storageType == BoardStorageDataSource::kInfiniteStorageType) return 0;
  return GetCurrentTotalItemCountForType(storageType);
}

int BoardStorageManager::GetCurrentSpaceUsedForItem(int itemId) const {
  return GetCurrentSpaceUsedForType(GetStorageTypeForItem(itemId));
}

int BoardStorageManager::GetCurrentSpaceUsedByItem(int itemId) const {
  const auto* item = UserItems()->data.Find(itemId);
  return item && *item ? (*item)->count : 0;
}

int BoardStorageManager::GetAvailableSpaceForType(int storageType) const {
  // A spoiled record's counts can add up to far below nothing, and the room left past the top.
  const int64_t left =
      int64_t{GetCapacityForType(storageType)} - GetCurrentSpaceUsedForType(storageType);
  // A type filled past its capacity has no room rather than negative room: 60 stored in 50 gives
  // -10, returned as 0.
  return std::max(SaturateToInt(left), 0);
}

int BoardStorageManager::GetAvailableSpaceForItem(int itemId) const {
  return GetAvailableSpaceForType(GetStorageTypeForItem(itemId));
}

// An entry must exist even for a quantity of 0, so an item that isn't in the record gives false
// for every quantity.
bool BoardStorageManager::HasItem(int itemId, int quantity) const {
  const auto* item = UserItems()->data.Find(itemId);
  return item && *item && (*item)->count >= quantity;
}

bool BoardStorageManager::HasItem(const ItemQuantityMessage& item) const {
  return HasItem(item.itemId, item.quantity);
}

// Unlike `GetCurrentSpaceUsedByItem`, which returns the raw count, this gives 0 for a count below
// 1.
int BoardStorageManager::GetNumberInStorage(int itemId) const {
  return HasItem(itemId, 1) ? GetCurrentSpaceUsedByItem(itemId) : 0;
}

std::vector<int> BoardStorageManager::GetItemsFromStorageType(int storageType) const {
  std::vector<int> ids;
  for (const auto& [itemId, item] : UserItems()->data) {
    if (item && item->count >= 1 && GetStorageTypeForItem(itemId) == storageType) {
      ids.push_back(itemId);
    }
  }
  return ids;
}

bool BoardStorageManager::CanStoreBoardItem(int itemId, int quantity) const {
  return _storageDataSource->CanStoreBoardItem(itemId, quantity);
}

bool BoardStorageManager::CanStoreBoardItem(const ItemQuantityMessage& item) const {
  return CanStoreBoardItem(item.itemId, item.quantity);
}

bool BoardStorageManager::HasRoomForTrade(int tradedItemId, int takenItemId) const {
  if (!Items::IsValid(LoadItem(tradedItemId))) return true;
  if (!CanStoreBoardItem(tradedItemId, 1)) return false;
  // The taken item frees a place just when at least one is in storage and it shares the traded
  // item's type.
  const bool freed = HasItem(takenItemId) &&
                     GetStorageTypeForItem(takenItemId) == GetStorageTypeForItem(tradedItemId);
  // The difference isn't clamped as in `GetAvailableSpaceForType`. With 10 of 10 used, a freed
  // place gives 0 + 1 = 1 and the trade fits; with 12 of 10 used it gives -2 + 1 = -1 and it
  // doesn't, where a clamped 0 would have let it through.
  const int64_t room = int64_t{GetCapacityForItem(tradedItemId)} -
                       GetCurrentSpaceUsedForItem(tradedItemId) + (freed ? 1 : 0);
  return room >= 1;
}

bool BoardStorageManager::StoreBoardItem(int itemId, int quantity, bool checkStorageCapacity,
                                         bool sendEvent) {
  // Storing less than nothing would take from the count, or the cash, experience or favor.
  if (quantity < 0 || !CanStoreBoardItem(itemId, quantity)) return false;
  // Runs before loot is recognized, so a checked store of loot also needs room in the type its
  // item maps to.
  if (checkStorageCapacity && GetAvailableSpaceForItem(itemId) < quantity) return false;
  const auto item = LoadItem(itemId);
  // An unknown item maps to the unlimited type and can pass the room check, so it has to be
  // refused here.
  if (!Items::IsValid(item)) return false;

  // Loot is credited, not stored.
  const auto host = CellBoardHostLocator::Get();
  // The three loot cases return before the record is touched, so no storage listener is called for
  // them and `sendEvent` has no effect.
  if (item->IsLootCash()) {
    host->AddCash(quantity);
    return true;
  }
  if (item->IsLootExp()) {
    const auto user = Core::UserInfo::Instance();
    user->SetExperience(SaturatingAdd(user->Experience(), quantity));
    return true;
  }
  if (item->IsLootFavor()) {
    host->AddFavorPoints(quantity);
    return true;
  }

  // With no record to keep it in, an item stored would be let go while the store said it was kept.
  const Ref<UserItemDictionaryMessage> stored = _storageDataSource->StoredUserItems();
  // The data source is asked directly because `UserItems()` would put a throwaway record in place
  // of the absent one, and the count written there would be lost.
  if (!stored) return false;
  if (const auto* entry = stored->data.Find(itemId); entry && *entry) {
    (*entry)->count = SaturateToInt(int64_t{(*entry)->count} + quantity);
  } else {
    // Reached for an absent entry and for one that is present but null. A quantity of 0 also
    // creates an entry, with count 0, which `GetItemsFromStorageType` leaves out.
    auto created = New<UserItemMessage>();
    created->itemId = itemId;
    created->count = quantity;
    stored->data[itemId] = created;
  }
  // Comes after the write, so listeners that read the storage see the new count.
  AnnounceStorageChanged();
  if (sendEvent) host->ItemCountChanged(itemId);
  return true;
}

bool BoardStorageManager::StoreBoardItem(const ItemQuantityMessage& item) {
  return StoreBoardItem(item.itemId, item.quantity, true, true);
}

bool BoardStorageManager::UnstoreItem(int itemId, int quantity) {
  // Taking less than nothing would add to the count, and past its top.
  if (quantity < 0 || !HasItem(itemId, quantity)) return false;
  const Ref<UserItemDictionaryMessage> stored = UserItems();
  // `HasItem` has just found this entry, so the lookup succeeds and the subtraction can't go below
  // 0. The reference keeps the entry alive while it is removed from the record.
  const Ref<UserItemMessage> entry = stored->data.At(itemId);
  entry->count -= quantity;
  // A used-up item leaves the record altogether: 5 less 5 removes the entry, 5 less 4 keeps it
  // with count 1.
  if (entry->count < 1) stored->data.Remove(itemId);
  AnnounceStorageChanged();
  CellBoardHostLocator::Get()->ItemCountChanged(itemId);
  return true;
}

bool BoardStorageManager::UnstoreItem(const ItemQuantityMessage& item) {
  return UnstoreItem(item.itemId, item.quantity);
}

// Gives none for an item that isn't storage, and both callers then leave the data source alone.
Ref<StorageCellBehaviour> BoardStorageManager::StorageCellOf(Cell& cell) const {
  if (!LoadItem(cell.ItemId())->IsStorage()) return nullptr;
  return cell.GetComponent<StorageCellBehaviour>();
}

void BoardStorageManager::CellPlacedOnBoard(Cell& cell) {
  if (const auto storage = StorageCellOf(cell)) _storageDataSource->AddStorageCell(*storage);
}

void BoardStorageManager::CellRemovedFromBoard(Cell& cell) {
  if (const auto storage = StorageCellOf(cell)) _storageDataSource->RemoveStorageCell(*storage);
}

void BoardStorageManager::HandleOnInitialCellsAddedToBoard(const std::vector<Ref<Cell>>& cells) {
  // Emptied first, so buildings of a board shown earlier don't go on lending their capacity to
  // this one.
  _storageDataSource->Clear();
  for (const Ref<Cell>& cell : cells) {
    if (cell) CellPlacedOnBoard(*cell);
  }
}

}  // namespace Tarnix::CellBoard
