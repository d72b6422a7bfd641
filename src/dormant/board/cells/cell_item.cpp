#include "dormant/board/cells/cell_item.h"

#include <utility>

#include "base/numbers.h"
#include "core/scene/game_object_extensions.h"
#include "core/time/time_utils.h"
#include "dormant/board/cells/cell.h"
#include "dormant/board/host/cell_board_host.h"
#include "dormant/board/model/board_storage_type_map.h"
#include "engine/content/resources.h"
#include "engine/graphics/renderer.h"
#include "engine/physics/collider.h"
#include "engine/scene/layers.h"
#include "game_data/items/item_instantiator.h"
#include "protocol/messages/dormant/board/board_item.gen.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"

namespace Tarnix::CellBoard {

void CellItem::Describe(Fields<CellItem>& fields) {
  fields.Optional("cameraCullingHeight", &CellItem::cameraCullingHeight);
  fields.Optional("cullingBoundMultiplier", &CellItem::cullingBoundMultiplier);
  fields.Optional("colliderHeight", &CellItem::colliderHeight);
}

REGISTER_TYPE(CellItem);
REGISTER_TYPE(MultiEntityItem);
REGISTER_TYPE(EntityBehaviour);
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
  return SaturatingSubtract(_itemInfo->LimitedEndTime(), Core::TimeUtils::Now());
}

Vector3 CellItem::ArtOffset() const {
  if (!_parentCell || !_parentCell->CellInfo()) return Vector3(0);
  return {0, _parentCell->CellInfo()->BaseCell().artOffsetY, 0};
}

void CellItem::SetupWithCell(Cell& cell) {
  if (!Items::IsValid(_itemInfo)) {
    // Nor does it keep the art of the item before, or let that art's load land.
    if (_itemInstantiator) _itemInstantiator->StopLoading();
    ++_loadGeneration;
    _requestedItemNameToLoad.reset();
    DropLoadedItem();
    SetEnabled(false);
    CellItemLoadFailed();
    return;
  }
  // An unknown item before it switched this off: the item that it now shows is known, and its art
  // is to be reported as any other's, also after the object was put away and brought back.
  SetEnabled(true);
  _cellLayer = Layers::FromName(cell.CellItemLayer());
  Owner().SetName(cell.Owner().Name());
  _itemInstantiator = Core::ComponentExtensions::GetOrAddComponent<Items::ItemInstantiator>(*this);
  _itemPrefabName = cell.CellItemPrefabName(ItemId());
  _parentCell = &cell;
  LoadItemIfNecessary();
}

void CellItem::LoadItemIfNecessary() {
  if (!_requestedItemNameToLoad || _requestedItemNameToLoad != _itemPrefabName) {
    if (_itemInstantiator) _itemInstantiator->StopLoading();
    // What an earlier load still brings is its own: a stand-in that follows a failure heard by
    // someone who asked for new art at once is not the new art.
    const uint32_t generation = ++_loadGeneration;
    _requestedItemNameToLoad = _itemPrefabName;
    _loadFailed = false;
    if (!_itemPrefabName) {
      HandleLoadFailed(generation);
      if (generation == _loadGeneration) _loadFailed = false;
      return;
    }
    if (!_itemInstantiator)
      _itemInstantiator =
          Core::ComponentExtensions::GetOrAddComponent<Items::ItemInstantiator>(*this);
    _itemInstantiator->InstantiateItem(
        *_itemPrefabName,
        Bind(this, [this, generation](
                       const Ref<SceneObject>& loaded) { HandleLoaded(loaded, generation); }),
        Bind(this, [this, generation] { HandleLoadFailed(generation); }));
    return;
  }
  DropLoadedItem();
}

void CellItem::DropLoadedItem() {
  if (!_loadedItem) return;
  _loadedItem->SetActive(false);
  Destroy(*_loadedItem);
  _loadedItem = nullptr;
  _loadedItemName.reset();
}

