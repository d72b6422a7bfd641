#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/multicast.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "base/subscription.h"
#include "core/events/qz_event.h"
#include "dormant/board/grid/editable_item.h"
#include "dormant/board/modes/edit_modes.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "game_data/items/i_cell_board_item.h"
#include "input/touch/rotatable_object.h"
#include "protocol/messages/dormant/board/record_interfaces.h"
#include "ui/forward.h"
#include "ui/visuals/objects/transform_data.h"

namespace Tarnix::CellBoard {

class Cell;
class CellItem;
class IBoardPositionFinder;

/// The board's answers about space, for a cell.
class ICellDataSource : public virtual Object {
 public:
  virtual bool ShouldCellsClampOnModel() const = 0;
  virtual bool IsCellPlacementValid(const Cell& cell) const = 0;
  virtual bool IsCellInsideModelBoundaries(const Cell& cell) = 0;
  virtual bool IsAlreadyPurchasedCell(const Cell& cell) const = 0;
  virtual Vector3 GetCellPositionInModelSpace(const Cell& cell) const = 0;
  virtual float GetCellDistanceToCenter(const Cell& cell) = 0;
  virtual std::vector<Ref<Cell>> GetCellsAdjacentToCell(const Cell& cell) const = 0;
  virtual std::vector<Vector3> GetPositionsOccupiedByCell(const Cell& cell) const = 0;
  virtual std::vector<Vector3> GetPositionsOccupiedByCellModel(const Cell& cell) const = 0;
  virtual std::vector<Vector3> GetFreePositionsAdjacentToCell(const Cell& cell,
                                                              int layer) const = 0;
  virtual std::optional<Vector3> GetNearestFreePositionFromCell(const Cell& cell) = 0;
};

/// The board's handling of what is done to a cell.
class ICellListener : public virtual Object {
 public:
  virtual void CellWillMoveToPosition(Cell& cell, const UI::TransformData& from,
                                      const UI::TransformData& to) = 0;
  virtual void CellDidMoveToPosition(Cell& cell, const UI::TransformData& from,
                                     const UI::TransformData& to) = 0;
  virtual bool StoreCell(Cell& cell) = 0;
  virtual void RemoveCell(Cell& cell) = 0;
  virtual bool SellCell(Cell& cell) = 0;
  virtual bool AddCell(Cell& cell) = 0;
  virtual bool SellCellFromStorage(Cell& cell) = 0;
};

/// Whether a cell's item may be upgraded, and to what.
class ICellBoardItemUpgradeDataSource : public virtual Object {
 public:
  virtual bool CanUpgrade(const Cell& cell) const = 0;
  virtual int UpgradedItemId(const Cell& cell) const = 0;
};

class ICellBoardItemUpgradeDelegate : public virtual Object {
 public:
  virtual void CellItemWillUpgrade(Cell& cell) = 0;
  virtual void CellItemUpgraded(Cell& cell) = 0;
};

/// Whether a cell gets a behaviour class even while it is being built:
/// `fields.Attribute(ShouldAttachWhileBuildingAttribute(true).Mark())` in the class's `Describe`.
/// A class marked false, like one not marked at all, waits until the building is done.
struct ShouldAttachWhileBuildingAttribute {
  constexpr explicit ShouldAttachWhileBuildingAttribute(bool shouldAttachWhileBuilding)
      : ShouldAttachWhileBuilding(shouldAttachWhileBuilding) {}

  /// What the class's fields record for this mark.
  constexpr std::string_view Mark() const {
    return ShouldAttachWhileBuilding ? "ShouldAttachWhileBuildingAttribute"
                                     : "ShouldAttachWhileBuildingAttribute(false)";
  }

  bool ShouldAttachWhileBuilding;
};

/// One placed item on the board, or one being placed that isn't on it yet, over one cell record.
/// For a cell on the board that is the board model's own record, so editing it edits the model.
/// It loads its item's art, attaches the behaviours that the item lists, knows whether it is being
/// built, and hands what the edit modes do to it (store, sell, remove, add) to its listener.
class Cell : public Behaviour, public IEditableGridItem {
 public:
  static constexpr char kCellLayerName[] = "Cells";
  static constexpr float kLookAngleThreshold = 45.0f;

  static void Describe(Fields<Cell>& fields);

  /// Raised whenever any cell is destroyed.
  /// It starts with no handler: raised to nobody, an event does nothing.
  static Core::QzEvent<>& CellColliderRemoved();
  /// Raised when any cell finishes building.
  static Core::QzEvent<Cell&>& CellBuildingFinalized();
  /// Layers left alone when the cell's layer is set, with what lies below them.
  static OrderedSet<int>& GameObjectLayerChangeExcludeSet();

