#pragma once

#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "base/static.h"
#include "base/subscription.h"
#include "client/context/game_context_model.h"
#include "core/events/qz_event.h"
#include "dormant/board/model/board.h"
#include "dormant/board/model/board_storage_type_map.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"

namespace Tarnix {
class ItemQuantityMessage;
}  // namespace Tarnix

namespace Tarnix::Items {
class ICellBoardItem;
}

namespace Tarnix::CellBoard {

class Cell;
class StorageCellBehaviour;

/// The storage's policy: the capacity of each storage type, from the storage buildings on the
/// board, and which type an item goes in. A scene can name a class derived from this one.
class BoardStorageDataSource : public virtual Object {
 public:
  /// Unlimited.
  static constexpr int kInfiniteStorageType = 0;

  virtual int GetCapacityForStorageType(int storageType) const;
  /// Always, by default.
  virtual bool CanStoreBoardItem(int itemId, int quantity) const { return true; }
  /// 0 for an unknown or expired item.
  virtual int GetStorageTypeForItem(int itemId) const;
  /// The board's own record of stored items; none while there is no board data to hold one.
  virtual Ref<UserItemDictionaryMessage> StoredUserItems() const;

  bool HasUnlimitedCapacityForStorageType(int storageType) const {
    return storageType == kInfiniteStorageType;
  }
  void AddStorageCell(StorageCellBehaviour& cell);
  void RemoveStorageCell(StorageCellBehaviour& cell);
  void Clear() { _storageCellsOnBoard.Clear(); }
  Ref<StorageCellBehaviour> GetAnyCellWithStorageType(int storageType) const;
  Ref<StorageCellBehaviour> GetFirstStorageCellOnBoard() const;

 private:
  // A type is here only while a building of it stands on the board.
  OrderedMap<int, std::vector<Weak<StorageCellBehaviour>>> _storageCellsOnBoard;
};

/// The items that the player owns but has not placed: a view over the board model's record of
/// stored items, counted per item and per storage type. Item rewards, constructable parts,
/// scheduled grants, quests and the world event store and take out through it. Without board data
/// every item is unknown: storing fails, every count is 0 and taking out fails.
class BoardStorageManager : public BoardFeature {
 public:
  /// Stands for unlimited.
  static constexpr int kMaxStorageCapacity = 1000000;

  static void Describe(Fields<BoardStorageManager>& fields);

  /// The live one, else one in the scene, else a new one under "Singletons".
  static Ref<BoardStorageManager> Instance();
  /// Raised after every change of the stored counts. It starts with no handler: raised to nobody,
  /// an event does nothing.
  static Core::QzEvent<>& OnStorageChanged();

  SharedBoard& Model() const { return *SharedBoard::Instance(); }
  Ref<UserItemDictionaryMessage> UserItems() const;
  const Ref<BoardStorageDataSource>& DataSource() const { return _storageDataSource; }

  // The base's hooks first, as their slots come first; the storage's own follow among the rest.
 protected:
  void HandleAwake() override;
  void HandleOnDestroy() override;
  void ReloadData() override {}

 public:
  int GetStorageTypeForItem(int itemId) const;
  Ref<StorageCellBehaviour> GetStorageCellForType(int storageType) const;
  Ref<StorageCellBehaviour> GetDefaultStorageCell() const;
  int GetCapacityForType(int storageType) const;
  int GetCapacityForItem(int itemId) const;
  int GetCurrentTotalItemCountForType(int storageType) const;
  /// 0 for the unlimited type.
  int GetCurrentSpaceUsedForType(int storageType) const;
  virtual int GetCurrentSpaceUsedForItem(int itemId) const;
  /// Its own stored count.
  virtual int GetCurrentSpaceUsedByItem(int itemId) const;
  /// Never below 0.
  int GetAvailableSpaceForType(int storageType) const;
  int GetAvailableSpaceForItem(int itemId) const;
  bool HasItem(int itemId, int quantity = 1) const;
  bool HasItem(const ItemQuantityMessage& item) const;
  int GetNumberInStorage(int itemId) const;
  /// Stored items of that type, in the record's order.
  std::vector<int> GetItemsFromStorageType(int storageType) const;
  bool CanStoreBoardItem(int itemId, int quantity) const;
  bool CanStoreBoardItem(const ItemQuantityMessage& item) const;
  /// Whether one of `tradedItemId`, taken down for one of `takenItemId`, fits in storage: the
  /// taken one, when it comes out of storage of the same type, leaves its room. An item the game
  /// doesn't know is nothing to keep, and fits.
  bool HasRoomForTrade(int tradedItemId, int takenItemId) const;

  /// Loot items credit their currency or experience instead. Without `checkStorageCapacity` a
  /// store may fill a type past its capacity.
  virtual bool StoreBoardItem(int itemId, int quantity, bool checkStorageCapacity, bool sendEvent);
  bool StoreBoardItem(int itemId) { return StoreBoardItem(itemId, 1, true, true); }
  bool StoreBoardItem(const ItemQuantityMessage& item);
  /// False, changing nothing, unless that many are stored.
  bool UnstoreItem(int itemId, int quantity);
  bool UnstoreItem(int itemId) { return UnstoreItem(itemId, 1); }
  bool UnstoreItem(const ItemQuantityMessage& item);

  void CellPlacedOnBoard(Cell& cell);
  void CellRemovedFromBoard(Cell& cell);
  void HandleOnInitialCellsAddedToBoard(const std::vector<Ref<Cell>>& cells);

 private:
  Ref<StorageCellBehaviour> StorageCellOf(Cell& cell) const;

  std::string boardStorageDataSourceType;
  Ref<BoardStorageDataSource> _storageDataSource = New<BoardStorageDataSource>();
  /// What OnStorageChanged gives; it lives for the whole run.
  static inline Static<Core::QzEvent<>> _onStorageChanged;
  static inline Static<Ref<BoardStorageManager>> _instance;
  static constexpr char kSingletonName[] = "BoardStorageManager";
  Subscriptions _boardEvents;
};

}  // namespace Tarnix::CellBoard