void CellItem::HandleLoaded(const Ref<SceneObject>& loaded, uint32_t generation) {
  if (generation != _loadGeneration) {
    // Of a load given up for another: it stands for nothing.
    if (loaded) Destroy(*loaded);
    return;
  }
  if (std::exchange(_loadFailed, false)) {
    // The loader's stand-in for a template that failed: the art stays as it was.
    if (loaded) Destroy(*loaded);
    return;
  }
  const std::optional<std::string> name = std::exchange(_requestedItemNameToLoad, std::nullopt);
  DropLoadedItem();
  if (!loaded) return;
  _loadedItem = loaded;
  _loadedItemName = name;
  _loadedItem->SetPosition(_loadedItem->Position() + ArtOffset());
  Core::GameObjectExtensions::SetLayerRecursively(*_loadedItem, _cellLayer);
  ItemDidLoad();
}

void CellItem::HandleLoadFailed(uint32_t generation) {
  if (generation != _loadGeneration) return;
  // Art of another template is another item's, or another state's: it goes rather than stand for
  // the item that has none. The same art that failed to load again is still right.
  if (_loadedItemName != _requestedItemNameToLoad) DropLoadedItem();
  // Forgotten, so that asking again loads again rather than only dropping the old art.
  _requestedItemNameToLoad.reset();
  _loadFailed = true;
  CellItemLoadFailed();
}

void CellItem::ItemDidLoad() {
  OnCellItemLoaded();
  CellItemLoaded();
  _fullyLoadedPending = true;
  StartFullLoad();
}

void CellItem::StartFullLoad() {
  // One report, a fixed step after the last art came, however many came before it.
  if (_fullyLoadedPending && Owner().IsActiveInHierarchy() && !_fullLoad.IsRunning())
    _fullLoad = StartRoutine(RaiseFullyLoadedAfterFixedStep());
}

void CellItem::OnCellItemLoaded() {
  if (!_parentCell) return;
  // The cell's material state is found at each load, not kept as a `_cellMaterialState` from the
  // setup: one that joins the cell after it would otherwise never hear of the art, and a pulse on
  // the cell would lose its glow at the next load.
  if (const Ref<ICellMaterialState> state = _parentCell->Owner().GetComponent<ICellMaterialState>())
    state->CellItemArtLoaded();
}

Routine CellItem::RaiseFullyLoadedAfterFixedStep() {
  co_await NextFixedStep();
  _fullyLoadedPending = false;
  if (_loadedItem) CellItemFullyLoaded(_loadedItem);
}

void CellItem::OnEnable() {
  // Putting the object away ended the wait for the fixed step: the art that loaded before it is
  // reported a step after the object is back, where it was never reported at all.
  StartFullLoad();
}

void CellItem::OnDestroy() {
  if (_itemInstantiator) _itemInstantiator->StopLoading();
}

namespace {

/// Depth first, each child before its own children. The art that new art replaced stands under
/// the item until the frame ends, and holds markers of the same names: it is passed over.
Ref<SceneObject> FindMarker(SceneObject& root, const std::string& name) {
  for (SceneObject* child : root.Children()) {
    if (child->IsDoomed()) continue;
    if (child->Name() == name) return child;
    if (Ref<SceneObject> found = FindMarker(*child, name)) return found;
  }
  return nullptr;
}

/// The entity is tapped and hit where its marker was, whatever the marker's shape.
Ref<Collider> CopyCollider(const Collider& collider, SceneObject& entity) {
  Ref<Collider> copy;
  if (const auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
    const auto boxCopy = entity.AddComponent<BoxCollider>();
    boxCopy->SetCenter(box->Center());
    boxCopy->SetSize(box->Size());
    copy = boxCopy;
  } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
    const auto sphereCopy = entity.AddComponent<SphereCollider>();
    sphereCopy->SetCenter(sphere->Center());
    sphereCopy->SetRadius(sphere->Radius());
    copy = sphereCopy;
  }
  if (copy) copy->SetIsTrigger(collider.IsTrigger());
  return copy;
}

}  // namespace

Ref<Cell> MultiEntityItem::GetCell() {
  if (!_cell) _cell = GetComponent<Cell>();
  return _cell;
}

void MultiEntityItem::OnWake() {
  if (const Ref<Cell> cell = GetCell()) {
    _cellItemLoaded =
        cell->CellItemLoaded.Subscribe(Bind(this, &MultiEntityItem::HandleCellItemLoaded));
  }
}

void MultiEntityItem::OnDestroy() {
  _cellItemLoaded.Reset();
}