  // Lookups through the board model and the cell registry; none on every miss.
  static Ref<Cell> GetCellWithCellId(uint64_t cellId);
  static Ref<Cell> GetCellWithItemId(int itemId);
  static Ref<Cell> GetCellWithBaseItemId(int itemId);
  static Ref<Cell> GetCellWithCategory(int category, int subcategory);
  static std::vector<Ref<Cell>> GetCellsWithCategory(int category, int subcategory);
  /// The first record that has a live cell.
  static Ref<Cell> GetFirstValidCell(std::span<const Ref<ICellMessage>> records);
  static std::vector<Ref<Cell>> GetValidCells(std::span<const Ref<ICellMessage>> records);
  /// Nearer the board's centre first.
  static bool CompareCellsByDistanceToBoardCenter(Cell& first, Cell& second);

  // The board's answers about this cell, from its data source; empty without one.
  bool IsCellPlacementValid() const;
  std::vector<Ref<Cell>> GetAdjacentCells() const;
  std::vector<Vector3> GetFreeAdjacentPositions() const;
  std::vector<Vector3> GetPositionsOccupied() const;
  std::vector<Vector3> GetPositionsOccupiedByModel() const;
  std::optional<Vector3> GetNearestFreePosition() const;
  float GetDistanceToCenter() const;

  // Each of these starts with no handler: raised to nobody, an event does nothing.
  /// Once for each refresh of its item, at the first load of its art after it.
  Multicast<void(Cell& cell)> CellDidAwake;
  Multicast<void(Cell& cell)> CellItemLoaded;
  Multicast<void(Cell& cell)> CellItemLoadFailed;
  Multicast<void(Cell& cell)> CellItemRefreshed;
  Multicast<void(Cell& cell)> CellWillBeDestroyed;
  Multicast<void(Cell& cell, const UI::TransformData& from, const UI::TransformData& to)>
      CellTransformWillChange;
  Multicast<void(Cell& cell, const UI::TransformData& from, const UI::TransformData& to)>
      CellTransformDidChange;

  const Ref<ICellMessage>& CellInfo() const { return _cellInfo; }
  void SetCellInfo(Ref<ICellMessage> cellInfo) { _cellInfo = std::move(cellInfo); }
  uint64_t CellId() const;
  /// The record's placement, in the scene.
  Vector3 Position() const;
  Quaternion Rotation() const;
  /// The object that the player selects to pick it.
  Ref<SceneObject> GetGameObject() const { return &Owner(); }
  const Ref<CellItem>& Item() const { return item; }
  /// What takes its art out of the board's combined meshes while it is moved; none without one.
  const Ref<UI::MeshMergeControllerBase>& MeshMergeController() const override {
    return _meshMergeController;
  }
  /// For a cell template made in code: its cell item and the child at the item's pivot.
  void SetItem(Ref<CellItem> cellItem) { item = std::move(cellItem); }
  const Ref<SceneObject>& Pivot() const { return pivot; }
  void SetPivot(Ref<SceneObject> pivotObject) { pivot = std::move(pivotObject); }
  const Ref<ICellDataSource>& DataSource() const { return _datasource; }
  /// Where a new item of its kind is best put.
  Ref<IBoardPositionFinder> BoardPositionFinder();

  // What a game's cell class may replace, in the order of their slots. Waking is the engine's hook,
  // which a cell leaves as it is: it does nothing until `InitWithMessage`.
  void OnDestroy() override;
  virtual void RefreshCellItem(bool resetPosition);
  virtual std::optional<std::string> CellItemPrefabName(int itemId) const;
  /// "item_" and the id; none for an id below 1.
  virtual std::optional<std::string> DefaultItemPrefabName(int itemId) const;
  virtual std::string CellItemLayer() const { return kCellLayerName; }
  /// While it is being built, the building behaviour and those that may attach meanwhile.
  virtual std::vector<std::string> FilteredItemBehaviours(
      const std::vector<std::string>& prefilterBehaviours) const;

 protected:
  virtual void OnCellItemLoaded();

 public:
  void ResetPosition() override;
  virtual void SetupCollider();
  virtual Vector3 PivotLocalPosition() const;
  virtual bool CanRotateCell() const;
  virtual bool IsInBuildState() const;
  /// Every game's cell class has one.
  virtual std::string DefaultBuildingStatePrefabName(int itemId) const;
  virtual bool CanStoreCell() const;
  virtual bool CanSellCell() const;
  virtual bool CanSellCellFromStorage() const;
  virtual void SetupStartTime();
  /// Seconds of building of its item.
  virtual int BuildMaturity() const;

  /// Binds it to its record and the board and starts loading its art. Without a data source or a
  /// cell item it only keeps the record.
  void InitWithMessage(Ref<ICellMessage> cellMessage, Ref<ICellDataSource> dataSource,
                       Ref<ICellListener> listener);
  void RefreshCellLayer();
  bool IsBeingBuilt() const;
  bool IsFullyBuilt() const;
  bool IsUnderConstruction() const;
  /// Called when its building ends.
  void FinalizeBuilding();

