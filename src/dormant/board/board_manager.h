#pragma once

#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "base/static.h"
#include "base/subscription.h"
#include "client/init/progress_notifier.h"
#include "core/events/qz_event.h"
#include "dormant/board/cells/cell.h"
#include "dormant/board/model/board.h"
#include "engine/forward.h"
#include "engine/scene/layers.h"

namespace Tarnix::Items {
class ICellBoardItem;
}

namespace Tarnix::CellBoard {

class IGrid;

/// Turns the board model into a scene: a root holding one cell per record, on a grid that rules
/// where they may stand. It is every cell's data source and listener, so every change that a
/// player makes to the board goes through it: it updates the model, the grid, storage and cash,
/// queues the change event that tells the server and announces what quests count.
class BoardManager : public BoardFeature,
                     public ICellDataSource,
                     public ICellListener,
                     public Core::IProgressNotifier {
 public:
  static void Describe(Fields<BoardManager>& fields);

  /// Each of these starts with no handler: raised to nobody, an event does nothing.
  static Core::QzEvent<Cell&>& OnCellAddedToBoard();
  static Core::QzEvent<Cell&>& OnCellRemovedFromBoard();
  /// Every cell of a freshly built board, in record order.
  /// It starts with no handler: raised to nobody, an event does nothing.
  static Core::QzEvent<const std::vector<Ref<Cell>>&>& OnInitialCellsAddedToBoard();
  static Core::QzEvent<Cell&, const UI::TransformData&, const UI::TransformData&>&
  OnCellTransformWillChange();
  static Core::QzEvent<Cell&, const UI::TransformData&, const UI::TransformData&>&
  OnCellTransformDidChange();
  /// The cells' root is about to be, or has been, replaced.
  static Core::QzEvent<>& OnBoardWillDestroy();
  static Core::QzEvent<>& OnBoardDestroyed();
  /// The manager that woke last; none before.
  static Ref<BoardManager> Instance();

  SharedBoard& Model() const;
  IGrid& Grid();
  /// The template of every cell, for a board made in code.
  void SetCellPrefab(Ref<SceneObject> cellPrefab) { _cellPrefab = std::move(cellPrefab); }
  /// The class of grid that `Grid` makes on first use, as the scene names it.
  void SetGridType(std::string gridType) { gridTypeRef = std::move(gridType); }
  /// The cells' root; none before the first build.
  const Ref<SceneObject>& BoardView() const { return _boardView; }
  /// 0 when the board holds the last id, and so has none to give.
  uint64_t NextCellId() const { return _highestCellId + 1; }
  /// 1 when nothing is to be loaded.
  float Progress() const override;
  float CellLoadProgress() const { return Progress(); }
  Vector3 BoardCenter() const;
  bool ShouldCellsClampOnModel() const override { return true; }

  /// A new cell that is on neither the grid nor the model, with the next id.
  Ref<Cell> CreateCell(int itemId, int flags, Vector3 position, Quaternion rotation);
  /// At the origin, then where its position finder recommends; the callback hears the cell.
  void CreateCell(int itemId, int flags, const std::function<void(Cell& cell)>& creationCallback);
  void EnterGroundEditMode(int itemId);

  /// The template for a record.
  virtual Ref<SceneObject> CellWrapperPrefab(const ICellMessage& record) const;
  virtual int getNumberOfUserExpansions() const;
  virtual bool CanAddCell(Cell& cell) const;
  /// Charges the player for a bought item.
  virtual void PurchaseCell(Items::ICellBoardItem& item);

  // What is done to a cell.
  bool AddCell(Cell& cell) override;
  void RemoveCell(Cell& cell) override;
  bool SellCell(Cell& cell) override;
  bool SellCellFromStorage(Cell& cell) override;
  bool StoreCell(Cell& cell) override;
  void CellWillMoveToPosition(Cell& cell, const UI::TransformData& from,
                              const UI::TransformData& to) override;
  void CellDidMoveToPosition(Cell& cell, const UI::TransformData& from,
                             const UI::TransformData& to) override;

  // Questions about space.
  bool IsAlreadyPurchasedCell(const Cell& cell) const override;
  bool IsCellPlacementValid(const Cell& cell) const override;
  bool IsCellInsideModelBoundaries(const Cell& cell) override;
  bool IsPositionValid(Vector3 position) const;
  Core::IntVector2 GetBoardPoint(Vector3 position) const;
  Vector3 GetCellPositionInModelSpace(const Cell& cell) const override;
  float GetCellDistanceToCenter(const Cell& cell) override;
  std::vector<Ref<Cell>> GetCellsAdjacentToCell(const Cell& cell) const override;
  Ref<Cell> GetCellAtPosition(Vector3 position) const;
  std::vector<Vector3> GetFreePositionsAdjacentToCell(const Cell& cell, int layer) const override;
  std::vector<Vector3> GetFreePositionsAdjacentsToPosition(Vector3 position) const;
  std::vector<Vector3> GetPositionsOccupiedByCell(const Cell& cell) const override;
  std::vector<Vector3> GetPositionsOccupiedByCellModel(const Cell& cell) const override;
  std::optional<Vector3> GetNearestFreePositionFromCell(const Cell& cell) override;
  std::optional<Vector3> GetNearestFreePositionFromPoint(Vector3 point);
  /// Where the camera looks at the floor, in whole slots; the board's centre when it looks at
  /// nothing.
  Vector3 GetBoardLookatPosition(const Camera& camera) const;

  void OnDestroy() override;

 protected:
  void HandleAwake() override;
  void HandleStart() override;
  void HandleOnDestroy() override;
  void ReloadData() override;

 private:
  void OnExpansionAdded(int expansionId);
  void OnCellFirstLoadReport(Cell& cell);
  Ref<Cell> InstantiateCell(const Ref<ICellMessage>& record);

  Ref<SceneObject> _cellPrefab;
  Ref<SceneObject> _boardView;
  uint64_t _highestCellId = 0;
  LayerMask _adjacencyCheckLayers = LayerMask::Of({Cell::kCellLayerName});
  /// The class of grid to make; the board grid when empty.
  std::string gridTypeRef;
  Ref<IGrid> _grid;
  int _totalCellsToLoad = 0;
  int _totalCellsLoaded = 0;
  /// Each cell's first report of its item, loaded or failed, which ends both.
  std::unordered_map<const Cell*, Subscriptions> _firstLoadReports;
  Subscription _expansionAdded;

  static inline Static<Core::QzEvent<>> _onBoardWillDestroy;
  static inline Static<Core::QzEvent<>> _onBoardDestroyed;
  static inline Static<Ref<BoardManager>> _instance;
};

}  // namespace Tarnix::CellBoard
