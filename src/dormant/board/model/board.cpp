/*
 * Reads and edits the current board message, derives the board's bounds from it, and reloads board
 * features when the game context changes. Cells live in the message's list, with an index by cell
 * id beside it that the helper functions keep in step. Bounds are worked out on demand and cached
 * until ClearBoundingRectCache drops them, which BoardDataUpdated also does. Moving or storing a
 * cell queues a change event, while adding or removing a record doesn't. Without a board, cell
 * edits do nothing.
 */
#include "dormant/board/model/board.h"

#include <algorithm>
#include <cmath>

#include "base/format.h"
#include "client/context/game_context_controller.h"
#include "client/i_change_event_controller.h"
#include "dormant/board/host/cell_board_host.h"
#include "dormant/board/model/board_storage_access.h"
#include "dormant/board/model/cell_message_extensions.h"
#include "dormant/board/model/expansion_list.h"
#include "dormant/board/model/move_events.h"
#include "dormant/board/space/cell_board_extensions.h"
#include "protocol/messages/dormant/board/cell_events.gen.h"

namespace Tarnix::CellBoard {

namespace BoardMessageExtensions {

Vector3 GetPosition(const BoardMessage& board) {
  return CellBoardExtensions::ServerToClientVector(static_cast<float>(board.x), 0,
                                                   static_cast<float>(board.z));
}

// An empty index is taken as not built yet. A filled one is returned as it stands, so code that
// changes the cell list directly must call ReconstructCellDictionary afterwards.
OrderedMap<uint64_t, Ref<ICellMessage>>& GetCellsAsDictionary(BoardMessage& board) {
  if (board._cellIdToCellDict.empty()) ReconstructCellDictionary(board);
  return board._cellIdToCellDict;
}

void ReconstructCellDictionary(BoardMessage& board) {
  board._cellIdToCellDict.Clear();
  // Records that aren't cells stay in the list but get no index entry; for a repeated id the last
  // record wins.
  for (const Ref<ProtobufMessage>& record : board.cells) {
    if (const auto cell = As<ICellMessage>(record)) {
      board._cellIdToCellDict[cell->BaseCell().cellId] = cell;
    }
  }
}

Ref<ICellMessage> GetCellById(BoardMessage& board, uint64_t cellId) {
  return GetCellsAsDictionary(board).GetOr(cellId);
}

void AddCell(BoardMessage& board, const Ref<ICellMessage>& cell) {
  const auto record = As<ProtobufMessage>(cell);
  if (!record) return;
  board.cells.push_back(record);
  // If the index was still empty, this call rebuilds it from the list that already holds the new
  // record, and the assignment just writes the same entry again.
  GetCellsAsDictionary(board)[cell->BaseCell().cellId] = cell;
}

void RemoveCell(BoardMessage& board, uint64_t cellId) {
  auto& index = GetCellsAsDictionary(board);
  // Looked up first because the list is searched by record, not by id. An unknown id changes
  // nothing.
  const Ref<ICellMessage> cell = index.GetOr(cellId);
  if (!cell) return;
  const auto record = As<ProtobufMessage>(cell);
  std::erase(board.cells, record);
  index.Remove(cellId);
}

}  // namespace BoardMessageExtensions

namespace {

CellMessage& Base(ICellMessage& cell) {
  return cell.BaseCell();
}

}  // namespace

CellFilter BoardModel::FilterByItemId(int itemId) {
  return [itemId](ICellMessage& cell) { return Base(cell).itemId == itemId; };
}

// Accepts the base item itself as well as items whose base it is; the host is asked only when the
// ids differ.
CellFilter BoardModel::FilterByBaseItemId(int baseItemId) {
  return [baseItemId](ICellMessage& cell) {
    const int itemId = Base(cell).itemId;
    return itemId == baseItemId || CellBoardHostLocator::Get()->BaseItemId(itemId) == baseItemId;
  };
}

// A category of 0 or less, or a subcategory below 1, sets no limit: (3, 0) takes all of category
// 3, (3, 2) only its subcategory 2, and (0, 0) accepts every cell.
CellFilter BoardModel::FilterByCategory(int category, int subcategory) {
  return [category, subcategory](ICellMessage& cell) {
    const auto item = CellBoardHostLocator::Get()->LoadItem(Base(cell).itemId);
    if (category > 0 && item->Category() != category) return false;
    return subcategory < 1 || item->SubCategory() == subcategory;
  };
}

CellFilter BoardModel::FilterByCellId(uint64_t cellId) {
  return [cellId](ICellMessage& cell) { return Base(cell).cellId == cellId; };
}

CellFilter BoardModel::FilterByCraftId(int craftId) {
  return [craftId](ICellMessage& cell) { return Base(cell).craftId == craftId; };
}

// A view into the board's own list, not a copy: adding or removing a cell can invalidate it, so
// don't hold it across such a change.
std::span<const Ref<ProtobufMessage>> BoardModel::Cells() const {
  const auto& board = BoardData();
  if (!board) return {};
  return board->cells;
}

Ref<ICellMessage> BoardModel::GetCellRecordById(uint64_t cellId) const {
  const auto& board = BoardData();
  return board ? BoardMessageExtensions::GetCellById(*board, cellId) : nullptr;
}

std::vector<Ref<ICellMessage>> BoardModel::GetCellRecordsFilteredByCondition(
    const CellFilter& filter) const {
  std::vector<Ref<ICellMessage>> cells;
  // The filter runs while the list is being walked, so it must not add or remove cells. The result
  // holds its own references and can be kept while the board changes.
  for (const Ref<ProtobufMessage>& record : Cells()) {
    const auto cell = As<ICellMessage>(record);
    if (cell && filter(*cell)) cells.push_back(cell);
  }
  return cells;
}

bool BoardModel::IsAlreadyPurchasedCell(uint64_t cellId) const {
  return static_cast<bool>(GetCellRecordById(cellId));
}

Vector3 BoardModel::Position() const {
  const auto& board = BoardData();
  return board ? BoardMessageExtensions::GetPosition(*board) : Vector3(0);
}

// The board's own rectangle comes first, then one for each completed expansion that the expansion
// list knows. An empty cache means not computed yet, so a call made without a board doesn't block
// a later build. An expansion completed after the build counts only once the cache is cleared.
const std::vector<Core::IntRect>& BoardModel::ValidBoundingRects() {
  const auto& board = BoardData();
  if (!_cachedValidBoundingRects.empty() || !board) return _cachedValidBoundingRects;
  _cachedValidBoundingRects.push_back(CellBoardExtensions::ServerToClientIntRect(
      static_cast<float>(board->x), static_cast<float>(board->z), static_cast<float>(board->width),
      static_cast<float>(board->height)));
  const auto expansions = SharedExpansionList::Instance();
  // The board holds this dictionary, so it outlives the temporary reference that the loop reads it
  // through.
  for (const auto& [expansionId, userExpansion] : UserExpansions()->data) {
    if (!userExpansion || !UserExpansionMessageExtensions::IsComplete(*userExpansion)) continue;
    const Ref<IExpansionMessage> expansion = expansions->GetExpansionById(expansionId);
    if (!expansion) continue;
    _cachedValidBoundingRects.push_back(
        ExpansionMessageExtensions::GetIntBoundingRect(expansion->BaseExpansion()));
  }
  return _cachedValidBoundingRects;
}

// The smallest rectangle around all valid ones. It can also cover ground that belongs to none of
// them, as when an expansion touches only part of one side, so use ValidBoundingRects to test
// whether a place is on the board.
Core::IntRect BoardModel::BoundingRect() {
  if (_cachedBoundingRect) return *_cachedBoundingRect;
  const auto& rects = ValidBoundingRects();
  if (!BoardData() || rects.empty()) return {};
  Core::IntRect bounds = rects.front();
  for (const Core::IntRect& rect : rects) bounds.Encapsulate(rect);
  _cachedBoundingRect = bounds;
  return bounds;
}

Vector2 BoardModel::Center() {
  return BoundingRect().floatRect().Center();
}

void BoardModel::ClearBoundingRectCache() {
  _cachedValidBoundingRects.clear();
  _cachedBoundingRect.reset();
}

Ref<GroundMessage> BoardModel::Ground() const {
  const auto& board = BoardData();
  return board ? board->ground : nullptr;
}

Ref<WallFeatureMessage> BoardModel::Walls() const {
  const auto& board = BoardData();
  return board ? board->walls : nullptr;
}

// A missing dictionary is created and stored on the board, so later calls share it; without a
// board the result is null.
Ref<UserItemDictionaryMessage> BoardModel::UserItems() const {
  const auto& board = BoardData();
  if (!board) return nullptr;
  if (!board->userItems) board->userItems = New<UserItemDictionaryMessage>();
  return board->userItems;
}

Ref<UserExpansionDictionaryMessage> BoardModel::UserExpansions() const {
  const auto& board = BoardData();
  // This dictionary is attached to nothing. It spares callers a null check, but whatever is added
  // to it is lost.
  if (!board) return New<UserExpansionDictionaryMessage>();
  if (!board->userExpansions) board->userExpansions = New<UserExpansionDictionaryMessage>();
  return board->userExpansions;
}

std::span<const int32_t> BoardModel::UserPurchasedItems() const {
  const auto& board = BoardData();
  if (!board) return {};
  return board->userPurchasedItems;
}

std::string BoardModel::Description() const {
  const auto& board = BoardData();
  return board
             ? Format("Board v{0} (w:{1},h:{2})", board->boardVersion, board->width, board->height)
             : Format("Board v{0} (w:{1},h:{2})", 0, 0, 0);
}

Ref<UserExpansionMessage> BoardModel::UserExpansion(int expansionId) const {
  return UserExpansions()->data.GetOr(expansionId);
}

void BoardModel::AddUserExpansion(const Ref<UserExpansionMessage>& expansion) {
  if (!expansion) return;
  UserExpansions()->data.Add(expansion->expansionId, expansion);
}

bool BoardModel::IsAlreadyPurchasedItem(int itemId) const {
  const auto items = UserPurchasedItems();
  return std::ranges::find(items, itemId) != items.end();
}

// True only when the id was added, so a repeated purchase leaves the list unchanged.
bool BoardModel::AddPurchasedItem(int itemId) {
  const auto& board = BoardData();
  if (!board || IsAlreadyPurchasedItem(itemId)) return false;
  board->userPurchasedItems.push_back(itemId);
  return true;
}

bool BoardModel::SetCellPosition(uint64_t cellId, Vector3 position, Quaternion rotation) {
  const Ref<ICellMessage> record = GetCellRecordById(cellId);
  if (!record) return false;
  CellMessage& cell = record->BaseCell();
  const Vector3 stored = CellMessageExtensions::GetPosition(cell);
  const Vector3 delta = position - stored;
  // Compares the squared length, so moves shorter than about 0.00001 units count as none. For unit
  // rotations, the limit below likewise ignores turns of less than about 0.16 degrees.
  const bool samePosition = glm::dot(delta, delta) < 1e-10f;
  // A rotation and its negation are the same turn.
  const bool sameRotation =
      std::abs(glm::dot(rotation, CellMessageExtensions::GetRotation(cell))) > 0.999999f;
  if (samePosition && sameRotation) return false;
  CellMessageExtensions::SetPosition(cell, position);
  CellMessageExtensions::SetRotation(cell, rotation);
  // Made after both setters, since the event is built from the cell and has to see its new place.
  Core::QueueEvent(Core::MoveCellChangeEventMessageExtensions::MakeWithMessage(cell));
  return true;
}

void BoardModel::AddCellRecord(const Ref<ICellMessage>& cell) {
  const auto& board = BoardData();
  if (board) BoardMessageExtensions::AddCell(*board, cell);
}

void BoardModel::RemoveCellRecord(uint64_t cellId) {
  const auto& board = BoardData();
  if (board) BoardMessageExtensions::RemoveCell(*board, cellId);
}

// The cell must be on the board, its item storable, and storage must have room for at least one
// more of that item.
bool BoardModel::CanStoreCell(uint64_t cellId) const {
  const Ref<ICellMessage> record = GetCellRecordById(cellId);
  if (!record) return false;
  const int itemId = record->BaseCell().itemId;
  if (!CellBoardHostLocator::Get()->LoadItem(itemId)->IsStorable()) return false;
  return BoardStorageAccess::AvailableSpaceForItem()(itemId) > 0;
}

bool BoardModel::StoreCell(uint64_t cellId) {
  if (!CanStoreCell(cellId)) return false;
  const int itemId = GetCellRecordById(cellId)->BaseCell().itemId;
  // Storage takes the item first, and the event is queued only if it did. The cell's record isn't
  // removed here; RemoveCellRecord does that.
  if (!BoardStorageAccess::StoreOneWithoutEvent()(itemId)) return false;
  Core::QueueEvent(New<StoreCellChangeEventMessage>(cellId));
  return true;
}

// Rebuilds the index even when it is filled, because lookups would otherwise go on using the old
// entries.
void BoardModel::BoardDataUpdated() {
  if (const auto& board = BoardData()) BoardMessageExtensions::ReconstructCellDictionary(*board);
  ClearBoundingRectCache();
}

void BoardFeature::OnWake() {
  _initialized = false;
  _gameContextUpdated = Core::GameContextController::OnGameContextUpdated().Subscribe(
      Bind(this, &BoardFeature::OnGameContextUpdated));
  HandleAwake();
}

void BoardFeature::OnStart() {
  HandleStart();
}

void BoardFeature::OnDestroy() {
  // Unsubscribed before the teardown hook runs, so no context update can start a reload on a
  // half-destroyed feature.
  _gameContextUpdated.Reset();
  HandleOnDestroy();
}

// The first update after waking loads the board whatever keys it names; later ones reload only if
// they name "Board". The flag is set before the reload, so an update raised during it isn't taken
// for the first.
void BoardFeature::OnGameContextUpdated(const Core::GameContextData& updatedKeys) {
  if (!updatedKeys.Contains("Board") && _initialized) return;
  _initialized = true;
  ReloadData();
}

}  // namespace Tarnix::CellBoard