void MultiEntityItem::InitializeWithEntities(const std::vector<Ref<EntityMessage>>& entities) {
  OrderedSet<int> ids;
  for (const Ref<EntityMessage>& entity : entities) {
    if (entity) ids.Add(entity->entityId);
  }
  if (_hasEntityMap) {
    for (const auto& [entityId, behaviour] : _entityMap) {
      if (!ids.Contains(entityId) && behaviour) Destroy(behaviour->Owner());
    }
  }
  const Ref<Cell> cell = GetCell();
  OrderedMap<int, Ref<EntityBehaviour>> built;
  for (const Ref<EntityMessage>& entity : entities) {
    if (!entity) continue;
    // An id named twice is one entity with the later record, not a second object that no map
    // holds and so no later set-up takes away.
    Ref<EntityBehaviour> behaviour = built.GetOr(entity->entityId);
    if (!behaviour) behaviour = _entityMap.GetOr(entity->entityId);
    if (!behaviour) {
      Ref<SceneObject> object;
      if (const auto archetype = Resources::Load<SceneObject>(entity->archetypePrefabName)) {
        object = Tarnix::Instantiate(*archetype);
        object->SetPosition(Vector3(0));
        object->SetRotation(Quaternion());
      } else {
        object = SceneObject::Create("Entity " + std::to_string(entity->entityId));
        object->SetPosition(Owner().Position());
        object->SetRotation(Owner().Rotation());
      }
      if (cell && cell->Pivot()) object->SetParent(cell->Pivot(), Keep::Local);
      behaviour = object->GetComponent<EntityBehaviour>();
      if (!behaviour) behaviour = object->AddComponent<EntityBehaviour>();
    }
    behaviour->InitWithMessage(entity);
    built[entity->entityId] = behaviour;
  }
  _entityMap = std::move(built);
  _hasEntityMap = true;
  if (cell && cell->Item() && cell->Item()->LoadedItem()) HandleCellItemLoaded(*cell);
}

void MultiEntityItem::HandleCellItemLoaded(Cell& sender) {
  if (!sender.Item()) return;
  SceneObject& art = sender.Item()->Owner();
  for (const auto& [entityId, behaviour] : _entityMap) {
    if (!behaviour) continue;
    const Ref<SceneObject> marker = FindMarker(art, "entity_" + std::to_string(entityId));
    if (!marker) continue;
    SceneObject& entity = behaviour->Owner();
    // The shape of the art shown before goes with that art, rather than stay beside the new or
    // stand for a marker that has none.
    Destroy(std::exchange(behaviour->markerCollider, nullptr));
    if (const auto collider = marker->GetComponent<Collider>()) {
      behaviour->markerCollider = CopyCollider(*collider, entity);
      collider->SetEnabled(false);
      entity.SetPosition(marker->Position());
      entity.SetRotation(marker->Rotation());
      entity.SetLocalScale(marker->WorldScale());
    } else {
      entity.SetLocalPosition(Vector3(0));
      entity.SetLocalRotation(Quaternion());
    }
    const Ref<EntityMessage>& record = behaviour->EntityMessage();
    if (!record) continue;
    for (const std::string& name : record->gameObjectNamesToCopy) {
      const Ref<SceneObject> fromMarker = marker->FindChild(name);
      if (!fromMarker || fromMarker->Parent() != marker.Get()) continue;
      const Ref<SceneObject> onEntity = entity.FindChild(name);
      if (!onEntity || onEntity->Parent() != &entity) {
        fromMarker->SetParent(&entity, Keep::World);
      } else {
        Destroy(*fromMarker);
      }
    }
  }
  EntityItemsLoaded();
  _areEntityItemsLoaded = true;
}

void CellItemVisibilityChecker::OnEnable() {
  if (const auto renderer = GetComponent<Renderer>()) {
    _renderer += renderer->OnBecameVisible().Subscribe(
        Bind(this, &CellItemVisibilityChecker::RaiseBecameVisible));
    _renderer += renderer->OnBecameInvisible().Subscribe(
        Bind(this, &CellItemVisibilityChecker::RaiseBecameInvisible));
  }
}

void CellItemVisibilityChecker::OnDisable() {
  _renderer.Clear();
}

}  // namespace Tarnix::CellBoard
