/*
 * Keeps the cells in the scene in step with the shared model, the grid and the server's event
 * queue. ReloadData tears down the old view, builds a cell for each usable record and counts their
 * load reports. CreateCell makes a cell that model and grid don't know yet; AddCell enters it in
 * both and settles it from storage or by purchase, and sold or stored cells leave through
 * RemoveCell. Finished moves update model and grid before listeners hear of them. The remaining
 * queries are answered from the grid, the model or physics casts.
 */
#include "dormant/board/board_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/log.h"
#include "base/numbers.h"
#include "base/static.h"
#include "client/i_change_event_controller.h"
#include "core/math/rect_extensions.h"
#include "core/scene/game_object_extensions.h"
#include "dormant/board/board_cell_factory.h"
#include "dormant/board/cells/board_cell_events.h"
#include "dormant/board/cells/board_position_finder.h"
#include "dormant/board/effects/highlight_grid_on_cell_drag.h"
#include "dormant/board/expansions/expansion_feature_model.h"
#include "dormant/board/grid/board_grid.h"
#include "dormant/board/host/cell_board_host.h"
#include "dormant/board/model/cell_message_extensions.h"
#include "dormant/board/model/expansion_list.h"
#include "dormant/board/modes/edit_modes.h"
#include "dormant/board/space/cell_board_extensions.h"
#include "dormant/board/storage/board_storage_manager.h"
#include "engine/graphics/camera.h"
#include "engine/physics/collider.h"
#include "protocol/messages/change_events/items/item_events.gen.h"
#include "protocol/messages/dormant/board/cell_events.gen.h"

