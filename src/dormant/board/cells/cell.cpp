/*
 * Carries one board item from its record to its removal. InitWithMessage ties the cell to its
 * record, data source and listener, and RefreshCellItem then sets up art, behaviours and entities,
 * as it does again after an upgrade. A move is tried on the scene object first, then either
 * committed or undone from the record. Storing, selling and removing go through the listener and
 * end in DestroyCell, which cuts the cell off from the board. The record holds the settled
 * placement and the scene object the current one, so it matters which of them a method reads.
 */
#include "dormant/board/cells/cell.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"
#include "base/static.h"
#include "core/math/vector_extensions.h"
#include "core/scene/game_object_extensions.h"
#include "core/time/time_utils.h"
#include "dormant/board/cells/board_position_finder.h"
#include "dormant/board/cells/cell_item.h"
#include "dormant/board/cells/cell_registry.h"
#include "dormant/board/host/cell_board_host.h"
#include "dormant/board/model/board.h"
#include "dormant/board/model/cell_message_extensions.h"
#include "dormant/board/modes/edit_modes.h"
#include "dormant/board/space/cell_board_extensions.h"
#include "engine/authoring/type_info.h"
#include "engine/physics/collider.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"
#include "ui/visuals/effects/tap_effects.h"
#include "ui/visuals/merging/mesh_merge.h"

