/*
 * Keeps wall decorations on one of two grids, chosen by their yaw, and carries out the player's
 * edits to them. A drag first turns the block to the wall under it; that yaw then picks the grid,
 * the footprint and the wall that a commit or an add looks up. A move, store, sale or add changes
 * the local state and queues a change event whose coordinates come from the wall tile, not from
 * the block. Drag, turn and edit messages are also raised again as static events, which the
 * highlighter uses to light slots on the matching grid.
 */
#include "dormant/board/walls/wall_decorations.h"

#include <cmath>

#include "base/format.h"
#include "base/log.h"
#include "base/numbers.h"
#include "base/static.h"
#include "client/i_change_event_controller.h"
#include "core/scene/game_object_extensions.h"
#include "dormant/board/grid/grid_highlight.h"
#include "dormant/board/host/cell_board_host.h"
#include "dormant/board/model/move_events.h"
#include "dormant/board/space/cell_board_extensions.h"
#include "dormant/board/storage/board_storage_manager.h"
#include "dormant/board/walls/board_walls.h"
#include "engine/authoring/fields.h"
#include "engine/authoring/type_info.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "input/touch/tappable_object.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"
#include "protocol/messages/dormant/board/decoration_events.gen.h"
#include "ui/visuals/merging/mesh_merge.h"

