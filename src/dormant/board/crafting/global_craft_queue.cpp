/*
 * Runs the player's craft queues by joining a shared craft engine to two lists keyed by queue id,
 * one of definitions and one of the player's own records. A manager call looks up both sides for
 * an id, hands them to the engine with a change event factory, and raises the manager's event once
 * the engine reports success. A player queue's own changing calls go through an installed user
 * manager to the engine's user side, and its setters write straight into the record it wraps.
 * Definitions have to be loaded before a missing player queue can be added.
 */
#include "dormant/board/crafting/global_craft_queue.h"

#include <algorithm>
#include <unordered_set>

#include "base/static.h"
#include "core/time/time_utils.h"
#include "dormant/board/cells/cell.h"
#include "dormant/board/crafting/craft_definitions.h"
#include "dormant/board/crafting/replaceable_service.h"
#include "dormant/board/host/cell_board_host.h"
#include "protocol/messages/core/change_event.gen.h"
#include "protocol/messages/core/cost.gen.h"

namespace Tarnix::GlobalCraftQueue {

REGISTER_TYPE(GlobalCraftQueueList);
REGISTER_TYPE(UserGlobalCraftQueueList);

namespace {

using CraftQueue::UserCraftStateProgress;

// Fetched for each call and not kept, so the engine that the factory returns at that moment does
// the work.
Ref<CraftQueue::ICraftQueueManager> Engine() {
  return CraftQueue::CraftQueueManagerFactory::GetCraftQueueManager();
}

Ref<CraftQueue::IUserCraftQueueManager> EngineUsers() {
  return CraftQueue::UserCraftQueueManagerFactory::GetUserCraftQueueManager();
}

// Null when the id is not among the definitions.
Ref<DefaultGlobalCraftQueue> Definition(int queueId) {
  return GlobalCraftQueueList::Instance()->LoadById(queueId);
}

// Null until the player has a record for the queue. A definition alone is not enough:
// AddIndividualGlobalCraftQueueIfMissing makes the record from it.
Ref<UserGlobalCraftQueue> Players(int queueId) {
  return UserGlobalCraftQueueList::Instance()->LoadByCraftQueueId(queueId);
}

/// The crafts that make the item. The crafts and the queues are the server's, as many as it sends:
/// a look-up by product goes through this set, so that it walks each queue's list once rather than
/// again for every craft.
std::unordered_set<int> CraftIdsWithResult(int itemId) {
  // A set also drops an id that the list gives twice. An item that no craft makes leaves it empty,
  // and GetQueuesWithAnyCraft then answers with no queues.
  std::unordered_set<int> ids;
  for (const auto& craft : Crafting::CraftList::Instance()->GetCraftsWithResult(itemId))
    ids.insert(craft->BaseCraft().craftId);
  return ids;
}

// The event factory is handed the general queue type, while the id is added by
// IUserGlobalCraftQueue, hence the cast. The pointer form gives null for another kind of queue
// instead of throwing, and the event then carries queue id 0.
int QueueIdOf(const CraftQueue::IUserCraftQueue& queue) {
  const auto* global = dynamic_cast<const IUserGlobalCraftQueue*>(&queue);
  return global ? global->CraftQueueId() : 0;
}

}  // namespace

// Definitions

void DefaultGlobalCraftQueue::SetupWithMessage(Ref<IGlobalCraftQueueMessage> message) {
  _message = std::move(message);
  // The cached price was made from the former message. Without the reset, a definition that is set
  // up again would go on quoting the old price.
  _unlockSlotCurrencyCost.reset();
}

// Searches the list in the definition's record each time, so it follows the current message with
// no index to keep in step.
bool DefaultGlobalCraftQueue::CanMakeCraft(int craftId) const {
  return std::ranges::find(Base().crafts, craftId) != Base().crafts.end();
}

// A definition without a cost record is priced at 0 favor points.
int DefaultGlobalCraftQueue::UnlockSlotFavorCost(int) const {
  return Base().queueSlotUnlockCost ? Base().queueSlotUnlockCost->favorCost : 0;
}

Ref<Currency::ICurrencyCost> DefaultGlobalCraftQueue::UnlockSlotCurrencyCost(int) const {
  // The optional tells "not asked yet" from "asked, and there is no currency price". The second is
  // kept as a null Ref inside a filled optional, so the board host is not asked again for a
  // definition that has no currency cost.
  if (!_unlockSlotCurrencyCost) {
    const auto& cost = Base().queueSlotUnlockCost;
    _unlockSlotCurrencyCost =
        cost && cost->currencyAmountGroup
            ? CellBoard::CellBoardHostLocator::Get()->MakeCurrencyCost(cost->currencyAmountGroup)
            : nullptr;
  }
  return *_unlockSlotCurrencyCost;
}

// Slots and the player's queues

namespace UserGlobalCraftStateMessageExtensions {
void Initialize(UserGlobalCraftStateMessage& message, int craftId, UserCraftStateProgress state) {
  message.craftId = craftId;
  SetState(message, state);
}
// The record holds a plain integer. UserGlobalCraftQueueState tests the same field against 1 and 2
// directly, so the enum's numbers and those tests have to change together.
UserCraftStateProgress GetState(const UserGlobalCraftStateMessage& message) {
  return static_cast<UserCraftStateProgress>(message._state);
}
void SetState(UserGlobalCraftStateMessage& message, UserCraftStateProgress state) {
  message._state = static_cast<int32_t>(state);
}
}  // namespace UserGlobalCraftStateMessageExtensions

// A null message is replaced by a new record, so the other methods can read _message without a
// check.
UserGlobalCraftQueue::UserGlobalCraftQueue(Ref<UserGlobalCraftQueueMessage> message)
    : _message(message ? std::move(message) : New<UserGlobalCraftQueueMessage>()) {
  // A null entry in the record gets no state, and slot indexes count states. With entries A, null,
  // B the queue has two slots, and slot 1 is B although B stands at place 2 in the record.
  for (const auto& slot : _message->QueuedCrafts()) {
    if (slot) _states.push_back(New<UserGlobalCraftQueueState>(slot));
  }
}

Ref<CraftQueue::IUserCraftQueueState> UserGlobalCraftQueue::QueuedCraftAtIndex(
    int slotIndex) const {
  // An index out of range is answered with null, which lets StoreGlobalCraft pass on its caller's
  // index and test the result.
  if (slotIndex < 0 || slotIndex >= QueuedCraftCount()) return nullptr;
  return _states[slotIndex];
}

void UserGlobalCraftQueue::AddQueuedCraft(Ref<CraftQueue::IUserCraftQueueState> queuedCraft) {
  // The queue keeps states of its own concrete type. Another implementation of the interface is
  // ignored without notice, and neither list changes.
  const auto state = As<UserGlobalCraftQueueState>(queuedCraft);
  if (!state) return;
  // The record and the list of states grow together. Were the record left out, the craft would be
  // gone as soon as the queue was rebuilt from its message.
  state->AddMessageToList(_message->QueuedCrafts());
  _states.push_back(state);
}

void UserGlobalCraftQueue::RemoveQueuedCraftAtIndex(int slotIndex) {
  if (slotIndex < 0 || slotIndex >= QueuedCraftCount()) return;
  // The slot's own entry goes: an empty entry before it leaves the lists' places apart.
  _states[slotIndex]->RemoveMessageFromList(_message->QueuedCrafts());
  // This comes second because the state erased here is the one that finds its record in the line
  // above. Later slots then move down by one: after slot 0 of three is removed, the former slot 1
  // is slot 0.
  _states.erase(_states.begin() + slotIndex);
}

// The queue does not change itself here. It names itself as the target and goes through the
// installed user manager, which by default hands on to the engine. The state factory's Ref is a
// temporary that lives until the call returns, so the raw pointer must not be kept beyond it.
void UserGlobalCraftQueue::EnqueueCraft(int craftId) {
  UserGlobalCraftQueueManagerFactory::GetUserGlobalCraftQueueManager()->EnqueueCraft(
      this, UserGlobalCraftQueueStateFactory::GetUserGlobalCraftQueueStateFactory().Get(), craftId);
}

void UserGlobalCraftQueue::CompleteCraftsUpToSlot(int slotIndex) {
  UserGlobalCraftQueueManagerFactory::GetUserGlobalCraftQueueManager()->CompleteCraftsUpToSlot(
      this, slotIndex);
}

// Neither the slot index nor the new start time is checked here; both go on as given.
void UserGlobalCraftQueue::FertilizeSlot(int slotIndex, int64_t newStartTime) {
  UserGlobalCraftQueueManagerFactory::GetUserGlobalCraftQueueManager()->FertilizeSlot(
      this, slotIndex, newStartTime);
}

void UserGlobalCraftQueue::RemoveCraftAtSlot(int slotIndex) {
  UserGlobalCraftQueueManagerFactory::GetUserGlobalCraftQueueManager()->RemoveCraftAtSlot(
      this, slotIndex);
}

void UserGlobalCraftQueue::UnlockNextSlot() {
  UserGlobalCraftQueueManagerFactory::GetUserGlobalCraftQueueManager()->UnlockNextSlot(this);
}

bool UserGlobalCraftQueueList::IsQueueEmpty(int queueId) const {
  return _globalQueueDictionary.At(queueId)->QueuedCraftCount() == 0;
}

// A snapshot in the map's order. The vector belongs to the caller and does not gain queues added
// later, but the queues in it are the list's own objects.
std::vector<Ref<UserGlobalCraftQueue>> UserGlobalCraftQueueList::UserGlobalCraftQueues() const {
  std::vector<Ref<UserGlobalCraftQueue>> queues;
  for (const auto& [id, queue] : _globalQueueDictionary) queues.push_back(queue);
  return queues;
}

void UserGlobalCraftQueueList::UpdateOrAddUserGlobalCraftQueue(
    const Ref<UserGlobalCraftQueueMessage>& message) {
  // A queue can be added before there is any player data. The write below needs a dictionary to go
  // into.
  if (!Data()) SetData(New<UserGlobalCraftQueueDictionaryMessage>());
  // The dictionary and the new queue hold the same record, so what the queue's setters change can
  // be read in the data as well. The message must not be null, since its id is the key.
  Data()->data[message->craftQueueId] = message;
  // An existing queue under this id is replaced, not updated. A Ref taken earlier stays on the
  // former object, so look the queue up again after this call.
  _globalQueueDictionary[message->craftQueueId] = New<UserGlobalCraftQueue>(message);
}

void UserGlobalCraftQueueList::HandleDataUpdated(
    const Ref<UserGlobalCraftQueueDictionaryMessage>& data) {
  // Rebuilt from nothing, so a queue that is absent from the new data disappears. Null data leaves
  // the list empty. Refs taken before the update keep the old objects and no longer follow the
  // list.
  _globalQueueDictionary.Clear();
  if (!data) return;
  for (const auto& [id, record] : data->data) {
    // Filed under the dictionary's key, not under the id inside the record. A null record is
    // skipped, so a look-up of its id gives null.
    if (record) _globalQueueDictionary[id] = New<UserGlobalCraftQueue>(record);
  }
}

// This method and the four after it pass their arguments on unchanged. The class is the place
// where SetUserGlobalCraftQueueManager can put other behaviour between a queue and the engine.
void UserGlobalCraftQueueManager::EnqueueCraft(CraftQueue::IUserCraftQueue* queue,
                                               CraftQueue::IUserCraftQueueStateFactory* states,
                                               int craftId) {
  EngineUsers()->EnqueueCraft(queue, states, craftId);
}
void UserGlobalCraftQueueManager::CompleteCraftsUpToSlot(CraftQueue::IUserCraftQueue* queue,
                                                         int slotIndex) {
  EngineUsers()->CompleteCraftsUpToSlot(queue, slotIndex);
}
void UserGlobalCraftQueueManager::FertilizeSlot(CraftQueue::IUserCraftQueue* queue, int slotIndex,
                                                int64_t time) {
  EngineUsers()->FertilizeSlot(queue, slotIndex, time);
}
void UserGlobalCraftQueueManager::RemoveCraftAtSlot(CraftQueue::IUserCraftQueue* queue,
                                                    int slotIndex) {
  EngineUsers()->RemoveCraftAtSlot(queue, slotIndex);
}
void UserGlobalCraftQueueManager::UnlockNextSlot(CraftQueue::IUserCraftQueue* queue) {
  EngineUsers()->UnlockNextSlot(queue);
}

// The new state belongs to no queue yet. It joins one through AddQueuedCraft, which accepts this
// concrete type.
Ref<CraftQueue::IUserCraftQueueState> DefaultUserGlobalCraftQueueStateFactory::MakeState(
    int craftId) {
  auto record = New<UserGlobalCraftStateMessage>();
  UserGlobalCraftStateMessageExtensions::Initialize(*record, craftId, UserCraftStateProgress::None);
  return New<UserGlobalCraftQueueState>(record);
}

// Change events

Ref<IChangeEvent> DefaultGlobalCraftQueueChangeEventFactory::MakeEnqueueCraftChangeEvent(
    const CraftQueue::IUserCraftQueue& queue, int craftId, int slotIndex) {
  return New<EnqueueGlobalCraftChangeEventMessage>(QueueIdOf(queue), craftId, slotIndex);
}

Ref<IChangeEvent> DefaultGlobalCraftQueueChangeEventFactory::MakeFertilizeCraftChangeEvent(
    const CraftQueue::IUserCraftQueue& queue, int craftId, int slotIndex, int favorCost,
    const Ref<Currency::ICurrencyCost>&) {
  return New<FertilizeGlobalCraftChangeEventMessage>(QueueIdOf(queue), craftId, slotIndex,
                                                     favorCost);
}

Ref<IChangeEvent> DefaultGlobalCraftQueueChangeEventFactory::MakeStoreCraftChangeEvent(
    const CraftQueue::IUserCraftQueue& queue, int craftId, int itemId, int quantity,
    int slotIndex) {
  return New<StoreGlobalCraftChangeEventMessage>(QueueIdOf(queue), craftId, itemId, quantity,
                                                 slotIndex);
}

Ref<IChangeEvent> DefaultGlobalCraftQueueChangeEventFactory::MakeUnlockSlotChangeEvent(
    const CraftQueue::IUserCraftQueue& queue, int nextSlotIndex, int favorCost,
    const Ref<Currency::ICurrencyCost>&) {
  return New<UnlockGlobalCraftSlotChangeEventMessage>(QueueIdOf(queue), nextSlotIndex, favorCost);
}

// Wrappers

namespace {

/// What the two wrappers read of their records in the same way.
template <class Record>
std::string LootHashPrefixOf(const Record& record, const std::string& eventName) {
  // A record may come without its header; version and time then both count as 0.
  const auto header = record.GetChangeEventMessage();
  // The parts follow each other without separators. Version 3, time 1000, queue 2, craft 15 and
  // slot 0 give "310002150" and then the event's name. Another order or an added separator would
  // change the prefix for the same event.
  return std::to_string(header ? header->version : 0) + std::to_string(header ? header->time : 0) +
         std::to_string(record.craftQueueId) + std::to_string(record.craftId) +
         std::to_string(record.slotIndex) + eventName;
}

std::string EventNameOf(const ProtobufMessage& record) {
  // Keeps what follows the last dot, so "a.b.Name" gives "Name". For a key without a dot rfind
  // returns npos, adding 1 wraps to 0, and the whole key is the name.
  const std::string key = record.GetSerializationKey();
  return key.substr(key.rfind('.') + 1);
}

Vector3 DropPositionOf(int craftQueueId) {
  // Asked of the installed manager, so a replacement that knows a queue's cell decides where the
  // loot drops. GlobalCraftQueueManager itself answers 0 for every queue.
  const uint64_t cellId =
      GlobalCraftQueueManagerFactory::GetGlobalCraftQueueManager()->GetCellIdForGlobalCraftQueueId(
          craftQueueId);
  const auto cell = CellBoard::Cell::GetCellWithCellId(cellId);
  // A queue with no cell on the board still gets a position, the zero vector.
  return cell ? cell->Owner().Position() : Vector3(0);
}

}  // namespace

std::string FertilizeGlobalCraftChangeEvent::LootHashPrefix() const {
  return LootHashPrefixOf(*_record, EventName());
}
std::string FertilizeGlobalCraftChangeEvent::EventName() const {
  return EventNameOf(*_record);
}
Vector3 FertilizeGlobalCraftChangeEvent::DropPosition() const {
  return DropPositionOf(_record->craftQueueId);
}

std::string StoreGlobalCraftChangeEvent::LootHashPrefix() const {
  return LootHashPrefixOf(*_record, EventName());
}
std::string StoreGlobalCraftChangeEvent::EventName() const {
  return EventNameOf(*_record);
}
Vector3 StoreGlobalCraftChangeEvent::DropPosition() const {
  return DropPositionOf(_record->craftQueueId);
}

// Manager

Core::QzEvent<int, int>& GlobalCraftQueueManager::OnGlobalCraftEnqueued() {
  return *_onGlobalCraftEnqueued;
}
Core::QzEvent<int, int>& GlobalCraftQueueManager::OnGlobalCraftStored() {
  return *_onGlobalCraftStored;
}
Core::QzEvent<int, int>& GlobalCraftQueueManager::OnGlobalCraftFertilized() {
  return *_onGlobalCraftFertilized;
}
Core::QzEvent<int, int>& GlobalCraftQueueManager::OnGlobalCraftSlotUnlocked() {
  return *_onGlobalCraftSlotUnlocked;
}

int GlobalCraftQueueManager::GetFertilizeFavorCost(int craftQueueId, int slotIndex, int64_t now) {
  // Players returns a temporary Ref that lives to the end of the statement, which covers the
  // engine's use of the raw pointer. The same holds for the calls below that are written this way.
  return Engine()->GetFertilizeFavorCost(Players(craftQueueId).Get(), slotIndex, now);
}

Ref<Currency::ICurrencyCost> GlobalCraftQueueManager::GetFertilizeCurrencyCost(int craftQueueId,
                                                                               int slotIndex,
                                                                               int64_t now) {
  return Engine()->GetFertilizeCurrencyCost(Players(craftQueueId).Get(), slotIndex, now);
}

int64_t GlobalCraftQueueManager::TimeRemainingUntilSlotFinishes(int craftQueueId, int slotIndex,
                                                                int64_t now) {
  return Engine()->TimeRemainingUntilSlotFinishes(Players(craftQueueId).Get(), slotIndex, now);
}

CraftQueue::ICraftQueueManager::SlotTimes GlobalCraftQueueManager::GetTimeRemainingForSlots(
    int craftQueueId, int64_t now) {
  return Engine()->GetTimeRemainingForSlots(Players(craftQueueId).Get(), now);
}

int64_t GlobalCraftQueueManager::TimeRemainingUntilItemCrafted(int itemId) {
  const auto queues = GlobalCraftQueueIdForProductItemId(itemId);
  if (queues.empty()) return -1;
  const auto player = Players(queues.front()->QueueId());
  if (!player) return -1;
  const auto list = Crafting::CraftList::Instance();
  // Slots are read from the front, and the first one whose craft makes the item is timed. With
  // crafts 4, 7, 7 queued and craft 7 making the item, the answer is for slot 1.
  for (int i = 0; i < player->QueuedCraftCount(); ++i) {
    const auto craft = list->LoadById(player->QueuedCraftAtIndex(i)->CraftId());
    // A craft that the list does not know and a craft without a product are both passed over.
    if (craft && craft->BaseCraft().product && craft->BaseCraft().product->itemId == itemId)
      return Engine()->TimeRemainingUntilSlotFinishes(player.Get(), i, Core::TimeUtils::Now());
  }
  return -1;
}

int GlobalCraftQueueManager::UnlockNextSlotFavorCost(int craftQueueId) {
  return Engine()->UnlockNextSlotFavorCost(Definition(craftQueueId).Get(),
                                           Players(craftQueueId).Get());
}

Ref<Currency::ICurrencyCost> GlobalCraftQueueManager::UnlockNextSlotCurrencyCost(int craftQueueId) {
  return Engine()->UnlockNextSlotCurrencyCost(Definition(craftQueueId).Get(),
                                              Players(craftQueueId).Get());
}

bool GlobalCraftQueueManager::IsCraftQueued(int craftQueueId, int craftId) {
  return Engine()->IsCraftQueued(Players(craftQueueId).Get(), craftId);
}

std::vector<int> GlobalCraftQueueManager::UserCraftQueueIdsWithCraft(int craftId) {
  std::vector<int> ids;
  for (const auto& queue : GlobalCraftQueueList::Instance()->GetQueuesWithCraft(craftId)) {
    // The definitions narrow the search to queues that can make the craft; the player's own queue
    // then decides whether it is in there now.
    if (IsCraftQueued(queue->QueueId(), craftId)) ids.push_back(queue->QueueId());
  }
  return ids;
}

int GlobalCraftQueueManager::CraftsQueued(int craftId) {
  // Counts slots, not queues: a queue that holds crafts 5, 8, 5 adds 2 for craft 5.
  int count = 0;
  for (const int id : UserCraftQueueIdsWithCraft(craftId)) {
    const auto player = Players(id);
    for (int i = 0; i < player->QueuedCraftCount(); ++i) {
      if (player->QueuedCraftAtIndex(i)->CraftId() == craftId) ++count;
    }
  }
  return count;
}

int GlobalCraftQueueManager::CraftsQueuedWithProductItemId(int itemId) {
  // Every slot that holds a craft of the item, in a queue that can make that craft.
  const std::unordered_set<int> making = CraftIdsWithResult(itemId);
  int count = 0;
  for (const auto& queue : GlobalCraftQueueList::Instance()->GetQueuesWithAnyCraft(making)) {
    const auto player = Players(queue->QueueId());
    // The server may define a queue that the player has no record for; it holds nothing to count.
    if (!player) continue;
    // Crafts() returns a new vector on each call. The set below needs its begin and end from one
    // and the same vector, so the copy is kept in a local.
    const std::vector<int> crafts = queue->Crafts();
    const std::unordered_set<int> makes(crafts.begin(), crafts.end());
    for (int i = 0; i < player->QueuedCraftCount(); ++i) {
      const int craft = player->QueuedCraftAtIndex(i)->CraftId();
      // Both sets have to agree. If crafts 4 and 7 make the item and this queue can make 4 and 9,
      // then slots holding 4, 7, 9, 4 count as 2.
      if (making.contains(craft) && makes.contains(craft)) ++count;
    }
  }
  return count;
}

std::vector<Ref<DefaultGlobalCraftQueue>>
GlobalCraftQueueManager::GlobalCraftQueueIdForProductItemId(int productItemId) {
  return GlobalCraftQueueList::Instance()->GetQueuesWithAnyCraft(CraftIdsWithResult(productItemId));
}

bool GlobalCraftQueueManager::EnqueueGlobalCraft(int craftQueueId, int craftId) {
  // The subclass hook comes first, so a refusal leaves the engine uncalled and raises no event.
  if (!CanEnqueueGlobalCraft(craftQueueId, craftId, Core::TimeUtils::Now())) return false;
  if (!Engine()->EnqueueCraft(
          Definition(craftQueueId).Get(), Players(craftQueueId).Get(),
          *GlobalCraftQueueChangeEventFactory::GetGlobalCraftQueueChangeEventFactory(), craftId))
    return false;
  // Raised after the engine has succeeded, so listeners are not told of a craft that was turned
  // down.
  OnGlobalCraftEnqueued().Invoke(craftQueueId, craftId);
  return true;
}

bool GlobalCraftQueueManager::FertilizeGlobalCraft(int craftQueueId, int slotIndex) {
  // One reading of the clock serves both prices, so the favor and the currency cost are for the
  // same moment.
  const int64_t now = Core::TimeUtils::Now();
  const int favor = GetFertilizeFavorCost(craftQueueId, slotIndex, now);
  const auto currency = GetFertilizeCurrencyCost(craftQueueId, slotIndex, now);
  if (!CanFertilizeGlobalCraft()) return false;
  const auto player = Players(craftQueueId);
  if (!Engine()->FertilizeCraft(
          Definition(craftQueueId).Get(), player.Get(),
          *GlobalCraftQueueChangeEventFactory::GetGlobalCraftQueueChangeEventFactory(), slotIndex,
          favor, currency))
    return false;
  OnGlobalCraftFertilized().Invoke(craftQueueId, player->QueuedCraftAtIndex(slotIndex)->CraftId());
  return true;
}

bool GlobalCraftQueueManager::StoreGlobalCraft(int craftQueueId, int slotIndex) {
  const auto player = Players(craftQueueId);
  // Null covers both a queue the player does not have and an index outside it.
  const auto slot = player ? player->QueuedCraftAtIndex(slotIndex) : nullptr;
  if (!slot) return false;
  // The craft's id and, below, its product are read before the engine runs. The steps after the
  // store then do not depend on the slot still being in the queue.
  const int craftId = slot->CraftId();
  const auto craft = Crafting::CraftList::Instance()->LoadById(craftId);
  if (!craft || !CanStoreGlobalCraft()) return false;
  const Ref<CraftProductMessage> product = craft->BaseCraft().product;
  if (!Engine()->StoreCraft(
          Definition(craftQueueId).Get(), player.Get(),
          *GlobalCraftQueueChangeEventFactory::GetGlobalCraftQueueChangeEventFactory(), slotIndex))
    return false;
  // The subclass hook runs first, then the event, then the board host is told. The host gets item
  // id 0 for a craft without a product.
  HandleGlobalCraftStored(craftQueueId, craftId, product);
  OnGlobalCraftStored().Invoke(craftQueueId, craftId);
  CellBoard::CellBoardHostLocator::Get()->GlobalCraftProductHarvested(product ? product->itemId
                                                                              : 0);
  return true;
}

bool GlobalCraftQueueManager::UnlockNextSlot(int craftQueueId) {
  if (!CanUnlockNextSlot(craftQueueId)) return false;
  // Both prices are worked out as arguments, so they are for the queue as it stands before the
  // engine unlocks anything.
  if (!Engine()->UnlockNextSlot(
          Definition(craftQueueId).Get(), Players(craftQueueId).Get(),
          *GlobalCraftQueueChangeEventFactory::GetGlobalCraftQueueChangeEventFactory(),
          UnlockNextSlotFavorCost(craftQueueId), UnlockNextSlotCurrencyCost(craftQueueId)))
    return false;
  OnGlobalCraftSlotUnlocked().Invoke(craftQueueId, 0);
  return true;
}

void GlobalCraftQueueManager::AddGlobalCraftQueuesIfMissing(const std::vector<int>& craftQueueIds) {
  for (const int id : craftQueueIds) AddIndividualGlobalCraftQueueIfMissing(id);
}

void GlobalCraftQueueManager::AddIndividualGlobalCraftQueueIfMissing(int craftQueueId) {
  // A queue the player already has is left alone, so repeated calls do not reset its slots or its
  // crafts.
  if (Players(craftQueueId)) return;
  const auto definition = Definition(craftQueueId);
  // Without a definition there is no starting slot count, so no record is made and a later call
  // can try again.
  if (!definition) return;
  auto record = New<UserGlobalCraftQueueMessage>();
  record->craftQueueId = craftQueueId;
  // If the definition starts with 0 slots, the new queue exists but IsGlobalCraftQueueLocked still
  // reports it as locked.
  record->unlockedSlots = definition->InitialQueueSlots();
  UserGlobalCraftQueueList::Instance()->UpdateOrAddUserGlobalCraftQueue(record);
}

bool GlobalCraftQueueManager::IsGlobalCraftQueueFull(int globalCraftQueueId) {
  const auto player = Players(globalCraftQueueId);
  // Two crafts in two unlocked slots is full. So is a queue with no unlocked slots, because 0 >=
  // 0. A queue the player lacks is not full.
  return player && player->QueuedCraftCount() >= player->UnlockedSlotCount();
}

bool GlobalCraftQueueManager::IsGlobalCraftQueueLocked(int globalCraftQueueId) {
  const auto player = Players(globalCraftQueueId);
  // A missing queue counts as locked, the opposite lean to IsGlobalCraftQueueFull, which answers
  // false for it.
  return !player || player->UnlockedSlotCount() == 0;
}

// Locators

Ref<IGlobalCraftQueueManager> GlobalCraftQueueManagerFactory::GetGlobalCraftQueueManager() {
  return _manager->Get();
}
Ref<IGlobalCraftQueueManager> GlobalCraftQueueManagerFactory::GetDefaultGlobalCraftQueueManager() {
  return _manager->Fallback();
}
void GlobalCraftQueueManagerFactory::SetGlobalCraftQueueManager(
    Ref<IGlobalCraftQueueManager> manager) {
  _manager->Set(std::move(manager));
}

// The manager fetches this anew for each enqueue, speed-up, store and unlock, so a factory set in
// between serves the next operation.
Ref<CraftQueue::ICraftQueueChangeEventFactory>
GlobalCraftQueueChangeEventFactory::GetGlobalCraftQueueChangeEventFactory() {
  return _factory->Get();
}
Ref<CraftQueue::ICraftQueueChangeEventFactory>
GlobalCraftQueueChangeEventFactory::GetDefaultGlobalCraftQueueChangeEventFactory() {
  return _factory->Fallback();
}
void GlobalCraftQueueChangeEventFactory::SetGlobalCraftQueueChangeEventFactory(
    Ref<CraftQueue::ICraftQueueChangeEventFactory> factory) {
  _factory->Set(std::move(factory));
}

// The changing calls of UserGlobalCraftQueue come through here, each with its own look-up.
Ref<CraftQueue::IUserCraftQueueManager>
UserGlobalCraftQueueManagerFactory::GetUserGlobalCraftQueueManager() {
  return _manager->Get();
}
Ref<CraftQueue::IUserCraftQueueManager>
UserGlobalCraftQueueManagerFactory::GetDefaultUserGlobalCraftQueueManager() {
  return _manager->Fallback();
}
void UserGlobalCraftQueueManagerFactory::SetUserGlobalCraftQueueManager(
    Ref<CraftQueue::IUserCraftQueueManager> manager) {
  _manager->Set(std::move(manager));
}

// Used by UserGlobalCraftQueue::EnqueueCraft. A replacement has to make UserGlobalCraftQueueState
// objects, since AddQueuedCraft drops other kinds.
Ref<CraftQueue::IUserCraftQueueStateFactory>
UserGlobalCraftQueueStateFactory::GetUserGlobalCraftQueueStateFactory() {
  return _factory->Get();
}
Ref<CraftQueue::IUserCraftQueueStateFactory>
UserGlobalCraftQueueStateFactory::GetDefaultUserGlobalCraftQueueStateFactory() {
  return _factory->Fallback();
}
void UserGlobalCraftQueueStateFactory::SetUserGlobalCraftQueueStateFactory(
    Ref<CraftQueue::IUserCraftQueueStateFactory> factory) {
  _factory->Set(std::move(factory));
}

}  // namespace Tarnix::GlobalCraftQueue
