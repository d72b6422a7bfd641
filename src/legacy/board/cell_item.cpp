/*
 * Loads the art of a cell's item under the item's own object and replaces the old art when the new
 * arrives. `SetupWithCell` needs valid item info; it takes layer, name and template from the cell
 * and asks for the load, which ends in `HandleLoaded` or `HandleLoadFailed`.
 * `_requestedItemNameToLoad` is set while a load is under way, and `_loadFailed` makes the next
 * result be thrown away. A separate component passes on a renderer's visibility changes while it
 * is enabled.
 */
#include "legacy/board/cell_item.h"

#include <utility>

#include "assets/templates/prefab_load_request.h"
#include "assets/templates/prefab_loader.h"
#include "core/scene/game_object_extensions.h"
#include "core/time/time_utils.h"
#include "engine/graphics/renderer.h"
#include "engine/scene/layers.h"
#include "legacy/board/board_storage_manager.h"
#include "legacy/board/cell_board_host.h"
#include "legacy/board/cells/cell.h"
#include "protocol/messages/board/cell_board.gen.h"

namespace Tarnix::CellBoard {

void CellItem::Describe(Fields<CellItem>& fields) {
  fields.Optional("cameraCullingHeight", &CellItem::cameraCullingHeight);
  fields.Optional("cullingBoundMultiplier", &CellItem::cullingBoundMultiplier);
  fields.Optional("colliderHeight", &CellItem::colliderHeight);
}

REGISTER_TYPE(CellItem);
REGISTER_TYPE(MultiEntityItem);
REGISTER_TYPE(CellItemVisibilityChecker);

void CellItem::SetItemId(int itemId) {
  _itemInfo = CellBoardHostLocator::Get()->LoadItem(itemId);
}

std::string CellItem::Name() const {
  return CellBoardHostLocator::Get()->ItemName(ItemId());
}

int CellItem::StorageType() const {
  return BoardStorageTypeMap::Instance()->StorageTypeForItem(*_itemInfo);
}

int64_t CellItem::RemainingTime() const {
  // Needs item info, and turns negative once the end has passed: an end of 1000 at time 1200 gives
  // -200.
  return _itemInfo->LimitedEndTime() - Core::TimeUtils::Now();
}

Vector3 CellItem::ArtOffset() const {
  if (!_parentCell || !_parentCell->CellInfo()) return Vector3(0);
  return {0, _parentCell->CellInfo()->BaseCell().artOffsetY, 0};
}

void CellItem::SetupWithCell(Cell& cell) {
  if (!Items::IsValid(_itemInfo)) {
    // Nothing else is touched on this path: the earlier cell and art stay.
    SetEnabled(false);
    CellItemLoadFailed();
    return;
  }
  _cellLayer = Layers::FromName(cell.CellItemLayer());
  Owner().SetName(cell.Owner().Name());
  // The game's item instantiator sits above the board; the cell item loads its template the same
  // way, under its own object.
  _itemPrefabName = cell.CellItemPrefabName(ItemId());
  // Set before the load is asked for, since `HandleLoaded` reads the cell through `ArtOffset`.
  _parentCell = &cell;
  LoadItemIfNecessary();
}

void CellItem::LoadItemIfNecessary() {
  if (!_requestedItemNameToLoad || _requestedItemNameToLoad != _itemPrefabName) {
    if (_request) _request->Cancel();
    // Noted before the request is made: a callback that ran at once would clear it, and noting it
    // afterwards would mark a finished load as pending.
    _requestedItemNameToLoad = _itemPrefabName;
    _loadFailed = false;
    if (!_itemPrefabName) {
      HandleLoadFailed();
      _loadFailed = false;
      return;
    }
    _request = Core::PrefabLoader::InstantiateOnObject(&Owner(), *_itemPrefabName,
                                                       Bind(this, &CellItem::HandleLoaded),
                                                       Bind(this, &CellItem::HandleLoadFailed));
    return;
  }
  // The same template is already on its way, so that request is left to finish and only the old
  // art goes.
  DropLoadedItem();
}

void CellItem::DropLoadedItem() {
  if (!_loadedItem) return;
  _loadedItem->SetActive(false);
  Destroy(*_loadedItem);
  _loadedItem = nullptr;
}

void CellItem::HandleLoaded(const Ref<SceneObject>& loaded) {
  // Reads and clears the flag in one step, so one failure discards one result.
  if (std::exchange(_loadFailed, false)) {
    // The loader's stand-in for a template that failed: the art stays as it was.
    if (loaded) Destroy(*loaded);
    return;
  }
  _requestedItemNameToLoad.reset();
  // The old art goes even when the result is empty, in which case no load event follows.
  DropLoadedItem();
  if (!loaded) return;
  _loadedItem = loaded;
  // Added to the position the art arrived with: a height of 0.5 and an offset of 2 give 2.5.
  _loadedItem->SetPosition(_loadedItem->Position() + ArtOffset());
  Core::GameObjectExtensions::SetLayerRecursively(*_loadedItem, _cellLayer);
  ItemDidLoad();
}

void CellItem::HandleLoadFailed() {
  // Forgotten, so that asking again loads again rather than only dropping the old art.
  _requestedItemNameToLoad.reset();
  // Set before the failure is announced: a listener that asks for another load clears it, and
  // setting it later would discard that load's result.
  _loadFailed = true;
  CellItemLoadFailed();
}

void CellItem::ItemDidLoad() {
  OnCellItemLoaded();
  CellItemLoaded();
  StartRoutine(RaiseFullyLoadedAfterFixedStep());
}

Routine CellItem::RaiseFullyLoadedAfterFixedStep() {
  co_await NextFixedStep();
  // The art may have been dropped during the wait; if it was replaced, the event carries the new
  // one.
  if (_loadedItem) CellItemFullyLoaded(_loadedItem);
}

void CellItem::OnDestroy() {
  // The callbacks are bound to this object, so a load still pending is called off with it.
  if (_request) _request->Cancel();
}

void CellItemVisibilityChecker::OnEnable() {
  // Without a renderer on its object it subscribes to nothing.
  if (const auto renderer = GetComponent<Renderer>()) {
    _renderer += renderer->OnBecameVisible().Subscribe(
        Bind(this, &CellItemVisibilityChecker::RaiseBecameVisible));
    _renderer += renderer->OnBecameInvisible().Subscribe(
        Bind(this, &CellItemVisibilityChecker::RaiseBecameInvisible));
  }
}

void CellItemVisibilityChecker::OnDisable() {
  // Dropping both subscriptions here keeps them from piling up as `OnEnable` subscribes anew.
  _renderer.Clear();
}

}  // namespace Tarnix::CellBoard