  bool StoreCell();
  bool SellCell();
  bool SellCellFromStorage();
  void RemoveCell();
  bool AddCell();
  bool IsAlreadyPurchasedCell() const;
  void DestroyCell();
  bool CanUpgrade(const ICellBoardItemUpgradeDataSource* dataSource) const;
  bool Upgrade(const ICellBoardItemUpgradeDataSource* dataSource,
               ICellBoardItemUpgradeDelegate* upgradeDelegate);

  // Its place on the grid.
  Core::IntVector2 GridPosition() const override;
  /// Turned by its yaw; (1, 1) without a record.
  Core::IntVector2 Size() const override;
  int GridRotation() const override;
  bool IsAdjacentToCell(const Cell& cell) const;
  /// Its slots, grown by `distanceToCell` rings; y runs along the scene's z.
  Rect GetBoundingRect(int distanceToCell) const;
  bool ContainsPoint(Vector3 point) const;
  bool PositionEquals(Vector3 position) const;
  bool IsFacingCell(const Cell& cell) const;
  int PivotRotation() const;
  /// The centre of its footprint.
  Vector3 PivotWorldPosition() const;
  void UpdatePivot();
  float GetItemColliderHeight() const;
  /// Clamped at 0.
  void SetItemColliderHeight(float newHeight);
  void SetItemBoundingVolume(const BoxCollider& collider);
  /// The art's marked transform, or its own.
  SceneObject& Anchor() const;
  bool UpdatePosition(Vector3 position, Quaternion rotation);

  // What the edit modes do to it, those that a game's cell class may replace in the order of
  // their slots.
  int ItemId() const override;
  SceneObject& ObjectTransform() const override { return Owner(); }
  bool CanRotateEditableItem() const override { return CanRotateCell(); }
  /// A quarter turn.
  void RotateEditableItem() override;
  bool CanStoreEditableItem() const override { return CanStoreCell(); }
  bool StoreEditableItem() override { return StoreCell(); }
  bool CanSellEditableItem() const override { return CanSellCell(); }
  bool SellEditableItem() override { return SellCell(); }
  bool CanSellItemFromStorage() const override { return CanSellCellFromStorage(); }
  bool SellItemFromStorage() override { return SellCellFromStorage(); }
  /// Says "CellRemoved" to its object and everything below, then leaves the board.
  void RemoveItem() override;
  bool IsItemRemoved() const override { return _itemRemoved; }
  bool IsPlacedInWorld() const override { return IsAlreadyPurchasedCell(); }
  bool AddItem() override { return AddCell(); }
  bool CommitPosition() override;
  bool IsItemPlacementValid() override;

 private:
  void OnCellItemLoadFailed();
  void OnDragUpdated();
  void OnObjectRotated();
  void RefreshItemBehaviours();
  void ConfigureEntities();
  const Items::ICellBoardItem& ItemDefinition() const;

  Ref<ICellMessage> _cellInfo;
  Ref<CellItem> item;
  Ref<UI::MeshMergeControllerBase> _meshMergeController;
  Ref<SceneObject> pivot;
  Ref<ICellDataSource> _datasource;
  Ref<ICellListener> _listener;
  bool _cellItemFirstLoad = true;
  std::vector<Ref<Component>> _cellItemDefinedBehaviours;
  bool _itemRemoved = false;
  bool _leaving = false;
  std::string _positionFinderType;
  Subscriptions _itemSubscriptions;

  static inline Static<Core::QzEvent<>> _cellColliderRemoved;
  static inline Static<Core::QzEvent<Cell&>> _cellBuildingFinalized;
  static inline Static<OrderedSet<int>> gameObjectLayerChangeExcludeSet;
};

/// Turns a cell by quarter turns in the item edit mode, and ends any turn when the mode is left.
class RotatableCell final
    : public Core::RotatableObject,
      public GameModes::IGameModeListenerFor<GameModes::EditableItemEditMode> {
 public:
  void WillEnterGameMode() override {}
  void DidEnterGameMode() override {}
  void WillReenterGameMode() override {}
  void DidReenterGameMode() override {}
  void WillLeaveGameMode() override { SnapToTarget(); }
  void DidLeaveGameMode() override {}
  bool IsSubscribed() const override { return _isSubscribed; }
  void SetIsSubscribed(bool subscribed) override { _isSubscribed = subscribed; }

  void OnWake() override;
  void OnDestroy() override;

 private:
  bool _isSubscribed = false;
};

/// A cell where the board model says it stands.
class CellModelGridObject final : public IGridObject {
 public:
  explicit CellModelGridObject(Ref<Cell> cell) : _cell(std::move(cell)) {}

  Core::IntVector2 GridPosition() const override;
  Core::IntVector2 Size() const override;
  int GridRotation() const override;

 private:
  Ref<Cell> _cell;
};

}  // namespace Tarnix::CellBoard
