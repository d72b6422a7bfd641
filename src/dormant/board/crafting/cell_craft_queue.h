#pragma once

#include <cstdint>
#include <vector>

#include "base/static.h"
#include "client/context/game_context_model.h"
#include "core/collections/schedule.h"
#include "core/events/qz_event.h"
#include "dormant/board/cells/cell_change_events.h"
#include "dormant/board/crafting/craft_queue.h"
#include "protocol/messages/dormant/board/cell_craft_queue.gen.h"

// The queue of a crafting cell: its kind is defined per board item, and each placed cell of that
// item has a queue of its own, known by the cell's id. It has no favor prices: a speed-up costs
// the craft's currency price, and a slot the price of the unlock schedule.

namespace Tarnix::CellBoard {

class ICellCraftQueue : public CraftQueue::ICraftQueue {};

class CellCraftQueue final : public ICellCraftQueue {
 public:
  explicit CellCraftQueue(Ref<CellCraftQueueMessage> message);

  int ItemId() const { return _message->itemId; }
  int InitialQueueSlots() const override { return _message->initialQueueSlots; }
  int MaxQueueSlots() const override { return _message->maxQueueSlots; }
  std::vector<int> Crafts() const override { return _message->craftIds; }
  bool CanMakeCraft(int craftId) const override;
  int UnlockSlotFavorCost(int) const override { return 0; }
  /// The scheduled price of the nearest slot at or below. Below the first it is none, which stands
  /// for the null cost: the queue engine takes none as free and spends nothing, and the records
  /// carry an empty group for it, where a cost object of no currency would have to be afforded
  /// through the host.
  Ref<Currency::ICurrencyCost> UnlockSlotCurrencyCost(int slotIndex) const override;

 private:
  Ref<CellCraftQueueMessage> _message;
  Core::Schedule<int, Ref<Currency::ICurrencyCost>> _slotUnlockSchedule;
};

/// The queues' kinds by board item id.
class CellCraftQueueMap final : public Core::GameContextModel<CellCraftQueueListMessage> {
 public:
  /// Its key in the game context.
  static constexpr char kCellCraftQueuePropertyName[] = "CellCraftQueueMap";

  Ref<CellCraftQueue> QueueForItemId(int itemId) const {
    return _cellCraftQueueItemIdMap.GetOr(itemId);
  }

 private:
  void HandleDataUpdated(const Ref<CellCraftQueueListMessage>& data) override;
  OrderedMap<int, Ref<CellCraftQueue>> _cellCraftQueueItemIdMap;
};

/// One slot of a cell's queue, over its record.
class UserCellCraftQueueState final : public CraftQueue::IUserCraftQueueState {
 public:
  explicit UserCellCraftQueueState(Ref<UserCellCraftQueueStateMessage> message)
      : _message(std::move(message)) {}

  const Ref<UserCellCraftQueueStateMessage>& Message() const { return _message; }
  int CraftId() const override { return _message->craftId; }
  bool IsInFinishedState() const override;
  bool IsFertilized() const override;
  void SetFertilized() override;
  void SetCompleted() override;

 private:
  Ref<UserCellCraftQueueStateMessage> _message;
};

namespace UserCellCraftStateMessageExtensions {
void Initialize(UserCellCraftQueueStateMessage& message, int craftId,
                CraftQueue::UserCraftStateProgress state);
CraftQueue::UserCraftStateProgress GetState(const UserCellCraftQueueStateMessage& message);
void SetState(UserCellCraftQueueStateMessage& message, CraftQueue::UserCraftStateProgress state);
}  // namespace UserCellCraftStateMessageExtensions

// The cell queue's fertilize and unlock records: a fresh header for the cell, and the price as a
// currency group (an empty group for the null cost).
namespace FertilizeCellCrafQueueChangeEventMessageExtensions {
void Initialize(FertilizeCellCraftQueueSlotChangeEventMessage& message, uint64_t cellId,
                int craftId, int slotIndex, const Currency::ICurrencyCost* fertilizeCost);
}  // namespace FertilizeCellCrafQueueChangeEventMessageExtensions

namespace UnlockCellCraftQueueSlotChangeEventMessageExtensions {
void Initialize(UnlockCellCraftQueueSlotChangeEventMessage& message, uint64_t cellId, int slotIndex,
                const Currency::ICurrencyCost* unlockCost);
}  // namespace UnlockCellCraftQueueSlotChangeEventMessageExtensions

class IUserCellCraftQueue : public CraftQueue::IUserCraftQueue {
 public:
  virtual uint64_t CellId() const = 0;
  virtual void SetCellId(uint64_t cellId) = 0;
};

/// A cell's queue, over the record it was built from: its changes are that record's.
class UserCellCraftQueue final : public IUserCellCraftQueue {
 public:
  UserCellCraftQueue(Ref<UserCellCraftQueueMessage> message, uint64_t cellId);