namespace Tarnix::CellBoard {
namespace {

constexpr Vector3 kForward{0, 0, 1};

/// Attached first while a cell is being built; it finalizes the building when the time is up.
constexpr char kBuildingBehaviourName[] = "CellBuildingBehaviour";

// Rounding to whole degrees absorbs float drift: 179.998 becomes 180, so the test for a quarter
// turn in Size still works.
int Yaw(const SceneObject& object) {
  return RoundToInt(object.LocalEulerAngles().y);
}

}  // namespace

void Cell::Describe(Fields<Cell>& fields) {
  fields.Required("item", &Cell::item);
  fields.Required("pivot", &Cell::pivot);
  // Optional because BoardPositionFinder answers an empty name with the null finder.
  fields.Optional("positionFinderType", &Cell::_positionFinderType);
  fields.Method("OnDragUpdated", &Cell::OnDragUpdated);
  fields.Method("OnObjectRotated", &Cell::OnObjectRotated);
}

REGISTER_TYPE(Cell);

Core::QzEvent<>& Cell::CellColliderRemoved() {
  return *_cellColliderRemoved;
}

Core::QzEvent<Cell&>& Cell::CellBuildingFinalized() {
  return *_cellBuildingFinalized;
}

OrderedSet<int>& Cell::GameObjectLayerChangeExcludeSet() {
  return *gameObjectLayerChangeExcludeSet;
}

// The board model is asked first, so a cell that is still registered but whose record has left the
// shared board isn't returned.
Ref<Cell> Cell::GetCellWithCellId(uint64_t cellId) {
  if (!SharedBoard::Instance()->GetCellById(cellId)) return nullptr;
  return CellRegistry::Instance()->GetCellById(cellId);
}

// Record order decides which cell wins. Null records and records without a live cell are passed
// over, so a miss on the first doesn't end the search.
Ref<Cell> Cell::GetFirstValidCell(std::span<const Ref<ICellMessage>> records) {
  const auto registry = CellRegistry::Instance();
  for (const Ref<ICellMessage>& record : records) {
    if (!record) continue;
    if (Ref<Cell> cell = registry->GetCellById(record->BaseCell().cellId)) return cell;
  }
  return nullptr;
}

std::vector<Ref<Cell>> Cell::GetValidCells(std::span<const Ref<ICellMessage>> records) {
  const auto registry = CellRegistry::Instance();
  std::vector<Ref<Cell>> cells;
  for (const Ref<ICellMessage>& record : records) {
    if (!record) continue;
    if (Ref<Cell> cell = registry->GetCellById(record->BaseCell().cellId)) cells.push_back(cell);
  }
  return cells;
}

Ref<Cell> Cell::GetCellWithItemId(int itemId) {
  return GetFirstValidCell(SharedBoard::Instance()->GetCellsWithItemId(itemId));
}

Ref<Cell> Cell::GetCellWithBaseItemId(int itemId) {
  return GetFirstValidCell(SharedBoard::Instance()->GetCellsWithBaseItemId(itemId));
}

Ref<Cell> Cell::GetCellWithCategory(int category, int subcategory) {
  return GetFirstValidCell(
      SharedBoard::Instance()->GetCellsWithItemCategory(category, subcategory));
}

std::vector<Ref<Cell>> Cell::GetCellsWithCategory(int category, int subcategory) {
  return GetValidCells(SharedBoard::Instance()->GetCellsWithItemCategory(category, subcategory));
}

// Equal distances give false, as a sort predicate requires.
bool Cell::CompareCellsByDistanceToBoardCenter(Cell& first, Cell& second) {
  if (!first._datasource || !second._datasource) return false;
  return first._datasource->GetCellDistanceToCenter(first) <
         second._datasource->GetCellDistanceToCenter(second);
}

// An id of 0 means that there is no record; ItemId does the same, and Position then gives the
// origin.
uint64_t Cell::CellId() const {
  return _cellInfo ? _cellInfo->BaseCell().cellId : 0;
}

int Cell::ItemId() const {
  return _cellInfo ? _cellInfo->BaseCell().itemId : 0;
}

Vector3 Cell::Position() const {
  return _cellInfo ? CellMessageExtensions::GetPosition(_cellInfo->BaseCell()) : Vector3(0);
}

Quaternion Cell::Rotation() const {
  return _cellInfo ? CellMessageExtensions::GetRotation(_cellInfo->BaseCell()) : Quaternion();
}

// Stands in the null item when no cell item is set, so callers can read sizes, flags and build
// times without a check.
const Items::ICellBoardItem& Cell::ItemDefinition() const {
  if (item) return *item->ItemInfo();
  return *Items::NullCellBoardItem::Instance();
}

int Cell::BuildMaturity() const {
  return ItemDefinition().BuildMaturity();
}

bool Cell::IsInBuildState() const {
  return BuildMaturity() >= 1 && IsBeingBuilt();
}

Ref<IBoardPositionFinder> Cell::BoardPositionFinder() {
  // The server's choice for the item's category stands in for the template's while the constants
  // name it; the template's own stays, for when a later set of constants names none.
  if (const TypeInfo* named = BoardPositionFinderMap::GetFinderTypeForCell(*this)) {
    return BoardPositionFinderRegistry::GetFinder(*named);
  }
  // An empty name and a name of no class both end in the null finder, so callers get an object to
  // ask in either case.
  if (_positionFinderType.empty()) return BoardPositionFinderRegistry::GetNullFinder();
  return BoardPositionFinderRegistry::GetFinder(_positionFinderType);
}

void Cell::InitWithMessage(Ref<ICellMessage> cellMessage, Ref<ICellDataSource> dataSource,
                           Ref<ICellListener> listener) {
  // The record is kept before the early return, so CellId, ItemId and Position work even for a
  // cell that has no data source or item.
  _cellInfo = std::move(cellMessage);
  if (!dataSource || !item) return;
  _datasource = std::move(dataSource);
  _listener = std::move(listener);
  // Dropping the old subscriptions keeps a second call from handling each load twice. The new ones
  // are made before the item gets its id, so that no load result can come ahead of them.
  _itemSubscriptions.Clear();
  _itemSubscriptions += item->CellItemLoaded.Subscribe(Bind(this, &Cell::OnCellItemLoaded));
  _itemSubscriptions += item->CellItemLoadFailed.Subscribe(Bind(this, &Cell::OnCellItemLoadFailed));
  item->SetItemId(ItemId());
  _cellItemDefinedBehaviours.clear();
  RefreshCellLayer();
  RefreshCellItem(true);
}

void Cell::RefreshCellLayer() {
  Core::GameObjectExtensions::SetLayerRecursively(Owner(), CellItemLayer(),
                                                  GameObjectLayerChangeExcludeSet());
}

void Cell::RefreshCellItem(bool resetPosition) {
  if (item) item->SetupWithCell(*this);
  if (resetPosition) ResetPosition();
  RefreshItemBehaviours();
  // Looked up after the behaviours are attached, so that a controller among them is found.
  _meshMergeController = GetComponent<UI::MeshMergeControllerBase>();
  ConfigureEntities();
  // Arms CellDidAwake again for the next load of the art.
  _cellItemFirstLoad = true;
  CellItemRefreshed(*this);
}

// Only a cell whose record is on the shared board gets its item's behaviours; one still being
// placed gets none.
void Cell::RefreshItemBehaviours() {
  std::vector<Ref<Component>> attached;
  if (SharedBoard::Instance()->GetCellById(CellId())) {
    const std::vector<std::string> names = FilteredItemBehaviours(ItemDefinition().Behaviours());
    if (!names.empty()) {
      attached = Core::GameObjectExtensions::GetOrAddComponentsFromStringArray(Owner(), names);
    }
    // Components that are still wanted were reused above and stay. If the old list is the building
    // behaviour and A, and the new one is A and B, only the building behaviour is destroyed. An
    // empty list of names removes all the old ones.
    for (const Ref<Component>& old : _cellItemDefinedBehaviours) {
      if (old && std::ranges::find(attached, old) == attached.end()) Destroy(old);
    }
  }
  _cellItemDefinedBehaviours = std::move(attached);
}

// Entities wait until no building time is left and the record is on the shared board. An item that
// lists none doesn't get the component at all.
void Cell::ConfigureEntities() {
  if (!item || !Items::IsValid(item->ItemInfo())) return;
  if (!_cellInfo || CellMessageExtensions::BuildingTimeLeft(_cellInfo->BaseCell()) > 0) return;
  if (!SharedBoard::Instance()->GetCellById(CellId())) return;
  const auto entities = item->ItemInfo()->Entities();
  if (entities.empty()) return;
  Core::GameObjectExtensions::GetOrAddComponent<MultiEntityItem>(Owner())->InitializeWithEntities(
      entities);
}

std::vector<std::string> Cell::FilteredItemBehaviours(
    const std::vector<std::string>& prefilterBehaviours) const {
  // With no time left the names pass through untouched, even those of unknown classes. During
  // building an unknown name is dropped, because its mark can't be checked.
  if (!_cellInfo || CellMessageExtensions::BuildingTimeLeft(_cellInfo->BaseCell()) <= 0) {
    return prefilterBehaviours;
  }
  constexpr std::string_view attachWhileBuilding = ShouldAttachWhileBuildingAttribute(true).Mark();
  std::vector<std::string> names{kBuildingBehaviourName};
  for (const std::string& name : prefilterBehaviours) {
    const TypeInfo* type = TypeInfo::Find(name);
    if (type && type->HasAttribute(attachWhileBuilding)) names.push_back(name);
  }
  return names;
}

// Three sources in order: the building prefab while in the build state, the definition's own
// prefab name, then the default name made from the base item id. If item 1203 has no prefab name
// and its base id is 1200, the result is "item_1200".
std::optional<std::string> Cell::CellItemPrefabName(int itemId) const {
  if (IsInBuildState()) return DefaultBuildingStatePrefabName(itemId);
  const auto definition = CellBoardHostLocator::Get()->LoadItem(itemId);
  const std::string prefabName = definition->PrefabName();
  if (!prefabName.empty()) return prefabName;
  return DefaultItemPrefabName(CellBoardHostLocator::Get()->BaseItemId(itemId));
}

std::optional<std::string> Cell::DefaultItemPrefabName(int itemId) const {
  if (itemId < 1) return std::nullopt;
  return "item_" + std::to_string(itemId);
}

std::string Cell::DefaultBuildingStatePrefabName(int itemId) const {
  // CellItemPrefabName comes here for any cell in the build state, so a class whose items take
  // time to build must override this.
  throw InvalidOperationError(
      "Subclass of Cell should implement DefaultBuildingStatePrefabName(int itemId)");
}

void Cell::SetupStartTime() {
  if (BuildMaturity() < 1 || !_cellInfo) return;
  // Stores the present time plus the build time: at 1000 with 60 seconds to build, startTime
  // becomes 1060. The sum stops at the limit of its type instead of wrapping. Items without build
  // time keep the value they had.
  _cellInfo->BaseCell().startTime = SaturatingAdd(Core::TimeUtils::Now(), BuildMaturity());
}

bool Cell::IsBeingBuilt() const {
  return _cellInfo && CellMessageExtensions::IsBeingBuilt(_cellInfo->BaseCell());
}

bool Cell::IsFullyBuilt() const {
  return _cellInfo && CellMessageExtensions::IsReady(_cellInfo->BaseCell());
}

bool Cell::IsUnderConstruction() const {
  return _cellInfo && CellMessageExtensions::IsUnderConstruction(_cellInfo->BaseCell());
}

// Only sets the layer and raises the event. Behaviours held back during building are attached by a
// RefreshCellItem, which this doesn't call.
void Cell::FinalizeBuilding() {
  RefreshCellLayer();
  CellBuildingFinalized().Invoke(*this);
}

namespace {

bool IsLocked(const Ref<ICellMessage>& cell) {
  return cell && CellMessageExtensions::IsLocked(cell->BaseCell());
}

bool IsInPreparation(const Ref<ICellMessage>& cell) {
  return cell && CellMessageExtensions::IsInPreparation(cell->BaseCell());
}

}  // namespace

// The three permissions differ: a locked cell may still be turned but not stored or sold, while
// one being built may be sold but not turned or stored. A missing record counts as neither locked
// nor in preparation.
bool Cell::CanRotateCell() const {
  return !IsInPreparation(_cellInfo) && !IsBeingBuilt() && !IsUnderConstruction();
}

bool Cell::CanStoreCell() const {
  return !IsLocked(_cellInfo) && !IsInPreparation(_cellInfo) && !IsBeingBuilt() &&
         !IsUnderConstruction() && ItemDefinition().IsStorable();
}

bool Cell::CanSellCell() const {
  return !IsLocked(_cellInfo) && !ItemDefinition().IsNonSellable();
}

bool Cell::CanSellCellFromStorage() const {
  return CanSellCell();
}

// The cell is destroyed only if the listener accepts; after a refusal it stays as it was and can
// be tried again. Both ways of selling follow the same rule.
bool Cell::StoreCell() {
  if (!_listener) return false;
  const bool stored = _listener->StoreCell(*this);
  if (stored) DestroyCell();
  return stored;
}

bool Cell::SellCell() {
  if (!_listener) return false;
  const bool sold = _listener->SellCell(*this);
  if (sold) DestroyCell();
  return sold;
}

bool Cell::SellCellFromStorage() {
  if (!_listener) return false;
  const bool sold = _listener->SellCellFromStorage(*this);
  if (sold) DestroyCell();
  return sold;
}

// Unlike storing or selling, removal can't be refused: the cell goes even without a listener.
void Cell::RemoveCell() {
  if (_listener) _listener->RemoveCell(*this);
  DestroyCell();
}

// One on the board was added already: adding it again, as a second press of the confirm in the
// same frame would, would pay for it twice and put its record on the board twice.
bool Cell::AddCell() {
  if (IsAlreadyPurchasedCell()) return false;
  // Set before the listener is called, so that the record it receives already carries the time.
  SetupStartTime();
  return _listener && _listener->AddCell(*this);
}

bool Cell::IsAlreadyPurchasedCell() const {
  return _datasource && _datasource->IsAlreadyPurchasedCell(*this);
}

// Once on its way out, as after a second press of a door in the frame that took it off the board,
// it has said so and let the board go: it says nothing more.
void Cell::DestroyCell() {
  if (_leaving) return;
  _leaving = true;
  // Raised while the data source and listener are still held, so handlers can ask the cell about
  // its neighbours and place. The flag is already set, so a handler that calls DestroyCell again
  // does nothing.
  CellWillBeDestroyed(*this);
  _datasource = nullptr;
  _listener = nullptr;
  Destroy(Owner());
}

bool Cell::CanUpgrade(const ICellBoardItemUpgradeDataSource* dataSource) const {
  return dataSource && dataSource->CanUpgrade(*this);
}

bool Cell::Upgrade(const ICellBoardItemUpgradeDataSource* dataSource,
                   ICellBoardItemUpgradeDelegate* upgradeDelegate) {
  // CanUpgrade is false for a null data source, which makes the uses of it below valid.
  if (!CanUpgrade(dataSource) || !_cellInfo) return false;
  if (upgradeDelegate) upgradeDelegate->CellItemWillUpgrade(*this);
  const int newItemId = dataSource->UpgradedItemId(*this);
  _cellInfo->BaseCell().itemId = newItemId;
  // The item takes the new id before SetupStartTime, which reads the build time through the item's
  // definition. The delegate's first call comes earlier still, while the record has the old id.
  if (item) item->SetItemId(newItemId);
  SetupStartTime();
  RefreshCellItem(true);
  if (upgradeDelegate) upgradeDelegate->CellItemUpgraded(*this);
  CellBoardHostLocator::Get()->ItemUpgraded(newItemId);
  return true;
}

void Cell::OnCellItemLoaded() {
  if (_cellItemFirstLoad) {
    // Cleared before the event, so a later load without a refresh raises only CellItemLoaded.
    _cellItemFirstLoad = false;
    CellDidAwake(*this);
  }
  CellItemLoaded(*this);
}

void Cell::OnCellItemLoadFailed() {
  CellItemLoadFailed(*this);
}

Core::IntVector2 Cell::GridPosition() const {
  const Vector3 position = Owner().Position();
  return {RoundToInt(position.x), RoundToInt(position.z)};
}

Core::IntVector2 Cell::Size() const {
  if (!_cellInfo) return Core::IntVector2::One();
  const Core::IntVector2 size = ItemDefinition().Size();
  // A 3 by 1 item covers 1 by 3 at yaw 90 or 270, and 3 by 1 again at 180.
  return Yaw(Owner()) % 180 != 0 ? Core::IntVector2{size.y, size.x} : size;
}

int Cell::GridRotation() const {
  return Yaw(Owner());
}

bool Cell::IsAdjacentToCell(const Cell& cell) const {
  return IGridObjectExtensions::IsAdjacentToGridObject(*this, &cell);
}

// The object stands at the centre of its first slot, hence the half unit. A 2 by 1 cell at x 4, z
// 7 spans x 3.5 to 5.5 and z 6.5 to 7.5; with a distance of 1 it starts at 2.5 and 5.5 and
// measures 4 by 3.
Rect Cell::GetBoundingRect(int distanceToCell) const {
  const Vector3 position = Owner().Position();
  const Core::IntVector2 size = Size();
  const auto d = static_cast<float>(distanceToCell);
  return {position.x - 0.5f - d, position.z - 0.5f - d, static_cast<float>(size.x) + 2 * d,
          static_cast<float>(size.y) + 2 * d};
}

bool Cell::ContainsPoint(Vector3 point) const {
  return GetBoundingRect(0).Contains(Vector2(point.x, point.z));
}

bool Cell::PositionEquals(Vector3 position) const {
  return Core::Vector3Extensions::EqualsVector3(Owner().Position(), position, 0.01f);
}

bool Cell::IsFacingCell(const Cell& cell) const {
  // The heading comes from the record but both places from the scene, so a turn that isn't in the
  // record yet has no effect here.
  const Vector3 facing = Rotation() * kForward;
  const Vector3 toOther = cell.Owner().Position() - Owner().Position();
  const float length = glm::length(toOther);
  // Two cells at the same point have no direction between them; answering here also avoids a
  // division by zero.
  if (length <= 0) return true;
  // Rounding can push the product slightly past 1, for which acos gives NaN.
  const float cosine = std::clamp(glm::dot(Normalized(facing), toOther / length), -1.0f, 1.0f);
  const float angle = std::fmod(glm::degrees(std::acos(cosine)), 360.0f);
  return angle <= kLookAngleThreshold;
}

int Cell::PivotRotation() const {
  // Brings any yaw into 0 to 359: -90 becomes 270 and 360 becomes 0.
  return ((Yaw(Owner()) % 360) + 360) % 360;
}

// Uses the unturned size and changes signs by quarter, so that after the object's own rotation the
// centre still lies towards positive x and z. A 3 by 2 item at yaw 90 gets (-1, 0, 0.5), which
// turns into (0.5, 0, 1) in the scene: the centre of its 2 by 3 footprint.
Vector3 Cell::PivotLocalPosition() const {
  const Core::IntVector2 size = ItemDefinition().Size();
  const float sx = static_cast<float>(size.x - 1) * 0.5f;
  const float sz = static_cast<float>(size.y - 1) * 0.5f;
  const int r = PivotRotation();
  if (r < 90) return {sx, 0, sz};
  if (r < 180) return {-sx, 0, sz};
  if (r < 270) return {-sx, 0, -sz};
  return {sx, 0, -sz};
}

// Size is already turned here, so no signs change: a 2 by 1 cell at (4, 0, 7) has its centre at
// (4.5, 0, 7).
Vector3 Cell::PivotWorldPosition() const {
  const Core::IntVector2 size = Size();
  return Owner().Position() +
         (Vector3(static_cast<float>(size.x), 0, static_cast<float>(size.y)) - Vector3(1, 0, 1)) *
             0.5f;
}

// Must follow each change of yaw, since the pivot's local offset depends on it. The collider comes
// second because it is centred on the pivot.
void Cell::UpdatePivot() {
  if (pivot) {
    pivot->SetLocalPosition(PivotLocalPosition());
    pivot->SetLocalRotation(Quaternion());
  }
  SetupCollider();
}

void Cell::SetupCollider() {
  const auto collider = GetComponent<BoxCollider>();
  if (!collider) return;
  // The unturned size is right here, as the collider turns with its object.
  const Core::IntVector2 size = ItemDefinition().Size();
  collider->SetSize(
      {static_cast<float>(size.x), GetItemColliderHeight(), static_cast<float>(size.y)});
  collider->SetCenter(pivot ? pivot->LocalPosition() : PivotLocalPosition());
}

float Cell::GetItemColliderHeight() const {
  return item ? item->colliderHeight : 0;
}

void Cell::SetItemColliderHeight(float newHeight) {
  if (item) item->colliderHeight = std::max(0.0f, newHeight);
  UpdatePivot();
}

// Lasts until the next UpdatePivot, where SetupCollider sizes the box from the item again.
void Cell::SetItemBoundingVolume(const BoxCollider& collider) {
  const auto own = GetComponent<BoxCollider>();
  if (!own) return;
  own->SetSize(collider.Size());
  own->SetCenter(collider.Center() + PivotLocalPosition());
}

SceneObject& Cell::Anchor() const {
  if (item && item->LoadedItem()) {
    if (const Ref<SceneObject> held =
            UI::TransformHolder::GetTransformReference(*item->LoadedItem())) {
      return *held;
    }
  }
  return Owner();
}

// CommitPosition takes its target from the scene object, so the object is moved first; an invalid
// place is undone there.
bool Cell::UpdatePosition(Vector3 position, Quaternion rotation) {
  Owner().SetPosition(position);
  Owner().SetRotation(rotation);
  return CommitPosition();
}

// True only if the cell really moved. An invalid place and an unchanged one both put the object
// back on its record and give false.
bool Cell::CommitPosition() {
  if (Owner().IsDoomed() || !_datasource) return false;
  if (_datasource->IsCellPlacementValid(*this)) {
    const Vector3 p = _datasource->GetCellPositionInModelSpace(*this);
    const UI::TransformData from(Position(), Rotation());
    const UI::TransformData to(p, Owner().Rotation());
    if (!from.Equals(to)) {
      // The listener hears of each stage before the event's subscribers do, and the object takes
      // its final place between the two stages. The start is read from the record, because the
      // scene object has already been moved.
      if (_listener) _listener->CellWillMoveToPosition(*this, from, to);
      CellTransformWillChange(*this, from, to);
      Owner().SetLocalPosition(p);
      UpdatePivot();
      if (_listener) _listener->CellDidMoveToPosition(*this, from, to);
      CellTransformDidChange(*this, from, to);
      return true;
    }
  }
  ResetPosition();
  return false;
}

void Cell::ResetPosition() {
  Owner().SetLocalPosition(Position());
  Owner().SetLocalRotation(Rotation());
  UpdatePivot();
}

// Only the cell's own turner, which the item edit mode ends as it is left.
void Cell::RotateEditableItem() {
  if (const auto rotatable = GetComponent<RotatableCell>()) rotatable->RotateObject(90);
}

bool Cell::IsItemPlacementValid() {
  return _datasource && _datasource->IsCellPlacementValid(*this);
}

// A cell already on its way out, as `DestroyCell` has it, has told the board and the effects: a
// second removal in that frame would tell them again of what is gone.
void Cell::RemoveItem() {
  if (_leaving || Owner().IsDoomed()) return;
  // Set before the broadcast, so that whoever answers it finds IsItemRemoved true. The broadcast
  // itself must come before RemoveCell, which destroys the object.
  _itemRemoved = true;
  // The effects on the art answer it.
  Owner().BroadcastMessage("CellRemoved");
  RemoveCell();
}

void Cell::OnDragUpdated() {
  if (!_datasource || !_datasource->ShouldCellsClampOnModel()) return;
  if (_datasource->IsCellInsideModelBoundaries(*this)) return;
  const Vector3 p = _datasource->GetCellPositionInModelSpace(*this);
  // Only x and z are pulled back inside the model; the height that the drag gave the object is
  // kept.
  Owner().SetPosition({p.x, Owner().Position().y, p.z});
}

void Cell::OnObjectRotated() {
  UpdatePivot();
}

void Cell::OnDestroy() {
  // Ends the item's load callbacks, so that art finishing later doesn't call into a destroyed
  // cell.
  _itemSubscriptions.Clear();
  CellColliderRemoved().Invoke();
}

void RotatableCell::OnWake() {
  GameModes::EditableItemEditMode::AddListener(*this);
}

void RotatableCell::OnDestroy() {
  GameModes::EditableItemEditMode::RemoveListener(*this);
  // Completes a turn still under way, as leaving the mode would, now that the mode can no longer
  // tell it to.
  SnapToTarget();
}

REGISTER_TYPE(RotatableCell);

// Reads the record, whereas Cell::GridPosition reads the scene object. For a cell recorded at x 2,
// z 3 and dragged to x 5, this still gives (2, 3).
Core::IntVector2 CellModelGridObject::GridPosition() const {
  const Vector3 position = _cell->Position();
  return {RoundToInt(position.x), RoundToInt(position.z)};
}

Core::IntVector2 CellModelGridObject::Size() const {
  return _cell->Size();
}

int CellModelGridObject::GridRotation() const {
  return _cell->GridRotation();
}

}  // namespace Tarnix::CellBoard

