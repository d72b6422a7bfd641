#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/geometry.h"
#include "base/subscription.h"
#include "client/context/game_context_data.h"
#include "client/context/game_context_model.h"
#include "core/math/int_rect.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"

namespace Tarnix::CellBoard {

/// Keeps a board's cell list and its index by cell id in step.
namespace BoardMessageExtensions {

Vector3 GetPosition(const BoardMessage& board);
/// Rebuilt first when it is empty.
OrderedMap<uint64_t, Ref<ICellMessage>>& GetCellsAsDictionary(BoardMessage& board);
/// A later record with the same id wins.
void ReconstructCellDictionary(BoardMessage& board);
Ref<ICellMessage> GetCellById(BoardMessage& board, uint64_t cellId);
/// Ignores an empty record.
void AddCell(BoardMessage& board, const Ref<ICellMessage>& cell);
/// An unknown id changes nothing.
void RemoveCell(BoardMessage& board, uint64_t cellId);

}  // namespace BoardMessageExtensions

using CellFilter = std::function<bool(ICellMessage& cell)>;

/// The part of the board model that doesn't depend on the class of its cell records: the board's
/// own state and operations, written once in board.cpp rather than in every file that names a
/// board, and with the storage, the host and the expansion list that they reach kept out of this
/// header. `Board` adds the lookups typed by its cell records.
class BoardModel {
 public:
  static CellFilter FilterByItemId(int itemId);
  /// The item itself or any upgrade of it.
  static CellFilter FilterByBaseItemId(int baseItemId);
  /// A category of 0 or less accepts every category, a subcategory below 1 every subcategory.
  static CellFilter FilterByCategory(int category, int subcategory);
  static CellFilter FilterByCellId(uint64_t cellId);
  static CellFilter FilterByCraftId(int craftId);

  static constexpr int BoardId() { return 1; }

  /// The records themselves, in the board's order; none without data.
  std::span<const Ref<ProtobufMessage>> Cells() const;
  Ref<ICellMessage> GetCellRecordById(uint64_t cellId) const;
  std::vector<Ref<ICellMessage>> GetCellRecordsFilteredByCondition(const CellFilter& filter) const;
  bool IsAlreadyPurchasedCell(uint64_t cellId) const;

  /// The origin of the board in the scene.
  Vector3 Position() const;
  /// The base board, then each complete expansion; kept until the next delivery or a clear.
  const std::vector<Core::IntRect>& ValidBoundingRects();
  /// The union of the valid rectangles; (0, 0, 0, 0) without data.
  Core::IntRect BoundingRect();
  /// x along the scene's x, y along its z.
  Vector2 Center();
  void ClearBoundingRectCache();

  Ref<GroundMessage> Ground() const;
  Ref<WallFeatureMessage> Walls() const;
  /// None without data; made empty when the board has none.
  Ref<UserItemDictionaryMessage> UserItems() const;
  /// Without data a new empty one every time, which nothing keeps.
  Ref<UserExpansionDictionaryMessage> UserExpansions() const;
  std::span<const int32_t> UserPurchasedItems() const;
  /// Names the scene object that holds the board's cells.
  std::string Description() const;
  Ref<UserExpansionMessage> UserExpansion(int expansionId) const;
  /// The id must be new.
  void AddUserExpansion(const Ref<UserExpansionMessage>& expansion);
  bool IsAlreadyPurchasedItem(int itemId) const;
  /// False when it was bought before.
  bool AddPurchasedItem(int itemId);

  /// Takes a committed placement in the scene and tells the server; false when nothing changed.
  bool SetCellPosition(uint64_t cellId, Vector3 position, Quaternion rotation);
  /// The board manager tells the server.
  void AddCellRecord(const Ref<ICellMessage>& cell);
  void RemoveCellRecord(uint64_t cellId);
  /// Its item is storable and storage has room for one more.
  bool CanStoreCell(uint64_t cellId) const;
  /// Puts one of its item into storage and tells the server. The record stays until the board
  /// manager removes it.
  bool StoreCell(uint64_t cellId);

 protected:
  virtual ~BoardModel() = default;

  virtual const Ref<BoardMessage>& BoardData() const = 0;
  /// Rebuilds the index of the new record and forgets the outline.
  void BoardDataUpdated();

 private:
  std::vector<Core::IntRect> _cachedValidBoundingRects;
  std::optional<Core::IntRect> _cachedBoundingRect;
};

/// The player's board as the server publishes it, edited in place. Lookups return records as
/// `TCellMessage`, the class of cell record that the game chose.
template <class TCellMessage, class TSingleton>
class Board : public Core::GameContextModel<BoardMessage, TSingleton>, public BoardModel {
 public:
  using BoardModel::Cells;

  Ref<TCellMessage> GetCellById(uint64_t cellId) const {
    return As<TCellMessage>(GetCellRecordById(cellId));
  }
  std::vector<Ref<TCellMessage>> GetCellsWithItemId(int itemId) const {
    return GetCellsFilteredByCondition(FilterByItemId(itemId));
  }
  std::vector<Ref<TCellMessage>> GetCellsWithBaseItemId(int itemId) const {
    return GetCellsFilteredByCondition(FilterByBaseItemId(itemId));
  }
  std::vector<Ref<TCellMessage>> GetCellsWithItemCategory(int category, int subcategory) const {
    return GetCellsFilteredByCondition(FilterByCategory(category, subcategory));
  }
  std::vector<Ref<TCellMessage>> GetCellsWithCraftId(int craftId) const {
    return GetCellsFilteredByCondition(FilterByCraftId(craftId));
  }
  std::vector<Ref<TCellMessage>> GetCellsFilteredByCondition(const CellFilter& filter) const {
    std::vector<Ref<TCellMessage>> cells;
    for (const Ref<ICellMessage>& record : GetCellRecordsFilteredByCondition(filter)) {
      if (Ref<TCellMessage> cell = As<TCellMessage>(record)) cells.push_back(std::move(cell));
    }
    return cells;
  }

 protected:
  /// Rebuilds the index of the new record and forgets the outline.
  void HandleDataUpdated(const Ref<BoardMessage>& data) override { BoardDataUpdated(); }

 public:
  virtual void AddCell(const Ref<TCellMessage>& cell) { AddCellRecord(cell); }
  virtual void RemoveCell(uint64_t cellId) { RemoveCellRecord(cellId); }

 private:
  const Ref<BoardMessage>& BoardData() const final { return this->Data(); }
};

/// The board model of every board feature.
class SharedBoard final : public Board<ICellMessage, SharedBoard> {};

/// Base of every scene component that builds a part of the board. It rebuilds that part on the
/// first update of the game context of any kind, and then on each update that brings "Board".
class BoardFeature : public Behaviour {
 public:
  bool Initialized() const { return _initialized; }

  void OnWake() override;
  void OnStart() override;
  void OnDestroy() override;

 protected:
  virtual void HandleAwake() {}
  virtual void HandleStart() {}
  virtual void HandleOnDestroy() {}
  virtual void ReloadData() = 0;

 private:
  void OnGameContextUpdated(const Core::GameContextData& updatedKeys);

  bool _initialized = false;
  Subscription _gameContextUpdated;
};

}  // namespace Tarnix::CellBoard