  const Ref<UserCellCraftQueueMessage>& Message() const { return _message; }
  uint64_t CellId() const override { return _cellId; }
  void SetCellId(uint64_t cellId) override { _cellId = cellId; }
  int UnlockedSlotCount() const override { return _message->unlockedSlots; }
  void SetUnlockedSlotCount(int count) override { _message->unlockedSlots = count; }
  int64_t StartTime() const override { return _message->startTime; }
  void SetStartTime(int64_t time) override { _message->startTime = time; }
  int QueuedCraftCount() const override { return int(_states.size()); }
  Ref<CraftQueue::IUserCraftQueueState> QueuedCraftAtIndex(int slotIndex) const override;
  /// Takes only a cell queue's slot.
  void AddQueuedCraft(Ref<CraftQueue::IUserCraftQueueState> queuedCraft) override;
  void RemoveQueuedCraftAtIndex(int slotIndex) override;
  void EnqueueCraft(int craftId) override;
  void CompleteCraftsUpToSlot(int slotIndex) override;
  void FertilizeSlot(int slotIndex, int64_t newStartTime) override;
  void RemoveCraftAtSlot(int slotIndex) override;
  void UnlockNextSlot() override;

 private:
  Ref<UserCellCraftQueueMessage> _message;
  uint64_t _cellId;
  std::vector<Ref<UserCellCraftQueueState>> _states;
};

class IUserCellCraftQueueManager : public CraftQueue::IUserCraftQueueManager {};

/// Hands the edits to the engine's.
class UserCellCraftQueueManager final : public IUserCellCraftQueueManager {
 public:
  void EnqueueCraft(CraftQueue::IUserCraftQueue* userCraftQueue,
                    CraftQueue::IUserCraftQueueStateFactory* stateFactory, int craftId) override;
  void CompleteCraftsUpToSlot(CraftQueue::IUserCraftQueue* userCraftQueue, int slotIndex) override;
  void FertilizeSlot(CraftQueue::IUserCraftQueue* userCraftQueue, int slotIndex,
                     int64_t newStartTime) override;
  void RemoveCraftAtSlot(CraftQueue::IUserCraftQueue* userCraftQueue, int slotIndex) override;
  void UnlockNextSlot(CraftQueue::IUserCraftQueue* userCraftQueue) override;
};

class DefaultUserCellCraftQueueStateFactory final : public CraftQueue::IUserCraftQueueStateFactory {
 public:
  Ref<CraftQueue::IUserCraftQueueState> MakeState(int craftId) override;
};

/// The cell queue's records, each with the cell's id.
class DefaultCellCraftQueueChangeEventFactory final
    : public CraftQueue::ICraftQueueChangeEventFactory {
 public:
  Ref<IChangeEvent> MakeEnqueueCraftChangeEvent(const CraftQueue::IUserCraftQueue& userCraftQueue,
                                                int craftId, int slotIndex) override;
  Ref<IChangeEvent> MakeFertilizeCraftChangeEvent(
      const CraftQueue::IUserCraftQueue& userCraftQueue, int craftId, int slotIndex,
      int fertilizeFavorCost, const Ref<Currency::ICurrencyCost>& fertilizeCurrencyCost) override;
  Ref<IChangeEvent> MakeStoreCraftChangeEvent(const CraftQueue::IUserCraftQueue& userCraftQueue,
                                              int craftId, int itemId, int quantity,
                                              int slotIndex) override;
  Ref<IChangeEvent> MakeUnlockSlotChangeEvent(
      const CraftQueue::IUserCraftQueue& userCraftQueue, int nextSlotIndex, int favorCost,
      const Ref<Currency::ICurrencyCost>& currencyCost) override;
};

class ICellCraftQueueManager : public virtual Core::IGameContextModel {
 public:
  virtual Ref<ICellCraftQueue> CellCraftQueueForItemId(int itemId) = 0;
  virtual int64_t TimeRemainingUntilSlotFinishes(const IUserCellCraftQueue* userCraftQueue,
                                                 int slotIndex, int64_t now) = 0;
  /// The asker's own copy: the engine's answer is remade at its next look.
  virtual CraftQueue::ICraftQueueManager::SlotTimes GetTimeRemainingForSlots(
      const IUserCellCraftQueue* userCraftQueue, int64_t now) = 0;
  virtual bool EnqueueCellCraft(int itemId, IUserCellCraftQueue* userCraftQueue, int craftId) = 0;
  virtual int GetFertilizeFavorCost(const IUserCellCraftQueue* userCraftQueue, int slotIndex,
                                    int64_t now) = 0;
  virtual Ref<Currency::ICurrencyCost> GetFertilizeCurrencyCost(
      const IUserCellCraftQueue* userCraftQueue, int slotIndex, int64_t now) = 0;
  virtual bool FertilizeCellCraft(int itemId, IUserCellCraftQueue* userCraftQueue,
                                  int slotIndex) = 0;
  virtual bool StoreCellCraft(int itemId, IUserCellCraftQueue* userCraftQueue, int slotIndex) = 0;
  virtual int UnlockNextSlotFavorCost(int itemId, const IUserCellCraftQueue* userCraftQueue) = 0;
  virtual Ref<Currency::ICurrencyCost> UnlockNextSlotCurrencyCost(
      int itemId, const IUserCellCraftQueue* userCraftQueue) = 0;
  virtual bool UnlockNextSlot(int itemId, IUserCellCraftQueue* userCraftQueue) = 0;
};

class CellCraftQueueManager : public ICellCraftQueueManager {
 public:
  static constexpr int kFirstSlot = 0;

