#pragma once

#include <cstdint>
#include <vector>

#include "base/object.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "dormant/board/crafting/replaceable_service.h"

namespace Tarnix {
class IChangeEvent;
}  // namespace Tarnix

namespace Tarnix::Currency {
class ICurrencyCost;
}

// A craft queue is a row of slots in which crafts are made one after another: the first runs from
// the queue's start time for its maturity, the next starts when it ends. This is the engine that
// both kinds of queue, on a cell and global, run on. It keeps no queue of its own: every call is
// handed the queue's definition and the player's queue. A currency cost that is empty is the null
// cost: nothing to pay.

namespace Tarnix::CraftQueue {

enum class UserCraftStateProgress : int32_t { None = 0, Fertilized = 1, Complete = 2 };

/// Stands for a missing slot's time and for a price that can't be paid.
inline constexpr int64_t kUnavailable = 2147483647;

/// A queue as the server defines it.
class ICraftQueue : public virtual Object {
 public:
  virtual int InitialQueueSlots() const = 0;
  virtual int MaxQueueSlots() const = 0;
  virtual std::vector<int> Crafts() const = 0;
  virtual bool CanMakeCraft(int craftId) const = 0;
  virtual int UnlockSlotFavorCost(int slotIndex) const = 0;
  virtual Ref<Currency::ICurrencyCost> UnlockSlotCurrencyCost(int slotIndex) const = 0;
};

/// One occupied slot.
class IUserCraftQueueState : public virtual Object {
 public:
  virtual int CraftId() const = 0;
  virtual bool IsInFinishedState() const = 0;
  virtual bool IsFertilized() const = 0;
  virtual void SetFertilized() = 0;
  virtual void SetCompleted() = 0;
};

class IUserCraftQueueStateFactory : public virtual Object {
 public:
  virtual Ref<IUserCraftQueueState> MakeState(int craftId) = 0;
};

/// The player's queue.
class IUserCraftQueue : public virtual Object {
 public:
  virtual int UnlockedSlotCount() const = 0;
  virtual void SetUnlockedSlotCount(int count) = 0;
  virtual int64_t StartTime() const = 0;
  virtual void SetStartTime(int64_t time) = 0;
  virtual int QueuedCraftCount() const = 0;
  /// Empty outside the list.
  virtual Ref<IUserCraftQueueState> QueuedCraftAtIndex(int slotIndex) const = 0;
  virtual void AddQueuedCraft(Ref<IUserCraftQueueState> queuedCraft) = 0;
  virtual void RemoveQueuedCraftAtIndex(int slotIndex) = 0;

  virtual void EnqueueCraft(int craftId) = 0;
  virtual void CompleteCraftsUpToSlot(int slotIndex) = 0;
  virtual void FertilizeSlot(int slotIndex, int64_t newStartTime) = 0;
  virtual void RemoveCraftAtSlot(int slotIndex) = 0;
  virtual void UnlockNextSlot() = 0;
};

/// Makes the change event of each action for the kind of queue.
class ICraftQueueChangeEventFactory : public virtual Object {
 public:
  virtual Ref<IChangeEvent> MakeEnqueueCraftChangeEvent(const IUserCraftQueue& userCraftQueue,
                                                        int craftId, int slotIndex) = 0;
  virtual Ref<IChangeEvent> MakeFertilizeCraftChangeEvent(
      const IUserCraftQueue& userCraftQueue, int craftId, int slotIndex, int fertilizeFavorCost,
      const Ref<Currency::ICurrencyCost>& fertilizeCurrencyCost) = 0;
  virtual Ref<IChangeEvent> MakeStoreCraftChangeEvent(const IUserCraftQueue& userCraftQueue,
                                                      int craftId, int itemId, int quantity,
                                                      int slotIndex) = 0;
  virtual Ref<IChangeEvent> MakeUnlockSlotChangeEvent(
      const IUserCraftQueue& userCraftQueue, int nextSlotIndex, int favorCost,
      const Ref<Currency::ICurrencyCost>& currencyCost) = 0;
};

class ICraftQueueManager : public virtual Object {
 public:
  using SlotTimes = OrderedMap<int, int64_t>;

