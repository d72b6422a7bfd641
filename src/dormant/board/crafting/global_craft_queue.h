/*
 * Declares craft queues as thin views over protocol records: a definition or a player's queue
 * holds a Ref to its message and reads or writes the fields there. Two context models turn
 * incoming dictionaries into such views by queue id, and the manager combines one view from each
 * list for the engine. The change event wrappers expose stored speed-ups and crafts to the loot
 * code. The four factories at the end hold replaceable services, through which the views and the
 * manager reach each other without naming a concrete class.
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

#include "base/static.h"
#include "client/change_events/change_event_factory.h"
#include "client/context/game_context_model.h"
#include "core/events/qz_event.h"
#include "core/lifecycle/disposable.h"
#include "dormant/board/crafting/craft_queue.h"
#include "dormant/board/loot/loot_drop_change_event.h"
#include "protocol/messages/dormant/board/global_craft_queue.gen.h"

namespace Tarnix {
// Declared and not included, because this header names it only inside a Ref parameter.
class CraftProductMessage;
}  // namespace Tarnix

// The player's own craft queues, one per queue that the server defines, whatever stands on the
// board. They pay in favor points: a speed-up costs the craft's price for the time left, and a
// slot the definition's one price for every slot.

namespace Tarnix::GlobalCraftQueue {

// What a server-defined queue adds to the engine's view of a queue: its identity and grouping. The
// engine can work from the ICraftQueue part alone.
class IGlobalCraftQueue : public CraftQueue::ICraftQueue {
 public:
  // Has to come before the getters, which read the message.
  virtual void SetupWithMessage(Ref<IGlobalCraftQueueMessage> message) = 0;
  virtual int QueueId() const = 0;
  virtual int Category() const = 0;
  virtual int Subcategory() const = 0;
  virtual std::string Name() const = 0;
};

// A definition read straight from its message, with no copied fields that could fall out of step.
// The unlock price in currency is the one thing it caches.
class DefaultGlobalCraftQueue final : public IGlobalCraftQueue {
 public:
  void SetupWithMessage(Ref<IGlobalCraftQueueMessage> message) override;
  int QueueId() const override { return Base().id; }
  int Category() const override { return Base().category; }
  int Subcategory() const override { return Base().subcategory; }
  std::string Name() const override { return Base().name; }
  int InitialQueueSlots() const override { return Base().initialQueueSlots; }
  int MaxQueueSlots() const override { return Base().maxQueueSlots; }
  // Returns a copy. Keep it in a local before taking iterators from it.
  std::vector<int> Crafts() const override { return Base().crafts; }
  bool CanMakeCraft(int craftId) const override;
  /// The same for every slot.
  int UnlockSlotFavorCost(int) const override;
  Ref<Currency::ICurrencyCost> UnlockSlotCurrencyCost(int) const override;

 private:
  // Goes through _message without a check, so it needs SetupWithMessage to have run with a real
  // message. The record comes back non-const even from a const method, and a write through it
  // would change the shared definition.
  GlobalCraftQueueMessage& Base() const { return _message->BaseGlobalCraftQueue(); }

  Ref<IGlobalCraftQueueMessage> _message;
  // Mutable because the const getter fills it on first use. An empty optional means not worked out
  // yet; a filled one may still hold a null Ref, for no currency price.
  mutable std::optional<Ref<Currency::ICurrencyCost>> _unlockSlotCurrencyCost;
};

/// The definitions by queue id.
template <class T, class S>
class BaseGlobalCraftQueueList
    : public Core::GameContextModel<GlobalCraftQueueDictionaryMessage, S> {
 public:
  /// The id must be present.
  Ref<T> operator[](int queueId) const { return _globalQueueDictionary.At(queueId); }
  // Asks the same map that operator[] reads, so it can guard that call.
  bool ContainsKey(int queueId) const { return _globalQueueDictionary.Contains(queueId); }
  // The look-up for an id that may be absent: it gives null where operator[] demands a present id.
  Ref<T> LoadById(int queueId) const { return _globalQueueDictionary.GetOr(queueId); }
  /// In the map's order.
  std::vector<Ref<T>> GetQueuesWithCraft(int craftId) const {
    // Asks each definition in turn, so the cost grows with the number of queues and the length of
    // their craft lists.
    std::vector<Ref<T>> queues;
    for (const auto& [id, queue] : _globalQueueDictionary) {
      if (queue->CanMakeCraft(craftId)) queues.push_back(queue);
    }
    return queues;
  }
  /// In the map's order, each once: the queues that can make any of the crafts.
  std::vector<Ref<T>> GetQueuesWithAnyCraft(const std::unordered_set<int>& craftIds) const {
    std::vector<Ref<T>> queues;
    // With no crafts to look for no queue can match, so the walk and its copies of the craft lists
    // are spared.
    if (craftIds.empty()) return queues;
    for (const auto& [id, queue] : _globalQueueDictionary) {
      // One match is enough, so a queue that makes several of the crafts is still added once. If
      // crafts 4 and 7 are asked for, a queue that makes 4, 7 and 9 appears a single time. The
      // temporary list from Crafts() lives until any_of has returned its bool.
      if (std::ranges::any_of(queue->Crafts(), [&](int craft) { return craftIds.contains(craft); }))
        queues.push_back(queue);
    }
    return queues;
  }

 protected:
  // Replaces the whole set of definitions. Queues missing from the new data are gone, and null
  // data leaves none. Definitions handed out earlier stay alive through their Refs but are no
  // longer the ones in the list.
  void HandleDataUpdated(const Ref<GlobalCraftQueueDictionaryMessage>& data) override {
    _globalQueueDictionary.Clear();
    if (!data) return;
    for (const auto& [id, record] : data->data) {
      const auto message = As<IGlobalCraftQueueMessage>(record);
      // A null entry, or one that is not a global queue message, is left out, so LoadById gives
      // null for its id.
      if (!message) continue;
      auto queue = New<T>();
      // Set up before it is filed, so what the look-ups find in the map already has its message.
      queue->SetupWithMessage(message);
      _globalQueueDictionary[id] = queue;
    }
  }

 private:
  // Its order is the order of the queues that the look-ups return, and so decides which comes
  // first when several can make an item.
  OrderedMap<int, Ref<T>> _globalQueueDictionary;
};

// Names itself as the model type, which gives this list its own Instance().
class GlobalCraftQueueList final
    : public BaseGlobalCraftQueueList<DefaultGlobalCraftQueue, GlobalCraftQueueList> {};

// One queued craft seen through its record. The state has no fields of its own, so a change made
// here is a change to the player's data.
class UserGlobalCraftQueueState final : public CraftQueue::IUserCraftQueueState {
 public:
  explicit UserGlobalCraftQueueState(Ref<UserGlobalCraftStateMessage> message)
      : _message(std::move(message)) {}
  const Ref<UserGlobalCraftStateMessage>& Message() const { return _message; }
  int CraftId() const override { return _message->craftId; }
  // 1 is a craft finished by a speed-up and 2 one that ran its course. Both count as finished, but
  // IsFertilized is true for 1 alone.
  bool IsInFinishedState() const override { return _message->_state == 1 || _message->_state == 2; }
  bool IsFertilized() const override { return _message->_state == 1; }
  void SetFertilized() override { _message->_state = 1; }
  // Overwrites whatever was there: a slot marked 1 becomes 2 and then no longer reports as
  // fertilized.
  void SetCompleted() override { _message->_state = 2; }
  void AddMessageToList(std::vector<Ref<UserGlobalCraftStateMessage>>& messageList) const {
    // Adds the same record, not a copy, which is what lets RemoveMessageFromList find it again
    // later.
    messageList.push_back(_message);
  }
  /// Takes its own record out of a list that holds it.
  void RemoveMessageFromList(std::vector<Ref<UserGlobalCraftStateMessage>>& messageList) const {
    // Looks for the record and not for a position, because positions in the record's list and slot
    // indexes can differ. At most one entry goes, and a list without the record is left as it is.
    if (const auto found = std::ranges::find(messageList, _message); found != messageList.end())
      messageList.erase(found);
  }

 private:
  Ref<UserGlobalCraftStateMessage> _message;
};

namespace UserGlobalCraftStateMessageExtensions {
// Sets the craft and the progress together, for a record that has just been made.
void Initialize(UserGlobalCraftStateMessage& message, int craftId,
                CraftQueue::UserCraftStateProgress state);
CraftQueue::UserCraftStateProgress GetState(const UserGlobalCraftStateMessage& message);
void SetState(UserGlobalCraftStateMessage& message, CraftQueue::UserCraftStateProgress state);
}  // namespace UserGlobalCraftStateMessageExtensions

// Adds the queue's id to the engine's view of a player's queue. The change event factory casts to
// this type to learn which queue an event is about.
class IUserGlobalCraftQueue : public CraftQueue::IUserCraftQueue {
 public:
  virtual int CraftQueueId() const = 0;
};

/// One of the player's queues, over its record.
class UserGlobalCraftQueue final : public IUserGlobalCraftQueue {
 public:
  // Accepts null and then starts from an empty record. It makes one state for each non-null queued
  // craft.
  explicit UserGlobalCraftQueue(Ref<UserGlobalCraftQueueMessage> message);

  const Ref<UserGlobalCraftQueueMessage>& Message() const { return _message; }
  int CraftQueueId() const override { return _message->craftQueueId; }
  int UnlockedSlotCount() const override { return _message->unlockedSlots; }
  // Writes the count as given, without comparing it to the definition's maximum.
  void SetUnlockedSlotCount(int count) override { _message->unlockedSlots = count; }
  // One start time serves the whole queue; the record of a slot is not given one of its own by
  // this class.
  int64_t StartTime() const override { return _message->startTime; }
  void SetStartTime(int64_t time) override { _message->startTime = time; }
  // Counts the states, not the entries in the record, so empty entries do not take up a slot.
  int QueuedCraftCount() const override { return int(_states.size()); }
  Ref<CraftQueue::IUserCraftQueueState> QueuedCraftAtIndex(int slotIndex) const override;
  // Adds at the end, so the order of the calls is the order of the slots.
  void AddQueuedCraft(Ref<CraftQueue::IUserCraftQueueState> queuedCraft) override;
  void RemoveQueuedCraftAtIndex(int slotIndex) override;
  void EnqueueCraft(int craftId) override;
  void CompleteCraftsUpToSlot(int slotIndex) override;
  void FertilizeSlot(int slotIndex, int64_t newStartTime) override;
  void RemoveCraftAtSlot(int slotIndex) override;
  void UnlockNextSlot() override;

 private:
  // Shared with the list's dictionary when the queue was made by UserGlobalCraftQueueList, so
  // writes here reach the stored data.
  Ref<UserGlobalCraftQueueMessage> _message;
  // Runs beside the record's list of queued crafts. Change both together, through AddQueuedCraft
  // and RemoveQueuedCraftAtIndex; an index into one is not necessarily an index into the other.
  std::vector<Ref<UserGlobalCraftQueueState>> _states;
};

/// The player's queues by queue id.
class UserGlobalCraftQueueList final
    : public Core::GameContextModel<UserGlobalCraftQueueDictionaryMessage,
                                    UserGlobalCraftQueueList> {
 public:
  // Gives null for a queue the player does not have, unlike operator[] of the definitions, which
  // needs the id to be present.
  Ref<UserGlobalCraftQueue> operator[](int queueId) const { return LoadByCraftQueueId(queueId); }
  bool ContainsKey(int queueId) const { return _globalQueueDictionary.Contains(queueId); }
  Ref<UserGlobalCraftQueue> LoadByCraftQueueId(int queueId) const {
    return _globalQueueDictionary.GetOr(queueId);
  }
  /// The queue must exist.
  bool IsQueueEmpty(int queueId) const;
  std::vector<Ref<UserGlobalCraftQueue>> UserGlobalCraftQueues() const;
  void UpdateOrAddUserGlobalCraftQueue(const Ref<UserGlobalCraftQueueMessage>& message);

 protected:
  void HandleDataUpdated(const Ref<UserGlobalCraftQueueDictionaryMessage>& data) override;

 private:
  // Views built over the records in Data(). A whole new dictionary rebuilds them in
  // HandleDataUpdated; a single queue changes through UpdateOrAddUserGlobalCraftQueue, which
  // writes to both places.
  OrderedMap<int, Ref<UserGlobalCraftQueue>> _globalQueueDictionary;
};

// Keeps no state: the queue to change comes in with each call, so one instance serves all of the
// player's queues.
class UserGlobalCraftQueueManager final : public CraftQueue::IUserCraftQueueManager {
 public:
  void EnqueueCraft(CraftQueue::IUserCraftQueue* queue,
                    CraftQueue::IUserCraftQueueStateFactory* states, int craftId) override;
  void CompleteCraftsUpToSlot(CraftQueue::IUserCraftQueue* queue, int slotIndex) override;
  void FertilizeSlot(CraftQueue::IUserCraftQueue* queue, int slotIndex, int64_t time) override;
  void RemoveCraftAtSlot(CraftQueue::IUserCraftQueue* queue, int slotIndex) override;
  void UnlockNextSlot(CraftQueue::IUserCraftQueue* queue) override;
};

// Makes the one kind of state that UserGlobalCraftQueue accepts.
class DefaultUserGlobalCraftQueueStateFactory final
    : public CraftQueue::IUserCraftQueueStateFactory {
 public:
  Ref<CraftQueue::IUserCraftQueueState> MakeState(int craftId) override;
};

/// The global records, each with the queue's id; they carry favor prices, not currency ones.
class DefaultGlobalCraftQueueChangeEventFactory final
    : public CraftQueue::ICraftQueueChangeEventFactory {
 public:
  Ref<IChangeEvent> MakeEnqueueCraftChangeEvent(const CraftQueue::IUserCraftQueue& queue,
                                                int craftId, int slotIndex) override;
  Ref<IChangeEvent> MakeFertilizeCraftChangeEvent(
      const CraftQueue::IUserCraftQueue& queue, int craftId, int slotIndex, int favorCost,
      const Ref<Currency::ICurrencyCost>& currencyCost) override;
  Ref<IChangeEvent> MakeStoreCraftChangeEvent(const CraftQueue::IUserCraftQueue& queue, int craftId,
                                              int itemId, int quantity, int slotIndex) override;
  Ref<IChangeEvent> MakeUnlockSlotChangeEvent(
      const CraftQueue::IUserCraftQueue& queue, int nextSlotIndex, int favorCost,
      const Ref<Currency::ICurrencyCost>& currencyCost) override;
};

// Disposable is a virtual base, so a manager that also inherits it by another path has a single
// one.
class IGlobalCraftQueueManager : public virtual Core::IDisposable {
 public:
  virtual void Initialize() = 0;
  virtual int GetFertilizeFavorCost(int craftQueueId, int slotIndex, int64_t now) = 0;
  virtual int64_t TimeRemainingUntilSlotFinishes(int craftQueueId, int slotIndex, int64_t now) = 0;
  /// -1 when nothing queued makes it.
  virtual int64_t TimeRemainingUntilItemCrafted(int itemId) = 0;
  /// The asker's own copy: the engine's answer is remade at its next look.
  virtual CraftQueue::ICraftQueueManager::SlotTimes GetTimeRemainingForSlots(int craftQueueId,
                                                                             int64_t now) = 0;
  virtual bool CanUnlockNextSlot(int craftQueueId) = 0;
  virtual int UnlockNextSlotFavorCost(int craftQueueId) = 0;
  virtual uint64_t GetCellIdForGlobalCraftQueueId(int globalCraftQueueId) = 0;
  virtual bool IsCraftQueued(int craftQueueId, int craftId) = 0;
  virtual std::vector<int> UserCraftQueueIdsWithCraft(int craftId) = 0;
  virtual int CraftsQueued(int craftId) = 0;
  virtual int CraftsQueuedWithProductItemId(int itemId) = 0;
  // Despite its name it returns the definitions themselves, not their ids.
  virtual std::vector<Ref<DefaultGlobalCraftQueue>> GlobalCraftQueueIdForProductItemId(
      int productItemId) = 0;
  virtual bool EnqueueGlobalCraft(int craftQueueId, int craftId) = 0;
  virtual bool FertilizeGlobalCraft(int craftQueueId, int slotIndex) = 0;
  virtual bool StoreGlobalCraft(int craftQueueId, int slotIndex) = 0;
  virtual bool UnlockNextSlot(int craftQueueId) = 0;
  virtual void AddGlobalCraftQueuesIfMissing(const std::vector<int>& craftQueueIds) = 0;
  virtual void AddIndividualGlobalCraftQueueIfMissing(int craftQueueId) = 0;
  virtual bool IsGlobalCraftQueueFull(int globalCraftQueueId) = 0;
  virtual bool IsGlobalCraftQueueLocked(int globalCraftQueueId) = 0;
  // Declared pure again, so an implementation has to provide its own Dispose.
  void Dispose() override = 0;
};

// The default manager. It holds no queues and looks them up for each call. A subclass can change
// what may be enqueued and what follows a store through the protected hooks, and can override the
// other virtual calls.
class GlobalCraftQueueManager : public IGlobalCraftQueueManager {
 public:
  static constexpr int kFirstSlot = 0;
  // Queue id and craft id; an unlock carries craft 0.
  static Core::QzEvent<int, int>& OnGlobalCraftEnqueued();
  static Core::QzEvent<int, int>& OnGlobalCraftStored();
  static Core::QzEvent<int, int>& OnGlobalCraftFertilized();
  static Core::QzEvent<int, int>& OnGlobalCraftSlotUnlocked();

  void Initialize() override {}
  int GetFertilizeFavorCost(int craftQueueId, int slotIndex, int64_t now) override;
  // Not part of IGlobalCraftQueueManager, so a caller that holds the interface can ask for the
  // favor price alone.
  Ref<Currency::ICurrencyCost> GetFertilizeCurrencyCost(int craftQueueId, int slotIndex,
                                                        int64_t now);
  int64_t TimeRemainingUntilSlotFinishes(int craftQueueId, int slotIndex, int64_t now) override;
  int64_t TimeRemainingUntilItemCrafted(int itemId) override;
  CraftQueue::ICraftQueueManager::SlotTimes GetTimeRemainingForSlots(int craftQueueId,
                                                                     int64_t now) override;
  // Does not refuse by itself. UnlockNextSlot can still fail, since the engine's answer counts as
  // well.
  bool CanUnlockNextSlot(int) override { return true; }
  int UnlockNextSlotFavorCost(int craftQueueId) override;
  Ref<Currency::ICurrencyCost> UnlockNextSlotCurrencyCost(int craftQueueId);
  // This manager ties no queue to a cell. Loot positions are looked up with the id 0 unless a
  // subclass or a replacement answers otherwise.
  uint64_t GetCellIdForGlobalCraftQueueId(int) override { return 0; }
  bool IsCraftQueued(int craftQueueId, int craftId) override;
  std::vector<int> UserCraftQueueIdsWithCraft(int craftId) override;
  int CraftsQueued(int craftId) override;
  int CraftsQueuedWithProductItemId(int itemId) override;
  std::vector<Ref<DefaultGlobalCraftQueue>> GlobalCraftQueueIdForProductItemId(
      int productItemId) override;
  bool EnqueueGlobalCraft(int craftQueueId, int craftId) override;
  bool FertilizeGlobalCraft(int craftQueueId, int slotIndex) override;
  bool StoreGlobalCraft(int craftQueueId, int slotIndex) override;
  bool UnlockNextSlot(int craftQueueId) override;
  void AddGlobalCraftQueuesIfMissing(const std::vector<int>& craftQueueIds) override;
  void AddIndividualGlobalCraftQueueIfMissing(int craftQueueId) override;
  /// Slots whose time is over still count.
  bool IsGlobalCraftQueueFull(int globalCraftQueueId) override;
  bool IsGlobalCraftQueueLocked(int globalCraftQueueId) override;
  void Dispose() override {}

  // This check and the one below are not virtual, so unlike CanEnqueueGlobalCraft they cannot be
  // overridden in a subclass.
  bool CanFertilizeGlobalCraft() const { return true; }
  bool CanStoreGlobalCraft() const { return true; }

 protected:
  // Asked before the engine is called; returning false ends EnqueueGlobalCraft with nothing
  // changed. The time is the moment of the request, for rules that depend on it.
  virtual bool CanEnqueueGlobalCraft(int craftQueueId, int craftId, int64_t now) { return true; }
  // Runs after a successful store and before the stored event, so an override can finish its work
  // before listeners hear of it. The product is null for a craft that has none.
  virtual void HandleGlobalCraftStored(int craftQueueId, int craftId,
                                       const Ref<CraftProductMessage>& product) {}

 private:
  // The events belong to the class and not to an instance, so subscriptions stay in place when the
  // factory swaps one manager for another.
  static inline Static<Core::QzEvent<int, int>> _onGlobalCraftEnqueued;
  static inline Static<Core::QzEvent<int, int>> _onGlobalCraftStored;
  static inline Static<Core::QzEvent<int, int>> _onGlobalCraftFertilized;
  static inline Static<Core::QzEvent<int, int>> _onGlobalCraftSlotUnlocked;
};

/// The wire side of a global queue's wrapper, which is the same over either record: it goes out and
/// comes back as the record itself. Each wrapper keeps its record as its own `_record`, and this
/// base reaches it, as the cells' wrappers reach theirs.
template <class Self, class Record>
class GlobalCraftRecordChangeEvent : public Core::IChangeEventWrapper<Record> {
 public:
  // Takes over the Ref it is given. The other methods read through the record without a check, so
  // it must not be null.
  void SetChangeEvent(Ref<Record> changeEvent) override { Me()._record = std::move(changeEvent); }
  Ref<ChangeEventMessage> GetChangeEventMessage() const override {
    return Held().GetChangeEventMessage();
  }
  Bytes Serialize() const override { return Held().Serialize(); }
  // Fills the record already held, so whoever shares that record sees the new contents. A newly
  // made wrapper can be read into directly, because its record is created with it.
  void Deserialize(std::span<const uint8_t> bytes) override { Me()._record->Deserialize(bytes); }
  std::string GetSerializationKey() const override { return Held().GetSerializationKey(); }

 private:
  // A cast without a run-time check. It holds as long as each wrapper names itself as Self, as
  // both below do.
  Self& Me() { return static_cast<Self&>(*this); }
  const Record& Held() const { return *static_cast<const Self&>(*this)._record; }
};

/// A queued speed-up of a global queue, as loot reads it.
class FertilizeGlobalCraftChangeEvent final
    : public GlobalCraftRecordChangeEvent<FertilizeGlobalCraftChangeEvent,
                                          FertilizeGlobalCraftChangeEventMessage>,
      public Loot::ILootDropChangeEvent,
      public Loot::ICraftIdLootConditionChangeEvent {
 public:
  /// Version, time, queue id, craft id, slot index and the event's name, run together.
  std::string LootHashPrefix() const override;
  std::string EventName() const override;
  Vector3 DropPosition() const override;
  // Lets loot conditions ask for the craft without knowing the record's type.
  int CraftId() const override { return _record->craftId; }

 private:
  // Lets the base template reach the private _record.
  friend GlobalCraftRecordChangeEvent;
  // Made with the wrapper so that Deserialize has something to fill.
  Ref<FertilizeGlobalCraftChangeEventMessage> _record =
      New<FertilizeGlobalCraftChangeEventMessage>();
};

/// A queued store of a global queue's craft, as loot reads it.
class StoreGlobalCraftChangeEvent final
    : public GlobalCraftRecordChangeEvent<StoreGlobalCraftChangeEvent,
                                          StoreGlobalCraftChangeEventMessage>,
      public Loot::ILootDropChangeEvent,
      public Loot::ICraftIdLootConditionChangeEvent,
      public Loot::IGlobalCraftQueueIdLootConditionChangeEvent {
 public:
  /// Version, time, queue id, craft id, slot index and the event's name, run together.
  std::string LootHashPrefix() const override;
  std::string EventName() const override;
  Vector3 DropPosition() const override;
  int CraftId() const override { return _record->craftId; }
  // Offered by the store wrapper but not by the speed-up one, so a loot condition on the queue id
  // can apply to stores.
  int GlobalCraftQueueId() const override { return _record->craftQueueId; }

 private:
  friend GlobalCraftRecordChangeEvent;
  Ref<StoreGlobalCraftChangeEventMessage> _record = New<StoreGlobalCraftChangeEventMessage>();
};

// Holds static members alone, so it cannot be constructed. The one service behind them is shared
// by the whole program.
class GlobalCraftQueueManagerFactory final {
 public:
  GlobalCraftQueueManagerFactory() = delete;
  static Ref<IGlobalCraftQueueManager> GetGlobalCraftQueueManager();
  static Ref<IGlobalCraftQueueManager> GetDefaultGlobalCraftQueueManager();
  /// Disposes of the one before and initialises the new one.
  static void SetGlobalCraftQueueManager(Ref<IGlobalCraftQueueManager> manager);

 private:
  /// The installed manager, else the default made on first use; each is initialised when it comes
  /// and disposed when it goes.
  static inline Static<CraftQueue::ReplaceableService<
      IGlobalCraftQueueManager, GlobalCraftQueueManager, CraftQueue::InitializeAndDispose>>
      _manager;
};

// Decides which records the engine's operations produce. The default makes the global ones, which
// carry a queue id.
class GlobalCraftQueueChangeEventFactory final {
 public:
  GlobalCraftQueueChangeEventFactory() = delete;
  static Ref<CraftQueue::ICraftQueueChangeEventFactory> GetGlobalCraftQueueChangeEventFactory();
  static Ref<CraftQueue::ICraftQueueChangeEventFactory>
  GetDefaultGlobalCraftQueueChangeEventFactory();
  static void SetGlobalCraftQueueChangeEventFactory(
      Ref<CraftQueue::ICraftQueueChangeEventFactory> factory);

 private:
  /// The installed factory, else the default made on first use.
  static inline Static<CraftQueue::ReplaceableService<CraftQueue::ICraftQueueChangeEventFactory,
                                                      DefaultGlobalCraftQueueChangeEventFactory>>
      _factory;
};

// Stands between a player's queue and the engine's user side, so a replacement sees the changing
// calls that are made on the queue itself.
class UserGlobalCraftQueueManagerFactory final {
 public:
  UserGlobalCraftQueueManagerFactory() = delete;
  static Ref<CraftQueue::IUserCraftQueueManager> GetUserGlobalCraftQueueManager();
  static Ref<CraftQueue::IUserCraftQueueManager> GetDefaultUserGlobalCraftQueueManager();
  static void SetUserGlobalCraftQueueManager(Ref<CraftQueue::IUserCraftQueueManager> manager);

 private:
  /// The installed manager, else the default made on first use.
  static inline Static<CraftQueue::ReplaceableService<CraftQueue::IUserCraftQueueManager,
                                                      UserGlobalCraftQueueManager>>
      _manager;
};

// Supplies the factory that a queue passes along when it enqueues, from which the state of the new
// slot is made.
class UserGlobalCraftQueueStateFactory final {
 public:
  UserGlobalCraftQueueStateFactory() = delete;
  static Ref<CraftQueue::IUserCraftQueueStateFactory> GetUserGlobalCraftQueueStateFactory();
  static Ref<CraftQueue::IUserCraftQueueStateFactory> GetDefaultUserGlobalCraftQueueStateFactory();
  static void SetUserGlobalCraftQueueStateFactory(
      Ref<CraftQueue::IUserCraftQueueStateFactory> factory);

 private:
  /// The installed factory, else the default made on first use.
  static inline Static<CraftQueue::ReplaceableService<CraftQueue::IUserCraftQueueStateFactory,
                                                      DefaultUserGlobalCraftQueueStateFactory>>
      _factory;
};

}  // namespace Tarnix::GlobalCraftQueue