  // Cell id and craft id; an unlock carries craft 0.
  static Core::QzEvent<uint64_t, int>& OnCellCraftEnqueued();
  static Core::QzEvent<uint64_t, int>& OnCellCraftStored();
  static Core::QzEvent<uint64_t, int>& OnCellCraftFertilized();
  static Core::QzEvent<uint64_t, int>& OnCellCraftSlotUnlocked();

  Ref<ICellCraftQueue> CellCraftQueueForItemId(int itemId) override;
  int64_t TimeRemainingUntilSlotFinishes(const IUserCellCraftQueue* userCraftQueue, int slotIndex,
                                         int64_t now) override;
  CraftQueue::ICraftQueueManager::SlotTimes GetTimeRemainingForSlots(
      const IUserCellCraftQueue* userCraftQueue, int64_t now) override;
  bool EnqueueCellCraft(int itemId, IUserCellCraftQueue* userCraftQueue, int craftId) override;
  int GetFertilizeFavorCost(const IUserCellCraftQueue*, int, int64_t) override { return 0; }
  Ref<Currency::ICurrencyCost> GetFertilizeCurrencyCost(const IUserCellCraftQueue* userCraftQueue,
                                                        int slotIndex, int64_t now) override;
  bool FertilizeCellCraft(int itemId, IUserCellCraftQueue* userCraftQueue, int slotIndex) override;
  bool StoreCellCraft(int itemId, IUserCellCraftQueue* userCraftQueue, int slotIndex) override;
  int UnlockNextSlotFavorCost(int, const IUserCellCraftQueue*) override { return 0; }
  Ref<Currency::ICurrencyCost> UnlockNextSlotCurrencyCost(
      int itemId, const IUserCellCraftQueue* userCraftQueue) override;
  bool UnlockNextSlot(int itemId, IUserCellCraftQueue* userCraftQueue) override;
  void InitGameContextModel(Core::IGameContextController& gcController) override;

  virtual bool CanEnqueueCellCraft(int itemId, const IUserCellCraftQueue* userCraftQueue,
                                   int craftId, int64_t now) {
    return true;
  }
  virtual bool CanUnlockNextSlot(int itemId, const IUserCellCraftQueue* userCraftQueue) {
    return true;
  }
  bool CanFertilizeCellCraft() const { return true; }
  bool CanStoreCellCraft(const IUserCellCraftQueue* userCraftQueue) const {
    return userCraftQueue != nullptr;
  }

  const Ref<CellCraftQueueMap>& Map() const { return _cellCraftQueueMap; }