  virtual bool IsCraftQueued(const IUserCraftQueue* userCraftQueue, int craftId) = 0;
  virtual int64_t TimeRemainingUntilSlotFinishes(const IUserCraftQueue* userCraftQueue,
                                                 int slotIndex, int64_t now) = 0;
  /// One map, refilled by every timing call: copy it to keep it.
  virtual const SlotTimes& GetTimeRemainingForSlots(const IUserCraftQueue* userCraftQueue,
                                                    int64_t now) = 0;
  virtual bool EnqueueCraft(const ICraftQueue* craftQueue, IUserCraftQueue* userCraftQueue,
                            ICraftQueueChangeEventFactory& changeEventFactory, int craftId) = 0;
  virtual int GetFertilizeFavorCost(const IUserCraftQueue* userCraftQueue, int slotIndex,
                                    int64_t now) = 0;
  virtual Ref<Currency::ICurrencyCost> GetFertilizeCurrencyCost(
      const IUserCraftQueue* userCraftQueue, int slotIndex, int64_t now) = 0;
  virtual bool FertilizeCraft(const ICraftQueue* craftQueue, IUserCraftQueue* userCraftQueue,
                              ICraftQueueChangeEventFactory& changeEventFactory, int slotIndex,
                              int fertilizeFavorCost,
                              const Ref<Currency::ICurrencyCost>& fertilizeCurrencyCost) = 0;
  virtual bool StoreCraft(const ICraftQueue* craftQueue, IUserCraftQueue* userCraftQueue,
                          ICraftQueueChangeEventFactory& changeEventFactory, int slotIndex) = 0;
  virtual int UnlockNextSlotFavorCost(const ICraftQueue* craftQueue,
                                      const IUserCraftQueue* userCraftQueue) = 0;
  virtual Ref<Currency::ICurrencyCost> UnlockNextSlotCurrencyCost(
      const ICraftQueue* craftQueue, const IUserCraftQueue* userCraftQueue) = 0;
  virtual bool UnlockNextSlot(const ICraftQueue* craftQueue, IUserCraftQueue* userCraftQueue,
                              ICraftQueueChangeEventFactory& changeEventFactory,
                              int unlockFavorCost,
                              const Ref<Currency::ICurrencyCost>& unlockCurrencyCost) = 0;
};

/// The rules of every queue: slot timing, and the checks, prices, charges and change events of
/// enqueue, speed-up, store and unlock.
class CraftQueueManager : public ICraftQueueManager {
 public:
  static constexpr int kFirstSlot = 0;

  bool IsCraftQueued(const IUserCraftQueue* userCraftQueue, int craftId) override;
  /// `kUnavailable` for a slot that isn't there.
  int64_t TimeRemainingUntilSlotFinishes(const IUserCraftQueue* userCraftQueue, int slotIndex,
                                         int64_t now) override;
  const SlotTimes& GetTimeRemainingForSlots(const IUserCraftQueue* userCraftQueue,
                                            int64_t now) override;
  /// Slots whose time is over, whatever their progress.
  int NumSlotsWithCompletedCrafts(const IUserCraftQueue* userCraftQueue, int64_t now);

  bool CanEnqueueCraft(const ICraftQueue* craftQueue, const IUserCraftQueue* userCraftQueue,
                       int craftId, int64_t now);
  bool EnqueueCraft(const ICraftQueue* craftQueue, IUserCraftQueue* userCraftQueue,
                    ICraftQueueChangeEventFactory& changeEventFactory, int craftId) override;

  int GetFertilizeFavorCost(const IUserCraftQueue* userCraftQueue, int slotIndex,
                            int64_t now) override;
  Ref<Currency::ICurrencyCost> GetFertilizeCurrencyCost(const IUserCraftQueue* userCraftQueue,
                                                        int slotIndex, int64_t now) override;
  /// Only the running slot: its time is neither over nor longer than its craft's.
  bool CanFertilizeCraft(const ICraftQueue* craftQueue, const IUserCraftQueue* userCraftQueue,
                         int slotIndex, int64_t now, int fertilizeFavorCost,
                         const Ref<Currency::ICurrencyCost>& fertilizeCurrencyCost);
  bool FertilizeCraft(const ICraftQueue* craftQueue, IUserCraftQueue* userCraftQueue,
                      ICraftQueueChangeEventFactory& changeEventFactory, int slotIndex,
                      int fertilizeFavorCost,
                      const Ref<Currency::ICurrencyCost>& fertilizeCurrencyCost) override;

