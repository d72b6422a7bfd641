/*
 * Implements the craft queues of board cells as a thin layer over the generic craft queue engine.
 * CellCraftQueueManager looks up the queue kind for an item, hands it to the engine with the
 * player's queue and a factory for change records, and raises a static event once the engine
 * reports success. Edits to the player's queue take a second path: the queue calls a replaceable
 * manager, which passes the queue on to the engine's user manager. The player's queue keeps its
 * slot objects and the underlying record in step, so the record can be read at any time. The
 * locators at the end decide which implementation each path uses.
 */
#include "dormant/board/crafting/cell_craft_queue.h"

#include <algorithm>

#include "base/static.h"
#include "core/time/time_utils.h"
#include "dormant/board/crafting/replaceable_service.h"
#include "dormant/board/host/cell_board_host.h"
#include "protocol/messages/core/change_event.gen.h"
#include "protocol/messages/core/cost.gen.h"
#include "protocol/messages/core/currency.gen.h"

namespace Tarnix::CellBoard {
namespace {

using CraftQueue::UserCraftStateProgress;

// Fetched anew for each call, so nothing in this layer holds on to an engine.
Ref<CraftQueue::ICraftQueueManager> Engine() {
  return CraftQueue::CraftQueueManagerFactory::GetCraftQueueManager();
}

Ref<CraftQueue::IUserCraftQueueManager> EngineUsers() {
  return CraftQueue::UserCraftQueueManagerFactory::GetUserCraftQueueManager();
}

// The engine's interfaces pass the general queue type, so the cell id has to be recovered by a
// cast. The pointer form gives null for another kind of queue, which then yields id 0 instead of
// throwing.
uint64_t CellIdOf(const CraftQueue::IUserCraftQueue& queue) {
  const auto* cell = dynamic_cast<const IUserCellCraftQueue*>(&queue);
  return cell ? cell->CellId() : 0;
}

}  // namespace

void FertilizeCellCrafQueueChangeEventMessageExtensions::Initialize(
    FertilizeCellCraftQueueSlotChangeEventMessage& message, uint64_t cellId, int craftId,
    int slotIndex, const Currency::ICurrencyCost* fertilizeCost) {
  message.cellChangeEventMessage = New<Tarnix::CellChangeEventMessage>(cellId);
  message.craftId = craftId;
  message.slotIndex = slotIndex;
  message.fertilizeCost = CellBoardHostLocator::Get()->CurrencyGroupOf(fertilizeCost);
}

void UnlockCellCraftQueueSlotChangeEventMessageExtensions::Initialize(
    UnlockCellCraftQueueSlotChangeEventMessage& message, uint64_t cellId, int slotIndex,
    const Currency::ICurrencyCost* unlockCost) {
  message.cellChangeEventMessage = New<Tarnix::CellChangeEventMessage>(cellId);
  message.slotIndex = slotIndex;
  message.unlockCost = CellBoardHostLocator::Get()->CurrencyGroupOf(unlockCost);
}

// Definitions

CellCraftQueue::CellCraftQueue(Ref<CellCraftQueueMessage> message) : _message(std::move(message)) {
  // Without unlock costs the schedule stays empty, and no slot has a price.
  if (!_message->unlockCosts) return;
  for (const auto& [slot, cost] : _message->unlockCosts->data) {
    // A blank entry adds no step, so the nearest lower step covers its slot. With prices at slots
    // 2 and 4, slot 3 costs what slot 2 does; were the entry for 4 blank, slot 4 would cost that
    // too.
    if (!cost || !cost->currencyAmountGroup) continue;
    _slotUnlockSchedule.UpdateStepValue(
        slot, CellBoardHostLocator::Get()->MakeCurrencyCost(cost->currencyAmountGroup));
  }
}

// Looks at the item's craft list alone; free slots and the player's progress play no part.
bool CellCraftQueue::CanMakeCraft(int craftId) const {
  return std::ranges::find(_message->craftIds, craftId) != _message->craftIds.end();
}

Ref<Currency::ICurrencyCost> CellCraftQueue::UnlockSlotCurrencyCost(int slotIndex) const {
  return _slotUnlockSchedule.GetCurrentValue(slotIndex);
}

// Rebuilds the whole map on each update, so items missing from the new data disappear, and empty
// data leaves no queues. If two records share an item id, the later one stands. A queue fetched
// earlier keeps its old record, so look it up again after an update.
void CellCraftQueueMap::HandleDataUpdated(const Ref<CellCraftQueueListMessage>& data) {
  _cellCraftQueueItemIdMap.Clear();
  if (!data) return;
  for (const auto& record : data->values) {
    if (record) _cellCraftQueueItemIdMap[record->itemId] = New<CellCraftQueue>(record);
  }
}

// Slots

namespace UserCellCraftStateMessageExtensions {

void Initialize(UserCellCraftQueueStateMessage& message, int craftId,
                UserCraftStateProgress state) {
  message.craftId = craftId;
  SetState(message, state);
}

// The record stores the progress as a plain integer, and these two functions are where it is
// turned into the enum and back.
UserCraftStateProgress GetState(const UserCellCraftQueueStateMessage& message) {
  return static_cast<UserCraftStateProgress>(message._state);
}

void SetState(UserCellCraftQueueStateMessage& message, UserCraftStateProgress state) {
  message._state = static_cast<int32_t>(state);
}

}  // namespace UserCellCraftStateMessageExtensions

// A fertilized craft counts as finished without having to pass through Complete.
bool UserCellCraftQueueState::IsInFinishedState() const {
  const auto state = UserCellCraftStateMessageExtensions::GetState(*_message);
  return state == UserCraftStateProgress::Fertilized || state == UserCraftStateProgress::Complete;
}

bool UserCellCraftQueueState::IsFertilized() const {
  return UserCellCraftStateMessageExtensions::GetState(*_message) ==
         UserCraftStateProgress::Fertilized;
}

void UserCellCraftQueueState::SetFertilized() {
  UserCellCraftStateMessageExtensions::SetState(*_message, UserCraftStateProgress::Fertilized);
}

// The record has room for one progress value, so completing a fertilized slot replaces that mark
// and IsFertilized() turns false.
void UserCellCraftQueueState::SetCompleted() {
  UserCellCraftStateMessageExtensions::SetState(*_message, UserCraftStateProgress::Complete);
}

// The player's queue

UserCellCraftQueue::UserCellCraftQueue(Ref<UserCellCraftQueueMessage> message, uint64_t cellId)
    : _message(message ? std::move(message) : New<UserCellCraftQueueMessage>()), _cellId(cellId) {
  // A null message was replaced by a new record above, so the other methods can use _message
  // without a check. Empty entries get no slot object but stay in the record: entries A, empty, B
  // give slots A and B, so B is slot 1 here and place 2 in the record.
  for (const auto& slot : _message->QueuedCrafts()) {
    if (slot) _states.push_back(New<UserCellCraftQueueState>(slot));
  }
}

// Out-of-range indexes, negative ones included, give null; StoreCellCraft relies on this to refuse
// a bad slot.
Ref<CraftQueue::IUserCraftQueueState> UserCellCraftQueue::QueuedCraftAtIndex(int slotIndex) const {
  if (slotIndex < 0 || slotIndex >= QueuedCraftCount()) return nullptr;
  return _states[slotIndex];
}

// Record and slot list receive the same underlying message, so a later SetFertilized() or
// SetCompleted() on the slot shows in the record at once. A slot of another type, or none, is
// ignored and neither list changes.
void UserCellCraftQueue::AddQueuedCraft(Ref<CraftQueue::IUserCraftQueueState> queuedCraft) {
  const auto state = As<UserCellCraftQueueState>(queuedCraft);
  if (!state) return;
  _message->QueuedCrafts().push_back(state->Message());
  _states.push_back(state);
}

void UserCellCraftQueue::RemoveQueuedCraftAtIndex(int slotIndex) {
  if (slotIndex < 0 || slotIndex >= QueuedCraftCount()) return;
  // The slot's own entry goes: an empty entry before it leaves the lists' places apart.
  auto& records = _message->QueuedCrafts();
  // With entries A, empty, B, removing slot 1 searches for B's message and erases place 2, where
  // erasing place 1 would have taken out the empty entry and left B behind.
  if (const auto found = std::ranges::find(records, _states[slotIndex]->Message());
      found != records.end())
    records.erase(found);
  // Must come after the search, which reads the message out of this slot.
  _states.erase(_states.begin() + slotIndex);
}

// The queue does not edit itself here: it passes itself and the current state factory to the
// manager in force. AddQueuedCraft() is the step that puts a slot in.
void UserCellCraftQueue::EnqueueCraft(int craftId) {
  UserCellCraftQueueManagerFactory::GetUserCellCraftQueueManager()->EnqueueCraft(
      this, UserCellCraftQueueStateFactory::GetUserCellCraftQueueStateFactory().Get(), craftId);
}

void UserCellCraftQueue::CompleteCraftsUpToSlot(int slotIndex) {
  UserCellCraftQueueManagerFactory::GetUserCellCraftQueueManager()->CompleteCraftsUpToSlot(
      this, slotIndex);
}

void UserCellCraftQueue::FertilizeSlot(int slotIndex, int64_t newStartTime) {
  UserCellCraftQueueManagerFactory::GetUserCellCraftQueueManager()->FertilizeSlot(this, slotIndex,
                                                                                  newStartTime);
}

void UserCellCraftQueue::RemoveCraftAtSlot(int slotIndex) {
  UserCellCraftQueueManagerFactory::GetUserCellCraftQueueManager()->RemoveCraftAtSlot(this,
                                                                                      slotIndex);
}

void UserCellCraftQueue::UnlockNextSlot() {
  UserCellCraftQueueManagerFactory::GetUserCellCraftQueueManager()->UnlockNextSlot(this);
}

void UserCellCraftQueueManager::EnqueueCraft(CraftQueue::IUserCraftQueue* userCraftQueue,
                                             CraftQueue::IUserCraftQueueStateFactory* stateFactory,
                                             int craftId) {
  EngineUsers()->EnqueueCraft(userCraftQueue, stateFactory, craftId);
}

void UserCellCraftQueueManager::CompleteCraftsUpToSlot(CraftQueue::IUserCraftQueue* userCraftQueue,
                                                       int slotIndex) {
  EngineUsers()->CompleteCraftsUpToSlot(userCraftQueue, slotIndex);
}

void UserCellCraftQueueManager::FertilizeSlot(CraftQueue::IUserCraftQueue* userCraftQueue,
                                              int slotIndex, int64_t newStartTime) {
  EngineUsers()->FertilizeSlot(userCraftQueue, slotIndex, newStartTime);
}

void UserCellCraftQueueManager::RemoveCraftAtSlot(CraftQueue::IUserCraftQueue* userCraftQueue,
                                                  int slotIndex) {
  EngineUsers()->RemoveCraftAtSlot(userCraftQueue, slotIndex);
}

void UserCellCraftQueueManager::UnlockNextSlot(CraftQueue::IUserCraftQueue* userCraftQueue) {
  EngineUsers()->UnlockNextSlot(userCraftQueue);
}

// A new slot starts with progress None. The concrete type matters as well, since
// UserCellCraftQueue::AddQueuedCraft() takes in no other kind of slot.
Ref<CraftQueue::IUserCraftQueueState> DefaultUserCellCraftQueueStateFactory::MakeState(
    int craftId) {
  auto record = New<UserCellCraftQueueStateMessage>();
  UserCellCraftStateMessageExtensions::Initialize(*record, craftId, UserCraftStateProgress::None);
  return New<UserCellCraftQueueState>(record);
}

// Change events

Ref<IChangeEvent> DefaultCellCraftQueueChangeEventFactory::MakeEnqueueCraftChangeEvent(
    const CraftQueue::IUserCraftQueue& userCraftQueue, int craftId, int slotIndex) {
  return New<EnqueueCellCraftQueueSlotChangeEventMessage>(CellIdOf(userCraftQueue), craftId,
                                                          slotIndex);
}

Ref<IChangeEvent> DefaultCellCraftQueueChangeEventFactory::MakeFertilizeCraftChangeEvent(
    const CraftQueue::IUserCraftQueue& userCraftQueue, int craftId, int slotIndex, int,
    const Ref<Currency::ICurrencyCost>& fertilizeCurrencyCost) {
  // The unnamed integer parameter is the favor price, which the interface passes but this record
  // does not carry.
  auto event = New<FertilizeCellCraftQueueSlotChangeEventMessage>();
  FertilizeCellCrafQueueChangeEventMessageExtensions::Initialize(
      *event, CellIdOf(userCraftQueue), craftId, slotIndex, fertilizeCurrencyCost.Get());
  return event;
}

Ref<IChangeEvent> DefaultCellCraftQueueChangeEventFactory::MakeStoreCraftChangeEvent(
    const CraftQueue::IUserCraftQueue& userCraftQueue, int craftId, int itemId, int quantity,
    int slotIndex) {
  return New<StoreCellCraftQueueItemChangeEventMessage>(CellIdOf(userCraftQueue), craftId, itemId,
                                                        quantity, slotIndex);
}

Ref<IChangeEvent> DefaultCellCraftQueueChangeEventFactory::MakeUnlockSlotChangeEvent(
    const CraftQueue::IUserCraftQueue& userCraftQueue, int nextSlotIndex, int,
    const Ref<Currency::ICurrencyCost>& currencyCost) {
  // As with fertilizing, the favor price is left out; the record names the slot being unlocked and
  // its currency price.
  auto event = New<UnlockCellCraftQueueSlotChangeEventMessage>();
  UnlockCellCraftQueueSlotChangeEventMessageExtensions::Initialize(
      *event, CellIdOf(userCraftQueue), nextSlotIndex, currencyCost.Get());
  return event;
}

// Manager

Core::QzEvent<uint64_t, int>& CellCraftQueueManager::OnCellCraftEnqueued() {
  // The four events are static, so listeners stay subscribed when another manager is installed.
  return *_onCellCraftEnqueued;
}
Core::QzEvent<uint64_t, int>& CellCraftQueueManager::OnCellCraftStored() {
  return *_onCellCraftStored;
}
Core::QzEvent<uint64_t, int>& CellCraftQueueManager::OnCellCraftFertilized() {
  return *_onCellCraftFertilized;
}
Core::QzEvent<uint64_t, int>& CellCraftQueueManager::OnCellCraftSlotUnlocked() {
  return *_onCellCraftSlotUnlocked;
}

void CellCraftQueueManager::InitGameContextModel(Core::IGameContextController& gcController) {
  // Bound again, as at each start-up: the map it held stops hearing, whoever else holds it.
  if (_cellCraftQueueMap) _cellCraftQueueMap->Dispose();
  // The old map had to be disposed of first, because this assignment gives up the manager's
  // reference to it.
  _cellCraftQueueMap = New<CellCraftQueueMap>();
  _cellCraftQueueMap->InitGameContextModel(
      gcController, CellCraftQueueMap::kCellCraftQueuePropertyName, Core::CacheDataType::SDV, true);
}

Ref<ICellCraftQueue> CellCraftQueueManager::CellCraftQueueForItemId(int itemId) {
  // Gives null until InitGameContextModel() has made a map.
  return _cellCraftQueueMap ? _cellCraftQueueMap->QueueForItemId(itemId) : nullptr;
}

int64_t CellCraftQueueManager::TimeRemainingUntilSlotFinishes(
    const IUserCellCraftQueue* userCraftQueue, int slotIndex, int64_t now) {
  return Engine()->TimeRemainingUntilSlotFinishes(userCraftQueue, slotIndex, now);
}

CraftQueue::ICraftQueueManager::SlotTimes CellCraftQueueManager::GetTimeRemainingForSlots(
    const IUserCellCraftQueue* userCraftQueue, int64_t now) {
  return Engine()->GetTimeRemainingForSlots(userCraftQueue, now);
}

bool CellCraftQueueManager::EnqueueCellCraft(int itemId, IUserCellCraftQueue* userCraftQueue,
                                             int craftId) {
  // The base check accepts everything; it is virtual so that a subclass can refuse a craft, with
  // the current time at hand, before the engine is asked.
  if (!CanEnqueueCellCraft(itemId, userCraftQueue, craftId, Core::TimeUtils::Now())) return false;
  const auto queue = CellCraftQueueForItemId(itemId);
  if (!Engine()->EnqueueCraft(
          queue.Get(), userCraftQueue,
          *CellCraftQueueChangeEventFactory::GetCellCraftQueueChangeEventFactory(), craftId))
    return false;
  // Raised after the engine has accepted the craft, so listeners hear nothing of a refused one.
  OnCellCraftEnqueued().Invoke(userCraftQueue->CellId(), craftId);
  return true;
}

Ref<Currency::ICurrencyCost> CellCraftQueueManager::GetFertilizeCurrencyCost(
    const IUserCellCraftQueue* userCraftQueue, int slotIndex, int64_t now) {
  return Engine()->GetFertilizeCurrencyCost(userCraftQueue, slotIndex, now);
}

bool CellCraftQueueManager::FertilizeCellCraft(int itemId, IUserCellCraftQueue* userCraftQueue,
                                               int slotIndex) {
  // One clock reading serves both the currency and the favor price, so they are worked out for the
  // same moment.
  const int64_t now = Core::TimeUtils::Now();
  const auto cost = GetFertilizeCurrencyCost(userCraftQueue, slotIndex, now);
  if (!CanFertilizeCellCraft()) return false;
  const auto queue = CellCraftQueueForItemId(itemId);
  if (!Engine()->FertilizeCraft(
          queue.Get(), userCraftQueue,
          *CellCraftQueueChangeEventFactory::GetCellCraftQueueChangeEventFactory(), slotIndex,
          GetFertilizeFavorCost(userCraftQueue, slotIndex, now), cost))
    return false;
  // The craft id is read after the engine's work, which relies on the fertilized craft still being
  // in its slot.
  OnCellCraftFertilized().Invoke(userCraftQueue->CellId(),
                                 userCraftQueue->QueuedCraftAtIndex(slotIndex)->CraftId());
  return true;
}

bool CellCraftQueueManager::StoreCellCraft(int itemId, IUserCellCraftQueue* userCraftQueue,
                                           int slotIndex) {
  // The null check has to come first, as the next line already reads from the queue.
  if (!CanStoreCellCraft(userCraftQueue)) return false;
  const auto slot = userCraftQueue->QueuedCraftAtIndex(slotIndex);
  if (!slot) return false;
  // Read before the store, because afterwards the slot may be gone or hold another craft. If slot
  // 0 of crafts 7 and 9 is stored and removed, slot 0 holds 9, while listeners must be told 7.
  const int craftId = slot->CraftId();
  const auto queue = CellCraftQueueForItemId(itemId);
  if (!Engine()->StoreCraft(
          queue.Get(), userCraftQueue,
          *CellCraftQueueChangeEventFactory::GetCellCraftQueueChangeEventFactory(), slotIndex))
    return false;
  OnCellCraftStored().Invoke(userCraftQueue->CellId(), craftId);
  return true;
}

Ref<Currency::ICurrencyCost> CellCraftQueueManager::UnlockNextSlotCurrencyCost(
    int itemId, const IUserCellCraftQueue* userCraftQueue) {
  const auto queue = CellCraftQueueForItemId(itemId);
  return Engine()->UnlockNextSlotCurrencyCost(queue.Get(), userCraftQueue);
}

bool CellCraftQueueManager::UnlockNextSlot(int itemId, IUserCellCraftQueue* userCraftQueue) {
  if (!CanUnlockNextSlot(itemId, userCraftQueue)) return false;
  const auto queue = CellCraftQueueForItemId(itemId);
  // Both prices come from the manager's own virtual methods, so a subclass that overrides them
  // changes what the engine is given.
  if (!Engine()->UnlockNextSlot(
          queue.Get(), userCraftQueue,
          *CellCraftQueueChangeEventFactory::GetCellCraftQueueChangeEventFactory(),
          UnlockNextSlotFavorCost(itemId, userCraftQueue),
          UnlockNextSlotCurrencyCost(itemId, userCraftQueue)))
    return false;
  OnCellCraftSlotUnlocked().Invoke(userCraftQueue->CellId(), 0);
  return true;
}

// The store's wrapper

Ref<CellChangeEventMessage> StoreCellCraftQueueItemChangeEvent::CellChangeEventMessage() const {
  // Null until SetChangeEvent() has supplied a record.
  return _record ? _record->cellChangeEventMessage : nullptr;
}

Ref<ChangeEventMessage> StoreCellCraftQueueItemChangeEvent::GetChangeEventMessage() const {
  // This and the other forwarding methods go through the inner wrapper, which exists once
  // SetChangeEvent() has run; call that first.
  return _cellChangeEvent->GetChangeEventMessage();
}

Bytes StoreCellCraftQueueItemChangeEvent::Serialize() const {
  return _cellChangeEvent->Serialize();
}

void StoreCellCraftQueueItemChangeEvent::Deserialize(std::span<const uint8_t> bytes) {
  _cellChangeEvent->Deserialize(bytes);
}

std::string StoreCellCraftQueueItemChangeEvent::GetSerializationKey() const {
  return _cellChangeEvent->GetSerializationKey();
}

void StoreCellCraftQueueItemChangeEvent::SetChangeEvent(
    Ref<StoreCellCraftQueueItemChangeEventMessage> changeEvent) {
  // The inner wrapper is filled before it is stored, and it shares the record with this object, so
  // both describe the same store.
  const Ref<CellChangeEvent> inner = New<CellChangeEvent>();
  inner->SetChangeEvent(changeEvent);
  _cellChangeEvent = inner;
  // The move comes last, since the inner wrapper needs the reference before it is given away.
  _record = std::move(changeEvent);
}

std::string StoreCellCraftQueueItemChangeEvent::LootHashPrefix() const {
  // Craft 12 in slot 3 adds "123" to the cell's prefix. The craft and slot let stores from one
  // cell differ in their prefix.
  return _cellChangeEvent->LootHashPrefix() + std::to_string(_record->craftId) +
         std::to_string(_record->slotIndex);
}

std::string StoreCellCraftQueueItemChangeEvent::EventName() const {
  return _cellChangeEvent->EventName();
}

Vector3 StoreCellCraftQueueItemChangeEvent::DropPosition() const {
  return _cellChangeEvent->DropPosition();
}

int StoreCellCraftQueueItemChangeEvent::CraftId() const {
  // Reads as craft 0 while there is no record.
  return _record ? _record->craftId : 0;
}

// Locators

Ref<ICellCraftQueueManager> CellCraftQueueManagerFactory::GetCellCraftQueueManager() {
  // The locators follow one pattern: the plain getter gives the service in force, and the default
  // getter asks for the built-in one, so a replacement can pass work on to it.
  return _manager->Get();
}
Ref<ICellCraftQueueManager> CellCraftQueueManagerFactory::GetDefaultCellCraftQueueManager() {
  return _manager->Fallback();
}
void CellCraftQueueManagerFactory::SetCellCraftQueueManager(Ref<ICellCraftQueueManager> manager) {
  // This installs the manager and nothing more; binding it to the game context through
  // InitGameContextModel() is a separate step.
  _manager->Set(std::move(manager));
}

Ref<IUserCellCraftQueueManager> UserCellCraftQueueManagerFactory::GetUserCellCraftQueueManager() {
  return _manager->Get();
}
Ref<IUserCellCraftQueueManager>
UserCellCraftQueueManagerFactory::GetDefaultUserCellCraftQueueManager() {
  return _manager->Fallback();
}
void UserCellCraftQueueManagerFactory::SetUserCellCraftQueueManager(
    Ref<IUserCellCraftQueueManager> manager) {
  // Queues fetch the manager at each edit, so a replacement also serves queues that already exist.
  _manager->Set(std::move(manager));
}

Ref<CraftQueue::IUserCraftQueueStateFactory>
UserCellCraftQueueStateFactory::GetUserCellCraftQueueStateFactory() {
  return _factory->Get();
}
Ref<CraftQueue::IUserCraftQueueStateFactory>
UserCellCraftQueueStateFactory::GetDefaultUserCellCraftQueueStateFactory() {
  return _factory->Fallback();
}
void UserCellCraftQueueStateFactory::SetUserCellCraftQueueStateFactory(
    Ref<CraftQueue::IUserCraftQueueStateFactory> factory) {
  // Takes effect at the next enqueue. For a UserCellCraftQueue, the factory must make
  // UserCellCraftQueueState objects, or the new slot is dropped.
  _factory->Set(std::move(factory));
}

Ref<CraftQueue::ICraftQueueChangeEventFactory>
CellCraftQueueChangeEventFactory::GetCellCraftQueueChangeEventFactory() {
  return _factory->Get();
}
Ref<CraftQueue::ICraftQueueChangeEventFactory>
CellCraftQueueChangeEventFactory::GetDefaultCellCraftQueueChangeEventFactory() {
  return _factory->Fallback();
}
void CellCraftQueueChangeEventFactory::SetCellCraftQueueChangeEventFactory(
    Ref<CraftQueue::ICraftQueueChangeEventFactory> factory) {
  // The manager fetches this factory at each enqueue, fertilize, store and unlock, so the next one
  // uses the replacement. It receives the general queue type and must find the cell id for itself,
  // as CellIdOf() does for the default.
  _factory->Set(std::move(factory));
}

}  // namespace Tarnix::CellBoard