 private:
  Ref<CellCraftQueueMap> _cellCraftQueueMap;
  static inline Static<Core::QzEvent<uint64_t, int>> _onCellCraftEnqueued;
  static inline Static<Core::QzEvent<uint64_t, int>> _onCellCraftStored;
  static inline Static<Core::QzEvent<uint64_t, int>> _onCellCraftFertilized;
  static inline Static<Core::QzEvent<uint64_t, int>> _onCellCraftSlotUnlocked;
};

/// A queued store of a cell queue, as loot reads it. Its operations stand in the order of its own
/// design, its header first and the record's set-up after the wire side, so it writes them itself
/// rather than take the shared base of the cell records' wrappers, whose order begins with the
/// set-up. On the wire it is the record it wraps.
class StoreCellCraftQueueItemChangeEvent final
    : public Core::IChangeEventWrapper<StoreCellCraftQueueItemChangeEventMessage>,
      public ICellChangeEvent,
      public Loot::ILootDropChangeEvent,
      public Loot::ICraftIdLootConditionChangeEvent {
 public:
  Ref<Tarnix::CellChangeEventMessage> CellChangeEventMessage() const;
  /// The same header, as every cell change event gives it.
  Ref<Tarnix::CellChangeEventMessage> GetCellChangeEventMessage() const override {
    return CellChangeEventMessage();
  }
  Ref<ChangeEventMessage> GetChangeEventMessage() const override;
  Bytes Serialize() const override;
  void Deserialize(std::span<const uint8_t> bytes) override;
  std::string GetSerializationKey() const override;
  /// Keeps the record, and makes the cell's wrapper over it.
  void SetChangeEvent(Ref<StoreCellCraftQueueItemChangeEventMessage> changeEvent) override;
  /// The cell's part, then the craft id and the slot index, run together.
  std::string LootHashPrefix() const override;
  std::string EventName() const override;
  Vector3 DropPosition() const override;
  int CraftId() const override;

 private:
  Ref<StoreCellCraftQueueItemChangeEventMessage> _record;
  Ref<CellChangeEvent> _cellChangeEvent;
};

class CellCraftQueueManagerFactory final {
 public:
  CellCraftQueueManagerFactory() = delete;
  static Ref<ICellCraftQueueManager> GetCellCraftQueueManager();
  static Ref<ICellCraftQueueManager> GetDefaultCellCraftQueueManager();
  static void SetCellCraftQueueManager(Ref<ICellCraftQueueManager> manager);

 private:
  /// The installed manager, else the default made on first use.
  static inline Static<
      CraftQueue::ReplaceableService<ICellCraftQueueManager, CellCraftQueueManager>>
      _manager;
};

class UserCellCraftQueueManagerFactory final {
 public:
  UserCellCraftQueueManagerFactory() = delete;
  static Ref<IUserCellCraftQueueManager> GetUserCellCraftQueueManager();
  static Ref<IUserCellCraftQueueManager> GetDefaultUserCellCraftQueueManager();
  static void SetUserCellCraftQueueManager(Ref<IUserCellCraftQueueManager> manager);

 private:
  /// The installed manager, else the default made on first use.
  static inline Static<
      CraftQueue::ReplaceableService<IUserCellCraftQueueManager, UserCellCraftQueueManager>>
      _manager;
};

class UserCellCraftQueueStateFactory final {
 public:
  UserCellCraftQueueStateFactory() = delete;
  static Ref<CraftQueue::IUserCraftQueueStateFactory> GetUserCellCraftQueueStateFactory();
  static Ref<CraftQueue::IUserCraftQueueStateFactory> GetDefaultUserCellCraftQueueStateFactory();
  static void SetUserCellCraftQueueStateFactory(
      Ref<CraftQueue::IUserCraftQueueStateFactory> factory);

 private:
  /// The installed factory, else the default made on first use.
  static inline Static<CraftQueue::ReplaceableService<CraftQueue::IUserCraftQueueStateFactory,
                                                      DefaultUserCellCraftQueueStateFactory>>
      _factory;
};

class CellCraftQueueChangeEventFactory final {
 public:
  CellCraftQueueChangeEventFactory() = delete;
  static Ref<CraftQueue::ICraftQueueChangeEventFactory> GetCellCraftQueueChangeEventFactory();
  static Ref<CraftQueue::ICraftQueueChangeEventFactory>
  GetDefaultCellCraftQueueChangeEventFactory();
  static void SetCellCraftQueueChangeEventFactory(
      Ref<CraftQueue::ICraftQueueChangeEventFactory> factory);

 private:
  /// The installed factory, else the default made on first use.
  static inline Static<CraftQueue::ReplaceableService<CraftQueue::ICraftQueueChangeEventFactory,
                                                      DefaultCellCraftQueueChangeEventFactory>>
      _factory;
};

}  // namespace Tarnix::CellBoard