namespace Tarnix::CellBoard {

// There is no data source before InitWithMessage or after DestroyCell; placement then counts as
// invalid.
bool Cell::IsCellPlacementValid() const {
  return _datasource && _datasource->IsCellPlacementValid(*this);
}

std::vector<Ref<Cell>> Cell::GetAdjacentCells() const {
  return _datasource ? _datasource->GetCellsAdjacentToCell(*this) : std::vector<Ref<Cell>>();
}

std::vector<Vector3> Cell::GetFreeAdjacentPositions() const {
  return _datasource ? _datasource->GetFreePositionsAdjacentToCell(*this, 0)
                     : std::vector<Vector3>();
}

std::vector<Vector3> Cell::GetPositionsOccupied() const {
  return _datasource ? _datasource->GetPositionsOccupiedByCell(*this) : std::vector<Vector3>();
}

std::vector<Vector3> Cell::GetPositionsOccupiedByModel() const {
  return _datasource ? _datasource->GetPositionsOccupiedByCellModel(*this) : std::vector<Vector3>();
}

std::optional<Vector3> Cell::GetNearestFreePosition() const {
  return _datasource ? _datasource->GetNearestFreePositionFromCell(*this) : std::nullopt;
}

float Cell::GetDistanceToCenter() const {
  // Without a data source the distance is 0, the same as for a cell right at the centre.
  return _datasource ? _datasource->GetCellDistanceToCenter(*this) : 0;
}

}  // namespace Tarnix::CellBoard
