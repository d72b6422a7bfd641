/*
 * Ties a storage building in the scene to the model its screens read. On waking, the behaviour
 * finds its cell, builds a model from the cell's item and registers it for item list and storage
 * changes. The model keeps no counts of its own and asks the storage manager for them, while the
 * manager in turn asks the behaviour for its type and capacity. Destroying the behaviour ends both
 * sets of subscriptions.
 */
#include "dormant/board/storage/storage_cell.h"

#include "base/numbers.h"
#include "base/static.h"
#include "client/context/game_context_controller.h"
#include "client/i_change_event_controller.h"
#include "core/scene/game_object_extensions.h"
#include "dormant/board/cells/cell.h"
#include "dormant/board/cells/cell_item.h"
#include "dormant/board/npcs/npc_waypoint.h"
#include "dormant/board/storage/board_storage_manager.h"
#include "game_data/items/i_cell_board_item.h"
#include "protocol/messages/change_events/items/item_events.gen.h"

namespace Tarnix::CellBoard {
Core::QzEvent<>& StorageModel::OnStorageUpdated() {
  return *_onStorageUpdated;
}

// Both handlers are bound weakly, so the subscriptions don't keep the model alive. They end with
// `Dispose` or with this object.
StorageModel::StorageUnsubscriber::StorageUnsubscriber(StorageModel& model) : _model(&model) {
  _subscriptions += Core::GameContextController::OnGameContextUpdated().Subscribe(
      BindWeak(&model, &StorageModel::HandleOnGameContextUpdated));
  _subscriptions += BoardStorageManager::OnStorageChanged().Subscribe(
      BindWeak(&model, &StorageModel::OnStorageChanged));
}

int StorageModel::UpgradeCapacity() const {
  return BoardStorageManager::kMaxStorageCapacity;
}

// Adds up just the items listed in `_storageItems`: a model that lists none reports 0 whatever the
// manager holds, and an item listed twice is counted twice.
int StorageModel::CurrentStorageCount() const {
  int count = 0;
  for (const StorageSourceItem& item : _storageItems) {
    count = SaturateToInt(int64_t{count} + GetNumberInStorage(item.itemId));
  }
  return count;
}

void StorageModel::SetupModel(int storageTypeId, uint64_t cellId, int itemId) {
  _storageTypeId = storageTypeId;
  _cellId = cellId;
  _itemId = itemId;
}

bool StorageModel::CanDiscardItem(int itemId, int amount) const {
  return BoardStorageManager::Instance()->HasItem(itemId, amount);
}

void StorageModel::SendDiscardChangeEvent(int itemId, int amount) {
  Core::QueueEvent(New<DiscardStoredItemChangeEventMessage>(itemId, amount));
}

int StorageModel::StorageCapacity() const {
  return BoardStorageManager::Instance()->GetCapacityForType(_storageTypeId);
}

int StorageModel::GetNumberInStorage(int itemId) const {
  return BoardStorageManager::Instance()->GetNumberInStorage(itemId);
}

bool StorageModel::DiscardItem(int itemId, int amount) {
  // The sign is tested here as well as in `UnstoreItem`, because the event is queued before that
  // call: `HasItem` accepts -1 for a stored item, and the event would go out for a discard that
  // then fails.
  if (amount < 0 || !CanDiscardItem(itemId, amount)) return false;
  SendDiscardChangeEvent(itemId, amount);
  BoardStorageManager::Instance()->UnstoreItem(itemId, amount);
  return true;
}

// Both hooks are called once by hand, since the subscriptions report just later changes. The
// caller has to hold the returned object for as long as the model should hear them.
Ref<StorageModel::StorageUnsubscriber> StorageModel::RegisterStorage() {
  OnItemListChanged();
  OnStorageChanged();
  return New<StorageUnsubscriber>(*this);
}

void StorageModel::HandleOnGameContextUpdated(const Core::GameContextData& updatedKeys) {
  if (updatedKeys.Contains("Items")) OnItemListChanged();
}

REGISTER_TYPE(StorageCellBehaviour);

Ref<Items::ICellBoardItem> StorageCellBehaviour::ItemInfo() {
  // `_cell` is set in `OnWake`; until then the cell is looked up on the object, so type and
  // capacity can be asked for earlier.
  const Ref<CellBoard::Cell> cell = _cell ? _cell : GetComponent<CellBoard::Cell>();
  if (!cell || !cell->Item()) return nullptr;
  const Ref<Items::ICellBoardItem> item = cell->Item()->ItemInfo();
  if (!item->IsStorage()) {
    SetEnabled(false);
    return nullptr;
  }
  return item;
}

int StorageCellBehaviour::StorageType() {
  const auto item = ItemInfo();
  return item ? item->SubCategory() : 0;
}

int StorageCellBehaviour::BaseCapacity() {
  const auto item = ItemInfo();
  return item ? item->StorageCapacity() : 0;
}

int StorageCellBehaviour::GetCapacity() {
  // Tested before the item's own capacity, so an unfinished building adds no room even when its
  // item names none and would count as unlimited.
  if (_cell && (_cell->IsBeingBuilt() || _cell->IsUnderConstruction())) return 0;
  const int capacity = BaseCapacity();
  // An item capacity of 50 stays 50, while 0 becomes 1000000.
  return capacity < 1 ? BoardStorageManager::kMaxStorageCapacity : capacity;
}

// Compares the model's count, not the manager's total for the type. During construction the
// capacity is 0, so even an empty storage counts as full.
bool StorageCellBehaviour::StorageFull() {
  return CurrentStorageCount() >= GetCapacity();
}

bool StorageCellBehaviour::CanBeUpgraded() const {
  return HasUpgrade() && !NeedsParts();
}

// Reads `_cell` directly, so it can't run before `OnWake` has set it. A cell without an item gives
// a model with item 0 and type 0.
Ref<StorageModel> StorageCellBehaviour::LoadStorageModel() {
  const int itemId = _cell->Item() ? _cell->Item()->ItemId() : 0;
  return New<StorageModel>(StorageType(), _cell->CellId(), itemId);
}

void StorageCellBehaviour::OnWake() {
  _cell = Core::ComponentExtensions::GetRequiredComponent<CellBoard::Cell>(*this);
  _storageModel = LoadStorageModel();
  _storageModelUnsubscriber = _storageModel->RegisterStorage();
  _subscriptions += StorageModel::OnStorageUpdated().Subscribe(
      Bind(this, &StorageCellBehaviour::OnStorageUpdated));
  _subscriptions +=
      _cell->CellItemLoaded.Subscribe(Bind(this, &StorageCellBehaviour::HandleCellItemLoaded));
  // The walkers' pantry: one unit behind the building, turned one degree.
  _pantryWaypoint = Ref<SceneObject>(
      &NPCs::NPCWaypoint::MakeWaypoint(NPCs::NPCWaypointType::Pantry, "PantryWaypoint", &Owner())
           ->Owner());
  _pantryWaypoint->SetLocalPosition(Vector3(0, 0, -1));
  _pantryWaypoint->SetLocalEulerAngles(Vector3(0, 1, 0));
  // Comes last, so an override finds the cell, the model and the waypoint in place.
  HandleSetup();
}

Ref<CTATappableBehaviour> StorageCellBehaviour::CTA() {
  if (!_cta) _cta = GetComponent<CTATappableBehaviour>();
  if (!_cta) _cta = Owner().AddComponent<CTATappableBehaviour>();
  return _cta;
}

void StorageCellBehaviour::ShowCTA(const std::string& ctaStateName, Ref<ICTATap> del) {
  CTA()->ShowTappableCTAForState(ctaStateName, std::move(del));
}

void StorageCellBehaviour::HideCTA() {
  CTA()->HideCTA();
}

void StorageCellBehaviour::HandleCellItemLoaded(CellBoard::Cell& cell) {
  // Looked up directly because `CTA()` would add the component to a building that has none.
  if (const auto cta = GetComponent<CTATappableBehaviour>()) cta->RefreshContainer();
}

void StorageCellBehaviour::OnDestroy() {
  _subscriptions.Clear();
  // Disposed explicitly, so the model stops listening now even if something else still holds the
  // unsubscriber. It is unset when `OnWake` never ran.
  if (_storageModelUnsubscriber) _storageModelUnsubscriber->Dispose();
  if (const auto cta = GetComponent<CTATappableBehaviour>()) Destroy(*cta);
}

}  // namespace Tarnix::CellBoard