namespace Tarnix::CellBoard {

namespace {

// Places on the walls come from the server's positions: one past an int's range stays at its end.
int Rounded(float value) {
  return RoundToInt(value);
}

int RoundedYaw(Quaternion rotation) {
  return Rounded(YawOf(rotation)) % 360;
}

}  // namespace

// Negative x and z are clamped before the conversion, so a tile at x -0.4, z 5 is converted as 0,
// 5. With roundFirst the two are also made whole before the conversion, not just after it;
// StoreEditableItem asks for this, while moving, selling and adding convert the unrounded
// position.
Core::IntVector2 WallServerPlace(const WallBlock& wall, bool roundFirst) {
  Vector3 at = wall.Owner().Position();
  at.x = std::max(at.x, 0.0f);
  at.z = std::max(at.z, 0.0f);
  if (roundFirst) {
    at.x = static_cast<float>(Rounded(at.x));
    at.z = static_cast<float>(Rounded(at.z));
  }
  const Vector3 server = CellBoardExtensions::ClientToServerVector(at);
  return {Rounded(server.x), Rounded(server.z)};
}

// The grids.

void WallDecoGrid::Describe(Fields<WallDecoGrid>&) {}
REGISTER_TYPE(WallDecoGrid);

void WallDecoGrid::OnWake() {
  _xGrid->SetParent(&Owner());
  _zGrid->SetParent(&Owner());
}

// A yaw of 90, 180 or 270 gives X alike. GetGrid and the highlighter both ask here, so placement
// and lighting agree on the wall.
WallOrientation WallDecoGrid::GetWallOrientation(const IGridObject& gridObject) {
  return gridObject.GridRotation() == 0 ? WallOrientation::Z : WallOrientation::X;
}

// Only the extent of the rectangle is used, as both grids start at 0, 0. A board of 12 by 8 gets
// an X grid of 1 by 8 and a Z grid of 12 by 1.
void WallDecoGrid::SetupWithBoundingRect(Core::IntRect boundingRect) {
  IGridExtensions::SetupWithBoundingRect(*_xGrid, Core::IntRect(0, 0, 1, boundingRect.height()));
  IGridExtensions::SetupWithBoundingRect(*_zGrid, Core::IntRect(0, 0, boundingRect.width(), 1));
}

Grid& WallDecoGrid::GetGrid(const IGridObject& gridObject) {
  return GetWallOrientation(gridObject) == WallOrientation::X ? *_xGrid : *_zGrid;
}

// The grid is chosen by the rotation the object has now, so it must be turned to its wall before
// it is placed.
void WallDecoGrid::ObjectPlacedOnGrid(const Ref<IGridObject>& gridObject) {
  if (gridObject) GetGrid(*gridObject).ObjectPlacedOnGrid(gridObject);
}

void WallDecoGrid::ObjectRemovedFromGrid(const Ref<IGridObject>& gridObject) {
  if (!gridObject) return;
  _xGrid->ObjectRemovedFromGrid(gridObject);
  _zGrid->ObjectRemovedFromGrid(gridObject);
}

// Only the grid for the present rotation is checked; what hangs on the other wall does not count.
bool WallDecoGrid::IsObjectPlacementValid(const IGridObject& gridObject) {
  return IGridExtensions::IsObjectPlacementValid(GetGrid(gridObject), gridObject);
}

// A decoration.

void WallDecoBlock::Describe(Fields<WallDecoBlock>& fields) {
  fields.Method("OnDragUpdated", &WallDecoBlock::OnDragUpdated);
}
REGISTER_TYPE(WallDecoBlock);

void WallDecoBlock::OnWake() {
  // A tappable already on the object is reused, and its listener is replaced in either case.
  Ref<Core::TappableObject> tappable = GetComponent<Core::TappableObject>();
  if (!tappable) tappable = Owner().AddComponent<Core::TappableObject>();
  tappable->listener = &Owner();
  _meshMergeController = GetComponent<UI::MeshMergeControllerBase>();
}

void WallDecoBlock::InitWithData(int inItemId, Ref<Tarnix::WallDecorationMessage> wallDecoMessage,
                                 Ref<IWallDecoDataSource> dataSource) {
  _itemId = inItemId;
  // Both sizes are zeroed before the item is loaded, so an id without a valid item leaves a block
  // with an empty footprint. The early return also skips the data source, and a fresh block
  // without one fails IsItemPlacementValid.
  _size = _invertedSize = {0, 0};
  const Ref<Items::ICellBoardItem> item = CellBoardHostLocator::Get()->LoadItem(inItemId);
  if (!Items::IsValid(item)) return;
  _wallDecorationMessage = std::move(wallDecoMessage);
  _dataSource = std::move(dataSource);
  // An item of 1 by 3 gives {1, 3} here and {3, 1} inverted; Size picks between them by yaw.
  _size = item->Size();
  _invertedSize = {_size.y, _size.x};
  Owner().SetName(Format("Decoration {0}", inItemId));
  if (const auto box = GetComponent<BoxCollider>()) {
    // Just the box's x follows the item, taking the item's y, its width along the wall. The box
    // keeps its other two measures.
    const Vector3 old = box->Size();
    box->SetSize({static_cast<float>(item->Size().y), old.y, old.z});
  }
  AttachBehaviours(*item);
}

// The names are the server's: one that names no component of this client is passed over.
void WallDecoBlock::AttachBehaviours(const Items::ICellBoardItem& item) {
  Core::ComponentExtensions::GetOrAddComponentsFromStringArray(Owner(), item.Behaviours());
}

Core::IntVector2 WallDecoBlock::GridPosition() const {
  const Vector3 p = Owner().Position();
  const Core::IntVector2 s = Size();
  return {std::max(0, FloorToInt(p.x - (s.y - 1) * 0.5f)),
          std::max(0, FloorToInt(p.z - (s.x - 1) * 0.5f))};
}

// A yaw of 90 on either the block or its parent counts as turned. For an item of 1 by 3 that gives
// {1, 3}, which runs along z like the X grid; otherwise the result is {3, 1}, along x like the Z
// grid.
Core::IntVector2 WallDecoBlock::Size() const {
  const bool turned = RoundedYaw(Owner().Rotation()) == 90 ||
                      (Owner().Parent() && RoundedYaw(Owner().Parent()->Rotation()) == 90);
  return turned ? _size : _invertedSize;
}

// The same sum as RoundedYaw. The two must stay alike, or Size and the choice of grid could
// disagree on whether the block is turned.
int WallDecoBlock::GridRotation() const {
  return Rounded(YawOf(Owner().Rotation())) % 360;
}

bool WallDecoBlock::CanStoreEditableItem() const {
  return CellBoardHostLocator::Get()->LoadItem(_itemId)->IsStorable();
}

bool WallDecoBlock::CanSellEditableItem() const {
  return !CellBoardHostLocator::Get()->LoadItem(_itemId)->IsNonSellable();
}

// A true result also proves that _dataSource is set, which CommitPosition and AddItem rely on when
// they use it unchecked.
bool WallDecoBlock::IsItemPlacementValid() {
  return _dataSource && _dataSource->IsWallDecoPlacementValid(*this);
}

// A stored copy is enough by itself; without one the item must be purchasable.
bool WallDecoBlock::CanAddItem() {
  const Ref<Items::ICellBoardItem> item = CellBoardHostLocator::Get()->LoadItem(_itemId);
  if (!Items::IsValid(item) || !IsItemPlacementValid()) return false;
  return BoardStorageManager::Instance()->HasItem(_itemId) || item->CanPurchase();
}

// With no wall under it the block keeps its last rotation. A turn changes GridRotation, and so the
// grid that the next placement check uses.
void WallDecoBlock::OnDragUpdated() {
  if (!_dataSource) return;
  if (const Ref<WallBlock> wall =
          _dataSource->GetProjectedWallWithCoordinates(Owner().Position(), Owner().Rotation())) {
    Owner().SetRotation(wall->Owner().Rotation());
  }
}

// A hung block in a valid spot moves to a different wall, or is hung again on its own if the drag
// took it from that parent. In an invalid spot it goes back to its wall. A block that hangs on no
// wall is destroyed even in a valid spot, as hanging a new one is AddItem's work. The result is
// true in all these cases, so it does not tell whether the block moved.
bool WallDecoBlock::CommitPosition() {
  // Nor has it a place left to commit.
  if (Owner().IsDoomed()) return false;
  const Ref<WallDecoBlock> self = this;
  const bool valid = IsItemPlacementValid();
  if (valid && _wall) {
    // If no wall is found here, the block is treated as still belonging to its present wall, and
    // no event is queued.
    const Ref<WallBlock> newWall =
        _dataSource->GetWallWithCoordinates(GridPosition(), Owner().Rotation());
    if (newWall && newWall != _wall) {
      MoveItem(newWall);
    } else if (Owner().Parent() != &_wall->Owner()) {
      _wall->AddDecoration(self);
    }
  } else if (_wall) {
    ResetPosition();
  } else {
    Destroy(Owner());
  }
  return true;
}

// No event is queued, because the move was never reported.
void WallDecoBlock::ResetPosition() {
  if (_wall) _wall->AddDecoration(this);
}

// Both walls must be set, which CommitPosition checks. The old place and orientation are read from
// _wall, so the event is set up before the block is hung on the new wall.
void WallDecoBlock::MoveItem(const Ref<WallBlock>& newWall) {
  const Core::IntVector2 from = WallServerPlace(*_wall);
  const Core::IntVector2 to = WallServerPlace(*newWall);
  const auto event = New<MoveWallDecoChangeEventMessage>();
  Core::MoveWallDecoChangeEventMessageExtensions::Setup(
      *event, from, to, _itemId, _wall->Orientation(), newWall->Orientation());
  Core::QueueEvent(event);
  newWall->AddDecoration(this);
}

// One on its way out was stored, sold or torn down already: doing it again would store a second
// copy, or pay twice, for one that the server hears of once. One that hangs on no wall was never
// added: it is not the player's to store or sell.
bool WallDecoBlock::StoreEditableItem() {
  if (Owner().IsDoomed() || !_wall || !CanStoreEditableItem()) return false;
  // Storage comes first because it can refuse: the decoration then stays on its wall and no event
  // is queued.
  if (!BoardStorageManager::Instance()->StoreBoardItem(_itemId, 1, true, true)) return false;
  const Core::IntVector2 at = WallServerPlace(*_wall, true);
  Core::QueueEvent(New<StoreWallDecoChangeEventMessage>(at.x, at.y, _itemId, _wall->Orientation()));
  // Removal comes last, since the event needs the place and orientation of _wall.
  _wall->RemoveDecoration(true);
  return true;
}

bool WallDecoBlock::SellEditableItem() {
  if (Owner().IsDoomed() || !_wall) return false;
  const Ref<Items::ICellBoardItem> item = CellBoardHostLocator::Get()->LoadItem(_itemId);
  if (item->IsNonSellable()) return false;
  // Every refusal lies above this line; from here the sale runs to its end.
  const Core::IntVector2 at = WallServerPlace(*_wall);
  Core::QueueEvent(New<SellWallDecoChangeEventMessage>(at.x, at.y, _itemId, _wall->Orientation()));
  CellBoardHostLocator::Get()->AddCash(item->SellingPrice());
  _wall->RemoveDecoration(true);
  return true;
}

// One that hangs already was added, or came with the walls: adding it again, as a second press of
// the confirm in the same frame would, would pay for it twice.
bool WallDecoBlock::AddItem() {
  if (Owner().IsDoomed() || _wall || !CanAddItem()) return false;
  const Ref<WallBlock> wall =
      _dataSource->GetWallWithCoordinates(GridPosition(), Owner().Rotation());
  if (!wall) return false;
  wall->AddDecoration(this);
  const Core::IntVector2 at = WallServerPlace(*wall);
  const Ref<ICellBoardHost> host = CellBoardHostLocator::Get();
  const Ref<BoardStorageManager> storage = BoardStorageManager::Instance();
  Ref<IChangeEvent> event;
  // A stored copy is used up before a new one is bought. The same test picks the event, so one add
  // reports either an unstore or a purchase, never both.
  if (storage->HasItem(_itemId)) {
    event = New<UnstoreWallDecoChangeEventMessage>(at.x, at.y, _itemId, wall->Orientation());
    storage->UnstoreItem(_itemId);
  } else {
    event = New<AddWallDecoChangeEventMessage>(at.x, at.y, _itemId, wall->Orientation());
    host->LoadItem(_itemId)->Purchase();
    // This branch began with no copy in storage, so one found now came with the purchase.
    // ItemGained is called just when there is still none.
    if (!storage->HasItem(_itemId)) host->ItemGained(_itemId, 1);
  }
  host->ItemPlaced(_itemId);
  Core::QueueEvent(event);
  return true;
}

// Unlike storing and selling, this queues no event. The flag is set first, so IsItemRemoved
// already answers true while the wall lets go of the block.
void WallDecoBlock::RemoveItem() {
  _itemRemoved = true;
  if (_wall) _wall->RemoveDecoration(false);
  Destroy(Owner());
}

void WallDecoBlock::DestroyBlock() {
  Destroy(Owner());
}

// The events.

void WallDecoEventManager::Describe(Fields<WallDecoEventManager>& fields) {
  fields.Method("OnDragStarted", &WallDecoEventManager::OnDragStarted);
  fields.Method("OnDragUpdated", &WallDecoEventManager::OnDragUpdated);
  fields.Method("OnDragEnded", &WallDecoEventManager::OnDragEnded);
  fields.Method("OnObjectRotated", &WallDecoEventManager::OnObjectRotated);
  fields.Method("DidEnterCellEditMode", &WallDecoEventManager::DidEnterCellEditMode);
  fields.Method("WillLeaveCellEditMode", &WallDecoEventManager::WillLeaveCellEditMode);
  fields.Method("DidLeaveCellEditMode", &WallDecoEventManager::DidLeaveCellEditMode);
}
REGISTER_TYPE(WallDecoEventManager);

Multicast<WallDecoEventManager::WallDecoDragCallback>&
WallDecoEventManager::OnWallDecoDragStarted() {
  return *_onWallDecoDragStarted;
}
Multicast<WallDecoEventManager::WallDecoDragCallback>&
WallDecoEventManager::OnWallDecoDragUpdated() {
  return *_onWallDecoDragUpdated;
}
Multicast<WallDecoEventManager::WallDecoDragCallback>& WallDecoEventManager::OnWallDecoDragEnded() {
  return *_onWallDecoDragEnded;
}
Multicast<WallDecoEventManager::WallDecoRotateCallback>& WallDecoEventManager::OnWallDecoRotated() {
  return *_onWallDecoRotated;
}
Multicast<WallDecoEventManager::WallDecoEditCallback>&
WallDecoEventManager::OnDidEnterWallDecoEditMode() {
  return *_onDidEnterWallDecoEditMode;
}
Multicast<WallDecoEventManager::WallDecoEditCallback>&
WallDecoEventManager::OnWillLeaveWallDecoEditMode() {
  return *_onWillLeaveWallDecoEditMode;
}
Multicast<WallDecoEventManager::WallDecoEditCallback>&
WallDecoEventManager::OnDidLeaveWallDecoEditMode() {
  return *_onDidLeaveWallDecoEditMode;
}

// Looked up on first use and then kept. A failed lookup is tried again next time, and the result
// may be null, so handlers must test it.
Ref<IEditableGridItem> WallDecoEventManager::EditableGridItem() {
  if (!_editableGridItem) _editableGridItem = GetComponent<IEditableGridItem>();
  return _editableGridItem;
}

void WallDecoEventManager::OnDragStarted() {
  OnWallDecoDragStarted()(EditableGridItem(), Owner().Position());
}
void WallDecoEventManager::OnDragUpdated() {
  OnWallDecoDragUpdated()(EditableGridItem(), Owner().Position());
}
void WallDecoEventManager::OnDragEnded() {
  OnWallDecoDragEnded()(EditableGridItem(), Owner().Position());
}
// The rotation passed is the local one, relative to the block's parent.
void WallDecoEventManager::OnObjectRotated() {
  OnWallDecoRotated()(EditableGridItem(), Owner().LocalRotation());
}
void WallDecoEventManager::DidEnterCellEditMode() {
  OnDidEnterWallDecoEditMode()(EditableGridItem());
}
void WallDecoEventManager::WillLeaveCellEditMode() {
  OnWillLeaveWallDecoEditMode()(EditableGridItem());
}
void WallDecoEventManager::DidLeaveCellEditMode() {
  OnDidLeaveWallDecoEditMode()(EditableGridItem());
}

}  // namespace Tarnix::CellBoard