namespace Tarnix::CellBoard {
namespace {

constexpr char kMissingCellTemplateName[] = "ERROR_CELL_NOT_FOUND";

/// Both corners of `inner` lie in `outer`, lower edges in and upper edges out.
bool ContainsBothCorners(const Rect& outer, const Rect& inner) {
  return Core::RectExtensions::Contains(outer, inner);
}

}  // namespace

void BoardManager::Describe(Fields<BoardManager>& fields) {
  fields.Optional("cellPrefab", &BoardManager::_cellPrefab);
  fields.Optional("adjacencyCheckLayers", &BoardManager::_adjacencyCheckLayers);
  fields.Optional("gridType", &BoardManager::gridTypeRef);
}

REGISTER_TYPE(BoardManager);

// This and the other cell events are those of BoardCellEvents, so subscribing there or here
// reaches the same event. The two board teardown events further down belong to the manager itself.
Core::QzEvent<Cell&>& BoardManager::OnCellAddedToBoard() {
  return BoardCellEvents::CellAdded();
}

Core::QzEvent<Cell&>& BoardManager::OnCellRemovedFromBoard() {
  return BoardCellEvents::CellRemoved();
}

Core::QzEvent<const std::vector<Ref<Cell>>&>& BoardManager::OnInitialCellsAddedToBoard() {
  return BoardCellEvents::InitialCellsAdded();
}

Core::QzEvent<Cell&, const UI::TransformData&, const UI::TransformData&>&
BoardManager::OnCellTransformWillChange() {
  return BoardCellEvents::CellTransformWillChange();
}

Core::QzEvent<Cell&, const UI::TransformData&, const UI::TransformData&>&
BoardManager::OnCellTransformDidChange() {
  return BoardCellEvents::CellTransformDidChange();
}

Core::QzEvent<>& BoardManager::OnBoardWillDestroy() {
  return *_onBoardWillDestroy;
}

Core::QzEvent<>& BoardManager::OnBoardDestroyed() {
  return *_onBoardDestroyed;
}

Ref<BoardManager> BoardManager::Instance() {
  return *_instance;
}

SharedBoard& BoardManager::Model() const {
  return *SharedBoard::Instance();
}

IGrid& BoardManager::Grid() {
  // Made on first use and then kept, so a reload sets up the same grid again. A change of
  // gridTypeRef after that has no effect.
  if (!_grid) {
    if (!gridTypeRef.empty()) {
      _grid = CreateRegistered<IGrid>(gridTypeRef);
      if (!_grid)
        Log::Warning("BoardManager - the grid type \"{0}\" makes no grid; the board grid is used",
                     gridTypeRef);
    }
    if (!_grid) _grid = New<BoardGrid>();
  }
  return *_grid;
}

float BoardManager::Progress() const {
  // An empty board counts as fully loaded, which also avoids a division by zero. With 3 of 4 cells
  // reported the result is 0.75.
  if (_totalCellsToLoad == 0) return 1;
  return static_cast<float>(_totalCellsLoaded) / static_cast<float>(_totalCellsToLoad);
}

Vector3 BoardManager::BoardCenter() const {
  const Vector2 center = Model().Center();
  // The model's plane has x and y; its y runs along z in the scene.
  return {center.x, 0, center.y};
}

void BoardManager::HandleAwake() {
  // The manager that wakes last takes over both the factory and the shared instance, which is why
  // OnDestroy checks whose they are before clearing them.
  BoardCellFactory::SetInstance(New<BoardCellFactory>(Ref<BoardManager>(this)));
  *_instance = this;
  if (!_cellPrefab) _cellPrefab = SceneObject::CreateTemplate(kMissingCellTemplateName);
}

void BoardManager::HandleStart() {
  _expansionAdded = BoardExpansionFeatureModel::OnExpansionAdded().Subscribe(
      Bind(this, &BoardManager::OnExpansionAdded));
}

void BoardManager::HandleOnDestroy() {
  _expansionAdded.Reset();
}

void BoardManager::OnDestroy() {
  BoardFeature::OnDestroy();
  // A newer manager may have woken before this one goes; its entry must stay.
  if (*_instance == this) *_instance = nullptr;
  // A factory left behind would hand its callers a board manager that is gone.
  if (const Ref<BoardCellFactory>& factory = BoardCellFactory::Instance();
      factory && factory->Serves(*this)) {
    BoardCellFactory::SetInstance(nullptr);
  }
}

Ref<SceneObject> BoardManager::CellWrapperPrefab(const ICellMessage& record) const {
  return _cellPrefab;
}

Ref<Cell> BoardManager::InstantiateCell(const Ref<ICellMessage>& record) {
  const Ref<SceneObject> cellTemplate = CellWrapperPrefab(*record);
  if (!cellTemplate) return nullptr;
  const Ref<SceneObject> object = Tarnix::Instantiate(*cellTemplate, _boardView.Get(), Keep::Local);
  // One from a template saved without its cell is no cell: it goes, and is said, rather than stand
  // on the board where nothing counts it or takes it down.
  Ref<Cell> cell;
  Log::Guard("making a cell on the board",
             [&] { cell = Core::ComponentExtensions::TakeRequiredComponent<Cell>(*object); });
  // Still null if the guarded step did not finish. Callers treat that as a cell that was not made.
  return cell;
}

void BoardManager::ReloadData() {
  // A board that is torn down takes every cell with it.
  if (_boardView) {
    // Raised while the old cells still exist, so listeners can let go of them before they are
    // destroyed.
    OnBoardWillDestroy().Invoke();
    DestroyImmediate(_boardView);
    _boardView = nullptr;
  }
  GameModes::GameModeManager::Instance()->EnableInitialGameMode();
  // Raised on the first load as well, when there was no view to tear down and the earlier event
  // stayed silent.
  OnBoardDestroyed().Invoke();

  SharedBoard& model = Model();
  _boardView = SceneObject::Create(model.Description(), &Owner());
  Owner().SetPosition(model.Position());

  IGrid& grid = Grid();
  grid.SetParent(&Owner());
  grid.SetupWithBoundingRects(model.BoundingRect(), model.ValidBoundingRects());
  // Later reloads find the component again instead of adding a second one.
  Core::GameObjectExtensions::GetOrAddComponent<HighlightGridOnCellDrag>(Owner())->SetGrid(_grid);

  // Without data this is an empty board: no cell, and nothing left to load.
  _highestCellId = 0;
  // The reports still awaited were those of cells that the teardown took.
  _firstLoadReports.clear();
  // Set before the first cell is made: a cell may report while it is being initialised, and the
  // report compares the two counts.
  _totalCellsToLoad = static_cast<int>(model.Cells().size());
  _totalCellsLoaded = 0;
  std::vector<Ref<Cell>> cells;
  int skipped = 0;
  // Walks a copy, so a change to the model's list while a cell initialises can't invalidate the
  // loop.
  for (const Ref<ProtobufMessage>& message :
       std::vector(model.Cells().begin(), model.Cells().end())) {
    const auto record = As<ICellMessage>(message);
    const Ref<Cell> cell = record ? InstantiateCell(record) : nullptr;
    if (!cell) {
      ++skipped;
      continue;
    }
    // Success and failure both count as a report, so one broken cell can't hold up the progress.
    // Subscribing comes before InitWithMessage, or a report raised inside it would be missed.
    Subscriptions& report = _firstLoadReports[cell.Get()];
    report += cell->CellItemLoaded.Subscribe(Bind(this, &BoardManager::OnCellFirstLoadReport));
    report += cell->CellItemLoadFailed.Subscribe(Bind(this, &BoardManager::OnCellFirstLoadReport));
    // The report handler may erase this cell's entry during the call, so the reference to it must
    // not be used from here on.
    cell->InitWithMessage(record, Ref<ICellDataSource>(this), Ref<ICellListener>(this));
    // New ids continue above the highest one loaded: after records with ids 4, 9 and 7, the next
    // cell made gets 10.
    _highestCellId = std::max(_highestCellId, record->BaseCell().cellId);
    cells.push_back(cell);
    grid.ObjectPlacedOnGrid(cell);
  }
  // A record that made no cell will never report: the load is done once the cells that were made
  // have, which may be already. Until the loop ended the total counted it, so nothing completed
  // early.
  if (skipped > 0) {
    // With 5 records of which 2 made no cell, the total falls to 3. If those 3 cells reported
    // inside the loop, the last compared 3 with 5 and completed nothing, so completion is raised
    // here. A total of 0 raises none.
    _totalCellsToLoad -= skipped;
    if (_totalCellsToLoad > 0 && _totalCellsLoaded == _totalCellsToLoad) {
      ProgressCompleteEvent(*this);
    }
  }
  OnInitialCellsAddedToBoard().Invoke(cells);
}

void BoardManager::OnCellFirstLoadReport(Cell& cell) {
  ++_totalCellsLoaded;
  ProgressUpdatedEvent(*this);
  if (_totalCellsLoaded == _totalCellsToLoad) ProgressCompleteEvent(*this);
  // Dropping the entry ends both subscriptions of the cell, so it can't be counted twice. It comes
  // last because it holds the subscription that is being served.
  _firstLoadReports.erase(&cell);
}

Ref<Cell> BoardManager::CreateCell(int itemId, int flags, Vector3 position, Quaternion rotation) {
  // A record that holds the last id leaves none to give: the next would come round to 0, and then
  // to the ids of cells that stand on the board.
  if (_highestCellId == std::numeric_limits<uint64_t>::max()) {
    Log::Warning("BoardManager - no cell id is left after {0}; item {1} makes no cell",
                 _highestCellId, itemId);
    return nullptr;
  }
  const Ref<ICellMessage> record = CellMessageFactory::MakeCellMessage(flags);
  CellMessage& cell = record->BaseCell();
  // Handed out at once, so that two cells made before either is placed don't share an id.
  cell.cellId = ++_highestCellId;
  CellMessageExtensions::SetPosition(cell, position);
  cell.rotation = CellBoardExtensions::ClientToServerRotation(rotation);
  cell.itemId = itemId;
  // A cell may be asked for before any load has made the view. The next ReloadData takes this view
  // down with whatever still hangs on it.
  if (!_boardView) _boardView = SceneObject::Create(Model().Description(), &Owner());
  const Ref<Cell> created = InstantiateCell(record);
  // The id stays spent even so, which leaves a gap but never a duplicate.
  if (!created) return nullptr;
  created->InitWithMessage(record, Ref<ICellDataSource>(this), Ref<ICellListener>(this));
  // Nothing here enters the cell in the model or the grid; that waits for AddCell.
  return created;
}

void BoardManager::CreateCell(int itemId, int flags,
                              const std::function<void(Cell& cell)>& creationCallback) {
  // Made at the origin first, because the position finder works from an existing cell. Without a
  // recommendation the cell stays there, and the callback still runs.
  const Ref<Cell> cell = CreateCell(itemId, flags, Vector3(0), Quaternion());
  if (!cell) return;
  if (const auto placement =
          cell->BoardPositionFinder()->GetRecommendedPointForNewItem(*cell, *this)) {
    cell->Owner().SetPosition(placement->position);
    cell->Owner().SetRotation(placement->rotation);
    cell->UpdatePivot();
  }
  creationCallback(*cell);
}

void BoardManager::EnterGroundEditMode(int itemId) {
  const auto modes = GameModes::GameModeManager::Instance();
  if (!modes->HasGameMode(typeid(GameModes::GroundEditMode))) {
    Log::Warning("BoardManager - the scene's game modes have no ground edit mode for tile {0}",
                 itemId);
    return;
  }
  // Set before the mode is enabled, so that the tile is already known when the mode starts.
  GameModes::GroundEditMode::tileId = itemId;
  std::vector<Ref<GameModes::IGameModeListener>> listeners;
  for (const auto& listener :
       Owner().GetComponents<GameModes::IGameModeListenerFor<GameModes::GroundEditMode>>()) {
    listeners.push_back(listener);
  }
  modes->EnableGameMode<GameModes::GroundEditMode>(&listeners);
}

bool BoardManager::CanAddCell(Cell& cell) const {
  const auto item = CellBoardHostLocator::Get()->LoadItem(cell.ItemId());
  if (!Items::IsValid(item)) return false;
  // Either way in is enough: an item that can't be bought may still be placed when storage holds
  // one.
  return item->CanPurchase() || BoardStorageManager::Instance()->HasItem(cell.ItemId(), 1);
}

void BoardManager::PurchaseCell(Items::ICellBoardItem& item) {
  item.Purchase();
}

bool BoardManager::AddCell(Cell& cell) {
  if (!CanAddCell(cell)) return false;
  const Vector3 target =
      CellBoardExtensions::ClientToServerVector(GetCellPositionInModelSpace(cell));
  // Rounded once and used for both the record and the queued event, so model and server can't
  // differ: 2.8 becomes 3 in each.
  const int x = RoundToInt(target.x);
  const int z = RoundToInt(target.z);
  const int rotation = CellBoardExtensions::ClientToServerRotation(cell.Owner().LocalRotation());
  // A cell made off the board hangs on the manager. Under the view it is taken down with the
  // others at the next reload, and keeping the world placement means that it doesn't jump.
  if (cell.Owner().Parent() != _boardView.Get()) cell.Owner().SetParent(_boardView, Keep::World);

  // The record goes to the server where the cell stands, not where it was made.
  CellMessage& record = cell.CellInfo()->BaseCell();
  record.x = x;
  record.z = z;
  record.rotation = rotation;
  Model().AddCell(cell.CellInfo());
  Grid().ObjectPlacedOnGrid(Ref<IGridObject>(&cell));
  // CreateCell has counted the ids it gave out. This covers a cell made before a reload that set
  // the count back to the highest loaded id.
  _highestCellId = std::max(_highestCellId, cell.CellId());

  const int itemId = cell.ItemId();
  const auto item = CellBoardHostLocator::Get()->LoadItem(itemId);
  const auto storage = BoardStorageManager::Instance();
  // Storage comes first, and the item is bought only when none is held. The answer is kept because
  // UnstoreItem may use up the last one, while the reports at the end still need to know.
  const bool fromStorage = storage->HasItem(itemId, 1);
  // Stays 0 for an item out of storage, and then no spending is reported below.
  int coinsSpent = 0;
  if (fromStorage) {
    Core::QueueEvent(New<UnstoreCellChangeEventMessage>(cell.CellId(), x, z, rotation, itemId));
    storage->UnstoreItem(itemId, 1);
  } else {
    Core::QueueEvent(New<AddCellChangeEventMessage>(cell.CellId(), x, z, rotation, itemId));
    coinsSpent = item->CashCost();
    PurchaseCell(*item);
    Model().AddPurchasedItem(itemId);
  }
  cell.RefreshCellItem(false);
  OnCellAddedToBoard().Invoke(cell);

  const auto host = CellBoardHostLocator::Get();
  // An item out of storage is nothing new to the player, and one still under construction is not
  // reported as gained here.
  if (!fromStorage && !cell.IsUnderConstruction()) host->ItemGained(itemId, 1);
  if (coinsSpent > 0) host->CoinsSpentOnItem(coinsSpent, itemId);
  host->ItemPlaced(itemId);
  host->ItemAddedOrRemovedFromBoard(itemId);
  return true;
}

// Takes the cell out of grid and model, but itself neither destroys the scene object nor queues a
// change event; the sale methods queue theirs before they call it.
void BoardManager::RemoveCell(Cell& cell) {
  Grid().ObjectRemovedFromGrid(Ref<IGridObject>(&cell));
  // Listeners are told between the two removals: the cell's slots have been given up, while this
  // method has yet to drop the model's record.
  OnCellRemovedFromBoard().Invoke(cell);
  Model().RemoveCell(cell.CellId());
  CellBoardHostLocator::Get()->ItemAddedOrRemovedFromBoard(cell.ItemId());
}

// Only a cell that stands on the board is sold: one made for placing is not the player's until it
// is added, and selling it paid its price for an item never bought.
bool BoardManager::SellCell(Cell& cell) {
  const auto item = CellBoardHostLocator::Get()->LoadItem(cell.ItemId());
  if (!IsAlreadyPurchasedCell(cell) || !cell.CanSellEditableItem() || !Items::IsValid(item))
    return false;
  // Whatever can refuse the sale has been asked by now, so cash, event and removal follow together
  // or not at all.
  CellBoardHostLocator::Get()->AddCash(item->SellingPrice());
  Core::QueueEvent(New<SellCellChangeEventMessage>(cell.CellId()));
  RemoveCell(cell);
  return true;
}

// A cell that stands on the board is not the stored one: selling it so took the stored item, and
// took the standing one off the board with no word to the server.
bool BoardManager::SellCellFromStorage(Cell& cell) {
  if (IsAlreadyPurchasedCell(cell) || !cell.CanSellCellFromStorage()) return false;
  // Only what storage holds can be sold out of it.
  const auto storage = BoardStorageManager::Instance();
  if (!storage->HasItem(cell.ItemId(), 1)) return false;
  const auto item = CellBoardHostLocator::Get()->LoadItem(cell.ItemId());
  CellBoardHostLocator::Get()->AddCash(item->SellingPrice());
  // Names the item and not the cell, as what is sold lies in storage and the cell was never added
  // to the board.
  Core::QueueEvent(New<SellItemFromStorageChangeEventMessage>(cell.ItemId()));
  storage->UnstoreItem(cell.ItemId(), 1);
  RemoveCell(cell);
  return true;
}

bool BoardManager::StoreCell(Cell& cell) {
  // The model decides first. When it refuses, the cell keeps its slots and no listener hears of a
  // removal.
  if (!Model().StoreCell(cell.CellId())) return false;
  RemoveCell(cell);
  return true;
}

void BoardManager::CellWillMoveToPosition(Cell& cell, const UI::TransformData& from,
                                          const UI::TransformData& to) {
  OnCellTransformWillChange().Invoke(cell, from, to);
}

void BoardManager::CellDidMoveToPosition(Cell& cell, const UI::TransformData& from,
                                         const UI::TransformData& to) {
  // Model and grid are brought up to date first, so a listener to the event reads the new place
  // from both.
  Model().SetCellPosition(cell.CellId(), to.position, to.rotation);
  Grid().ObjectPlacedOnGrid(Ref<IGridObject>(&cell));
  OnCellTransformDidChange().Invoke(cell, from, to);
}

bool BoardManager::IsAlreadyPurchasedCell(const Cell& cell) const {
  return Model().IsAlreadyPurchasedCell(cell.CellId());
}

int BoardManager::getNumberOfUserExpansions() const {
  return static_cast<int>(Model().UserExpansions()->data.size());
}

void BoardManager::OnExpansionAdded(int expansionId) {
  const Ref<IExpansionMessage> expansion =
      SharedExpansionList::Instance()->GetExpansionById(expansionId);
  if (!expansion) return;
  // The standing grid is widened in place, so an expansion needs no reload and the cells stay as
  // they are.
  Grid().ExpandWithBoundingRect(
      ExpansionMessageExtensions::GetIntBoundingRect(expansion->BaseExpansion()));
}

bool BoardManager::IsCellPlacementValid(const Cell& cell) const {
  // Grid() may have to make the grid first and so is not const; the cast lets this and the other
  // const queries use it.
  return IGridExtensions::IsObjectPlacementValid(const_cast<BoardManager*>(this)->Grid(), cell);
}

bool BoardManager::IsCellInsideModelBoundaries(const Cell& cell) {
  // The rect is moved by half a unit on both axes before it is compared with the model's
  // whole-number rect: an edge at -0.5 is tested as 0.
  Rect cellRect = cell.GetBoundingRect(0);
  cellRect.x += 0.5f;
  cellRect.y += 0.5f;
  return ContainsBothCorners(Model().BoundingRect().floatRect(), cellRect);
}

bool BoardManager::IsPositionValid(Vector3 position) const {
  // The point is tested as an object of one by one, so it goes through the same placement check as
  // a cell.
  const GridObject point(GetBoardPoint(position), 0, Core::IntVector2::One());
  return IGridExtensions::IsObjectPlacementValid(const_cast<BoardManager*>(this)->Grid(), point);
}

Core::IntVector2 BoardManager::GetBoardPoint(Vector3 position) const {
  // Height is dropped: the position 3.7, 5, 1.2 gives the point 4, 1.
  return {RoundToInt(position.x), RoundToInt(position.z)};
}

Vector3 BoardManager::GetCellPositionInModelSpace(const Cell& cell) const {
  return const_cast<BoardManager*>(this)->Grid().GetObjectPositionInGrid(cell);
}

float BoardManager::GetCellDistanceToCenter(const Cell& cell) {
  // The centre lies at height 0, so a cell's height counts too: 3 away along x and 4 up makes a
  // distance of 5.
  return glm::distance(BoardCenter(), cell.Owner().Position());
}

std::vector<Ref<Cell>> BoardManager::GetCellsAdjacentToCell(const Cell& cell) const {
  // Half a slot's diagonal, swept up through the floor under the cell's first slot.
  const float radius = const_cast<BoardManager*>(this)->Grid().SlotSize() * 1.4142135f * 0.5f;
  // With a slot size of 1 the radius is about 0.707 and the reach 0.717. The sphere starts with
  // its top 0.01 below the floor, clear of what stands there, and ends with its centre at floor
  // height.
  const float reach = radius + 0.01f;
  const Core::IntVector2 at = cell.GridPosition();
  const Vector3 origin =
      Vector3(static_cast<float>(at.x), 0, static_cast<float>(at.y)) - Vector3(0, reach, 0);
  std::vector<Ref<Cell>> adjacent;
  for (const RaycastHit& hit :
       Physics::SphereCastAll(origin, radius, Vector3(0, 1, 0), reach, _adjacencyCheckLayers)) {
    if (!hit.collider) continue;
    const Ref<Cell> other = hit.collider->GetComponent<Cell>();
    // The sweep only gathers candidates, perhaps the cell's own collider among them;
    // IsAdjacentToCell decides.
    if (other && cell.IsAdjacentToCell(*other)) adjacent.push_back(other);
  }
  return adjacent;
}

Ref<Cell> BoardManager::GetCellAtPosition(Vector3 position) const {
  // Cast upwards from 10 below over a length of 11, so it ends 1 above the position: for height 0
  // it covers -10 to 1.
  const Ray ray{position - Vector3(0, 10, 0), Vector3(0, 1, 0)};
  const auto hit = Physics::Raycast(ray, 11, _adjacencyCheckLayers);
  if (!hit || !hit->collider) return nullptr;
  return hit->collider->GetComponent<Cell>();
}

namespace {

std::vector<Vector3> FreePositions(const std::vector<Ref<IGridSlot>>& slots) {
  std::vector<Vector3> positions;
  for (const Ref<IGridSlot>& slot : slots) {
    // Being empty is not enough, since a slot can hold nothing and still not be valid.
    if (!slot->ContainsObject() && slot->IsValid()) positions.push_back(slot->TransformPosition());
  }
  return positions;
}

std::vector<Vector3> Positions(const std::vector<Ref<IGridSlot>>& slots) {
  std::vector<Vector3> positions;
  for (const Ref<IGridSlot>& slot : slots) positions.push_back(slot->TransformPosition());
  return positions;
}

// Takes the first match in the order given and compares no distances, so within one ring the
// grid's own order decides.
std::optional<Vector3> FirstFree(const std::vector<Ref<IGridSlot>>& slots) {
  for (const Ref<IGridSlot>& slot : slots) {
    if (!slot->ContainsObject() && slot->IsValid()) return slot->TransformPosition();
  }
  return std::nullopt;
}

}  // namespace

std::vector<Vector3> BoardManager::GetFreePositionsAdjacentToCell(const Cell& cell,
                                                                  int layer) const {
  return FreePositions(IGridAdjacencyExtensions::GetSlotsAdjacentToObject(
      const_cast<BoardManager*>(this)->Grid(), cell, layer));
}

std::vector<Vector3> BoardManager::GetFreePositionsAdjacentsToPosition(Vector3 position) const {
  const GridObject point(GetBoardPoint(position), 0, Core::IntVector2::One());
  return FreePositions(IGridAdjacencyExtensions::GetSlotsAdjacentToObject(
      const_cast<BoardManager*>(this)->Grid(), point));
}

std::vector<Vector3> BoardManager::GetPositionsOccupiedByCell(const Cell& cell) const {
  return Positions(const_cast<BoardManager*>(this)->Grid().GetSlotsOccupiedByObject(cell));
}

std::vector<Vector3> BoardManager::GetPositionsOccupiedByCellModel(const Cell& cell) const {
  const CellModelGridObject model(Ref<Cell>(const_cast<Cell*>(&cell)));
  return Positions(const_cast<BoardManager*>(this)->Grid().GetSlotsOccupiedByObject(model));
}

std::optional<Vector3> BoardManager::GetNearestFreePositionFromCell(const Cell& cell) {
  // A board that no grid could hold has no slots, so none is free; the rings would walk it for
  // ever.
  const Core::IntRect area = Model().BoundingRect();
  if (!IGridExtensions::IsWithinReach(area)) return std::nullopt;
  const Rect board = area.floatRect();
  // A cell stands where its record puts it, which may be far off the board. Nearer rings hold
  // none of the board's slots, and each ring is walked only across the board, so the search costs
  // what the board holds, not the cell's distance.
  const int64_t nearest = IGridAdjacencyExtensions::FirstLayerMeeting(cell, area);
  // The value has 64 bits. This limit, 536870911, keeps the cast to int below exact and leaves
  // room to count on from it.
  if (nearest > std::numeric_limits<int>::max() / 4) return std::nullopt;
  // A cell whose nearest ring on the board is 6 starts there and skips the five before it. The
  // loop has no bound of its own: it ends at a free slot, or once the cell's rect for that
  // distance covers the whole board and nothing farther out can be on it.
  for (int d = std::max(1, static_cast<int>(nearest));; ++d) {
    if (ContainsBothCorners(cell.GetBoundingRect(d), board)) return std::nullopt;
    const auto ring =
        IGridAdjacencyExtensions::GetSlotsAdjacentToObjectWithin(Grid(), cell, d, true, area);
    if (const auto free = FirstFree(ring)) return free;
  }
}

std::optional<Vector3> BoardManager::GetNearestFreePositionFromPoint(Vector3 point) {
  const GridObject gridObject(GetBoardPoint(point), 0, Core::IntVector2::One());
  // A valid point comes back as it was given, neither rounded nor moved in height. Otherwise the
  // result is the position of a slot.
  if (IGridExtensions::IsObjectPlacementValid(Grid(), gridObject)) return point;
  const Core::IntRect board = Model().BoundingRect();
  if (!IGridExtensions::IsWithinReach(board)) return std::nullopt;
  // The shorter side bounds the search: on a board of 12 by 8, d runs from 0 to 7.
  for (int d = 0; d < board.width() && d < board.height(); ++d) {
    const auto ring =
        IGridAdjacencyExtensions::GetSlotsAdjacentToObject(Grid(), gridObject, d, true);
    if (const auto free = FirstFree(ring)) return free;
  }
  return std::nullopt;
}

Vector3 BoardManager::GetBoardLookatPosition(const Camera& camera) const {
  const Ray ray{camera.Owner().Position(), camera.Owner().Forward()};
  const auto& hits = Physics::RaycastAll(ray);
  // A camera that looks past every collider is taken to look at the middle of the board.
  if (hits.empty()) return BoardCenter();
  const Vector3 point = hits.front().point;
  // Snapped to whole coordinates at height 0: a hit at 3.7, 2, 1.2 gives 4, 0, 1.
  return {static_cast<float>(RoundToInt(point.x)), 0, static_cast<float>(RoundToInt(point.z))};
}

}  // namespace Tarnix::CellBoard