  /// The slot must be finished, or its own time over.
  virtual bool CanStoreCraft(const ICraftQueue* craftQueue, const IUserCraftQueue* userCraftQueue,
                             int slotIndex, int64_t now);
  virtual bool CanCraftBePlacedInStorage(const IUserCraftQueue* userCraftQueue, int slotIndex);
  bool StoreCraft(const ICraftQueue* craftQueue, IUserCraftQueue* userCraftQueue,
                  ICraftQueueChangeEventFactory& changeEventFactory, int slotIndex) override;

  int UnlockNextSlotFavorCost(const ICraftQueue* craftQueue,
                              const IUserCraftQueue* userCraftQueue) override;
  Ref<Currency::ICurrencyCost> UnlockNextSlotCurrencyCost(
      const ICraftQueue* craftQueue, const IUserCraftQueue* userCraftQueue) override;
  bool CanUnlockNextSlot(const ICraftQueue* craftQueue, const IUserCraftQueue* userCraftQueue,
                         int unlockFavorCost,
                         const Ref<Currency::ICurrencyCost>& unlockCurrencyCost);
  bool UnlockNextSlot(const ICraftQueue* craftQueue, IUserCraftQueue* userCraftQueue,
                      ICraftQueueChangeEventFactory& changeEventFactory, int unlockFavorCost,
                      const Ref<Currency::ICurrencyCost>& unlockCurrencyCost) override;

 private:
  bool CanPay(int favorCost, const Ref<Currency::ICurrencyCost>& currencyCost) const;
  void Pay(int favorCost, const Ref<Currency::ICurrencyCost>& currencyCost) const;

  SlotTimes _cachedTimeRemainingPerSlot;
};

/// The plain edits of the player's queue.
class IUserCraftQueueManager : public virtual Object {
 public:
  virtual void EnqueueCraft(IUserCraftQueue* userCraftQueue,
                            IUserCraftQueueStateFactory* stateFactory, int craftId) = 0;
  virtual void CompleteCraftsUpToSlot(IUserCraftQueue* userCraftQueue, int slotIndex) = 0;
  virtual void FertilizeSlot(IUserCraftQueue* userCraftQueue, int slotIndex,
                             int64_t newStartTime) = 0;
  virtual void RemoveCraftAtSlot(IUserCraftQueue* userCraftQueue, int slotIndex) = 0;
  virtual void UnlockNextSlot(IUserCraftQueue* userCraftQueue) = 0;
};

class UserCraftQueueManager final : public IUserCraftQueueManager {
 public:
  void EnqueueCraft(IUserCraftQueue* userCraftQueue, IUserCraftQueueStateFactory* stateFactory,
                    int craftId) override;
  /// The slots before `slotIndex`, not the slot itself.
  void CompleteCraftsUpToSlot(IUserCraftQueue* userCraftQueue, int slotIndex) override;
  void FertilizeSlot(IUserCraftQueue* userCraftQueue, int slotIndex, int64_t newStartTime) override;
  void RemoveCraftAtSlot(IUserCraftQueue* userCraftQueue, int slotIndex) override;
  void UnlockNextSlot(IUserCraftQueue* userCraftQueue) override;
};

class CraftQueueManagerFactory final {
 public:
  static Ref<ICraftQueueManager> GetCraftQueueManager();
  static Ref<ICraftQueueManager> GetDefaultCraftQueueManager();
  static void SetCraftQueueManager(Ref<ICraftQueueManager> manager);

 private:
  /// The installed manager, else the default made on first use.
  static inline Static<ReplaceableService<ICraftQueueManager, CraftQueueManager>> _manager;
};

class UserCraftQueueManagerFactory final {
 public:
  static Ref<IUserCraftQueueManager> GetUserCraftQueueManager();
  static Ref<IUserCraftQueueManager> GetDefaultUserCraftQueueManager();
  static void SetUserCraftQueueManager(Ref<IUserCraftQueueManager> manager);

 private:
  /// The installed manager, else the default made on first use.
  static inline Static<ReplaceableService<IUserCraftQueueManager, UserCraftQueueManager>> _manager;
};

}  // namespace Tarnix::CraftQueue