namespace Tarnix::CellBoard {

void HighlightGridOnWallDecoDrag::Describe(Fields<HighlightGridOnWallDecoDrag>&) {}
REGISTER_TYPE(HighlightGridOnWallDecoDrag);

// Without a grid this stops before subscribing, so both highlights stay null and no event reaches
// the handlers.
void HighlightGridOnWallDecoDrag::OnWake() {
  const Ref<WallDecoGrid> grid = GetComponent<WallDecoGrid>();
  if (!grid) {
    Log::Error("HighlightGridOnWallDecoDrag needs a WallDecoGrid on its object.");
    return;
  }
  _gridHighlightX = New<GridHighlight>(Ref<IGrid>(&grid->XGrid()));
  _gridHighlightZ = New<GridHighlight>(Ref<IGrid>(&grid->ZGrid()));
  using Self = HighlightGridOnWallDecoDrag;
  // The start and end of a drag are not listened to, so the slots stay lit between drags until the
  // edit mode has been left.
  _events +=
      WallDecoEventManager::OnWallDecoDragUpdated().Subscribe(Bind(this, &Self::HandleDragUpdated));
  _events +=
      WallDecoEventManager::OnWallDecoRotated().Subscribe(Bind(this, &Self::HandleRotationUpdated));
  _events += WallDecoEventManager::OnDidEnterWallDecoEditMode().Subscribe(
      Bind(this, &Self::HandleOnDidEnterEditMode));
  _events += WallDecoEventManager::OnDidLeaveWallDecoEditMode().Subscribe(
      Bind(this, &Self::HandleOnDidLeaveEditMode));
}

void HighlightGridOnWallDecoDrag::OnDestroy() {
  // The events are static and outlive this component, so its handlers must be taken off them when
  // it goes.
  _events.Clear();
}

void HighlightGridOnWallDecoDrag::HighlightGridSlot(const IGridObject& gridObject) {
  // Callers outside can reach this method even when OnWake found no grid.
  if (!_gridHighlightX || !_gridHighlightZ) return;
  if (WallDecoGrid::GetWallOrientation(gridObject) == WallOrientation::X) {
    _gridHighlightX->HighlightGridSlot(gridObject);
    // The block may have just turned away from the other wall, whose slots would otherwise stay
    // lit.
    _gridHighlightZ->ClearAllHighlights();
  } else {
    _gridHighlightZ->HighlightGridSlot(gridObject);
    _gridHighlightX->ClearAllHighlights();
  }
}

// The position is not used: the slots are worked out from the item itself.
void HighlightGridOnWallDecoDrag::HandleDragUpdated(const Ref<IEditableGridItem>& item, Vector3) {
  if (item) HighlightGridSlot(*item);
}
void HighlightGridOnWallDecoDrag::HandleRotationUpdated(const Ref<IEditableGridItem>& item,
                                                        Quaternion) {
  if (item) HighlightGridSlot(*item);
}
void HighlightGridOnWallDecoDrag::HandleOnDidEnterEditMode(const Ref<IEditableGridItem>& item) {
  if (item) HighlightGridSlot(*item);
}
void HighlightGridOnWallDecoDrag::HandleOnDidLeaveEditMode(const Ref<IEditableGridItem>&) {
  if (_gridHighlightX) _gridHighlightX->ClearAllHighlights();
  if (_gridHighlightZ) _gridHighlightZ->ClearAllHighlights();
}

}  // namespace Tarnix::CellBoard
