/*
 * Applies the rules of a craft queue to a definition and a player's queue that the caller passes
 * in. Slot timing is the base of it all: one start time plus the maturities of the unfinished
 * slots tells when each slot ends, so an edit that moves the start must also settle which slots
 * still count. Each action reads its check first, then queues a change event built before the
 * slots are edited, and then pays or stores and edits the queue. The plain edits at the end work
 * through the queue's own accessors and check no price or time. Two factories hand out the
 * managers and let each be replaced separately.
 */
#include "dormant/board/crafting/craft_queue.h"

#include <algorithm>

#include "base/numbers.h"
#include "base/static.h"
#include "client/change_events/change_event_controller.h"
#include "core/time/time_utils.h"
#include "dormant/board/crafting/craft_definitions.h"
#include "dormant/board/crafting/replaceable_service.h"
#include "dormant/board/host/cell_board_host.h"
#include "dormant/board/storage/board_storage_manager.h"
#include "protocol/messages/core/change_event.gen.h"

namespace Tarnix::CraftQueue {
namespace {

using Crafting::CraftList;

Ref<CellBoard::ICellBoardHost> Host() {
  return CellBoard::CellBoardHostLocator::Get();
}

/// The slot's craft, or none when the slot is empty or its craft is unknown.
Ref<ICraftMessage> CraftOf(const IUserCraftQueueState* state) {
  return state ? CraftList::Instance()->LoadById(state->CraftId()) : nullptr;
}

// Without an event nothing is queued, and the action that asked for it goes on. Without a time the
// header keeps whatever time the event already has.
void Queue(const Ref<IChangeEvent>& event, std::optional<int64_t> time) {
  if (!event) return;
  if (time) {
    if (const auto header = event->GetChangeEventMessage()) header->time = *time;
  }
  Core::ChangeEventControllerLocator::Get()->AddChangeEvent(event);
}

}  // namespace

// Must cover the same two costs as Pay, which spends without asking again. A null currency cost
// counts as affordable.
bool CraftQueueManager::CanPay(int favorCost,
                               const Ref<Currency::ICurrencyCost>& currencyCost) const {
  const auto host = Host();
  if (!host->CanAffordFavor(favorCost)) return false;
  return !currencyCost || host->CanAffordCurrencyCost(*currencyCost);
}

void CraftQueueManager::Pay(int favorCost, const Ref<Currency::ICurrencyCost>& currencyCost) const {
  const auto host = Host();
  host->SpendFavor(favorCost);
  if (currencyCost) host->SpendCurrencyCost(*currencyCost);
}

// Looks at every slot whatever its progress, so a finished craft counts as queued until it is
// removed.
bool CraftQueueManager::IsCraftQueued(const IUserCraftQueue* userCraftQueue, int craftId) {
  if (!userCraftQueue) return false;
  for (int i = 0; i < userCraftQueue->QueuedCraftCount(); ++i) {
    const auto state = userCraftQueue->QueuedCraftAtIndex(i);
    if (state && state->CraftId() == craftId) return true;
  }
  return false;
}

// Fills the manager's one map and returns a reference to it, so the next timing call changes what
// an earlier caller is holding. A null queue gives an empty map, and a slot without a state gets
// no entry.
const ICraftQueueManager::SlotTimes& CraftQueueManager::GetTimeRemainingForSlots(
    const IUserCraftQueue* userCraftQueue, int64_t now) {
  _cachedTimeRemainingPerSlot.Clear();
  if (!userCraftQueue) return _cachedTimeRemainingPerSlot;
  int64_t total = 0;
  for (int i = 0; i < userCraftQueue->QueuedCraftCount(); ++i) {
    const auto state = userCraftQueue->QueuedCraftAtIndex(i);
    if (!state) continue;
    // Only unfinished slots add their maturity, and the total carries over to the slots behind.
    // With a start of 100, maturities of 60 and 40 and a time of 130, slot 0 has 100 - 130 + 60 =
    // 30 left and slot 1 has 70. At 170 they have 0 and 30. An unknown craft adds nothing.
    if (!state->IsInFinishedState()) {
      if (const auto craft = CraftOf(state.Get()))
        total += Crafting::CraftMessageExtensions::GetMaturity(craft->BaseCraft());
    }
    // The start is the server's: one at either end of time reads as over, or as not yet near.
    _cachedTimeRemainingPerSlot[i] = std::max<int64_t>(
        SaturatingAdd(SaturatingAdd(userCraftQueue->StartTime(), -now), total), 0);
  }
  return _cachedTimeRemainingPerSlot;
}

int64_t CraftQueueManager::TimeRemainingUntilSlotFinishes(const IUserCraftQueue* userCraftQueue,
                                                          int slotIndex, int64_t now) {
  // A negative index is caught by the last test, since the queue returns an empty state outside
  // its list. Callers must tell the answers apart: 0 means the slot's time is over, kUnavailable
  // that there is no such slot.
  if (!userCraftQueue || slotIndex >= userCraftQueue->QueuedCraftCount() ||
      !userCraftQueue->QueuedCraftAtIndex(slotIndex))
    return kUnavailable;
  return GetTimeRemainingForSlots(userCraftQueue, now).GetOr(slotIndex, kUnavailable);
}

int CraftQueueManager::NumSlotsWithCompletedCrafts(const IUserCraftQueue* userCraftQueue,
                                                   int64_t now) {
  if (!userCraftQueue) return 0;
  const SlotTimes& times = GetTimeRemainingForSlots(userCraftQueue, now);
  int count = 0;
  for (int i = 0; i < userCraftQueue->QueuedCraftCount(); ++i) {
    // A slot without an entry reads as kUnavailable and not as 0, so it isn't counted as done.
    if (times.GetOr(i, kUnavailable) == 0) ++count;
  }
  return count;
}

bool CraftQueueManager::CanEnqueueCraft(const ICraftQueue* craftQueue,
                                        const IUserCraftQueue* userCraftQueue, int craftId,
                                        int64_t now) {
  if (!craftQueue || !craftQueue->CanMakeCraft(craftId)) return false;
  if (!CraftList::Instance()->ContainsKey(craftId)) return false;
  if (!Crafting::CraftUtils::IsLevelHighEnoughForCraft(craftId) ||
      !Crafting::CraftUtils::CanAffordCraft(craftId) ||
      !Crafting::CraftUtils::HasAllPartsForCraft(craftId))
    return false;
  if (!userCraftQueue) return false;
  // Crafts whose time is over don't use up capacity, even before they are stored. With 2 unlocked
  // slots, 3 queued crafts and 1 of them done, 2 < 2 refuses another; once 2 are done, 1 < 2
  // allows it. The list can therefore grow longer than the unlocked count.
  return userCraftQueue->QueuedCraftCount() - NumSlotsWithCompletedCrafts(userCraftQueue, now) <
         userCraftQueue->UnlockedSlotCount();
}

bool CraftQueueManager::EnqueueCraft(const ICraftQueue* craftQueue, IUserCraftQueue* userCraftQueue,
                                     ICraftQueueChangeEventFactory& changeEventFactory,
                                     int craftId) {
  // One reading of the clock serves the check, the event and the new start, so they can't disagree
  // about whether the last slot is over.
  const int64_t now = Core::TimeUtils::Now();
  if (!CanEnqueueCraft(craftQueue, userCraftQueue, craftId, now)) return false;
  // The craft is appended, so the count before the append is the index it will have. It has to be
  // read before the queue changes.
  const int slotIndex = userCraftQueue->QueuedCraftCount();
  Queue(changeEventFactory.MakeEnqueueCraftChangeEvent(*userCraftQueue, craftId, slotIndex), now);
  int64_t startTime = now;
  if (slotIndex > 0) {
    // While the last slot still runs, the start stays and the new craft lines up behind it. With a
    // start of 100 and a queued maturity of 60, a craft of 40 added at 130 ends at 200.
    if (TimeRemainingUntilSlotFinishes(userCraftQueue, slotIndex - 1, now) > 0) {
      startTime = userCraftQueue->StartTime();
    } else {
      // The queue has run dry, so timing restarts from now. The old slots must be marked complete
      // first, or their maturities would count again from the new start: in the example above, a
      // craft added at 170 would end at 270 and not at 210.
      userCraftQueue->CompleteCraftsUpToSlot(slotIndex);
    }
  }
  userCraftQueue->SetStartTime(startTime);
  Crafting::CraftUtils::ConsumePartsForCraft(craftId);
  Crafting::CraftUtils::ChargeForCraft(craftId);
  userCraftQueue->EnqueueCraft(craftId);
  return true;
}

int CraftQueueManager::GetFertilizeFavorCost(const IUserCraftQueue* userCraftQueue, int slotIndex,
                                             int64_t now) {
  if (!userCraftQueue) return int(kUnavailable);
  const auto state = userCraftQueue->QueuedCraftAtIndex(slotIndex);
  const auto craft = CraftOf(state.Get());
  // The constant equals the largest 32-bit int, so the cast loses nothing.
  if (!craft) return int(kUnavailable);
  // The favor price is worked out from the time left until this slot finishes, which includes the
  // time of unfinished slots ahead of it.
  return Crafting::CraftMessageExtensions::GetFertilizeCost(
      craft->BaseCraft(), TimeRemainingUntilSlotFinishes(userCraftQueue, slotIndex, now));
}

// Unlike the favor price, this one doesn't depend on the time left: `now` is not used. Null is
// also the answer for a missing queue or an unknown craft, so it doesn't show that the slot can be
// sped up.
Ref<Currency::ICurrencyCost> CraftQueueManager::GetFertilizeCurrencyCost(
    const IUserCraftQueue* userCraftQueue, int slotIndex, int64_t now) {
  if (!userCraftQueue) return nullptr;
  const auto craft = CraftOf(userCraftQueue->QueuedCraftAtIndex(slotIndex).Get());
  return craft ? Crafting::CraftMessageExtensions::GetFertilizeCurrencyCost(craft->BaseCraft())
               : nullptr;
}

bool CraftQueueManager::CanFertilizeCraft(
    const ICraftQueue* craftQueue, const IUserCraftQueue* userCraftQueue, int slotIndex,
    int64_t now, int fertilizeFavorCost,
    const Ref<Currency::ICurrencyCost>& fertilizeCurrencyCost) {
  if (!craftQueue || !userCraftQueue) return false;
  // The slot is known to be in the queue before anything is counted from it.
  if (slotIndex < 0 || slotIndex >= userCraftQueue->QueuedCraftCount()) return false;
  // Done crafts don't count against the unlocked slots, as in CanEnqueueCraft. Slot 2 with 1 craft
  // done stands at position 1 and passes with 2 slots unlocked.
  if (slotIndex - NumSlotsWithCompletedCrafts(userCraftQueue, now) >=
      userCraftQueue->UnlockedSlotCount())
    return false;
  const auto state = userCraftQueue->QueuedCraftAtIndex(slotIndex);
  const auto craft = CraftOf(state.Get());
  if (!craft) return false;
  const int64_t remaining = TimeRemainingUntilSlotFinishes(userCraftQueue, slotIndex, now);
  if (remaining == 0) return false;
  // More time left than the craft itself takes means that a slot ahead is still running. With
  // maturities of 60 and 40, a start of 100 and a time of 130, slot 1 has 70 left and is refused,
  // while slot 0 with 30 passes. At 170 slot 1 has 30 left and passes.
  if (remaining > Crafting::CraftMessageExtensions::GetMaturity(craft->BaseCraft())) return false;
  if (state->IsInFinishedState()) return false;
  return CanPay(fertilizeFavorCost, fertilizeCurrencyCost);
}

bool CraftQueueManager::FertilizeCraft(const ICraftQueue* craftQueue,
                                       IUserCraftQueue* userCraftQueue,
                                       ICraftQueueChangeEventFactory& changeEventFactory,
                                       int slotIndex, int fertilizeFavorCost,
                                       const Ref<Currency::ICurrencyCost>& fertilizeCurrencyCost) {
  const int64_t now = Core::TimeUtils::Now();
  if (!CanFertilizeCraft(craftQueue, userCraftQueue, slotIndex, now, fertilizeFavorCost,
                         fertilizeCurrencyCost))
    return false;
  // The check above has shown that this slot has a state, so it is read here without another test.
  const int craftId = userCraftQueue->QueuedCraftAtIndex(slotIndex)->CraftId();
  Queue(changeEventFactory.MakeFertilizeCraftChangeEvent(*userCraftQueue, craftId, slotIndex,
                                                         fertilizeFavorCost, fertilizeCurrencyCost),
        now);
  // The amounts are the caller's: the same values are checked, written into the event and spent.
  Pay(fertilizeFavorCost, fertilizeCurrencyCost);
  // Gives the current time as the new start, from which the slots behind are then timed.
  userCraftQueue->FertilizeSlot(slotIndex, now);
  return true;
}

bool CraftQueueManager::CanStoreCraft(const ICraftQueue* craftQueue,
                                      const IUserCraftQueue* userCraftQueue, int slotIndex,
                                      int64_t now) {
  if (!craftQueue || !userCraftQueue) return false;
  if (slotIndex < 0 || slotIndex >= userCraftQueue->QueuedCraftCount()) return false;
  const auto state = userCraftQueue->QueuedCraftAtIndex(slotIndex);
  if (!state || !CraftOf(state.Get())) return false;
  // The slot being stored must be done: a craft behind a finished first slot still has its own
  // time to run.
  if (!state->IsInFinishedState() &&
      TimeRemainingUntilSlotFinishes(userCraftQueue, slotIndex, now) != 0)
    return false;
  return CanCraftBePlacedInStorage(userCraftQueue, slotIndex);
}

// Also ensures that the craft has a product, which StoreCraft then reads without a test. An
// override of this method or of CanStoreCraft has to keep that promise.
bool CraftQueueManager::CanCraftBePlacedInStorage(const IUserCraftQueue* userCraftQueue,
                                                  int slotIndex) {
  const auto craft =
      userCraftQueue ? CraftOf(userCraftQueue->QueuedCraftAtIndex(slotIndex).Get()) : nullptr;
  const auto& product = craft ? craft->BaseCraft().product : nullptr;
  if (!product) return false;
  // The whole quantity must fit: a product of 3 is refused when there is room for 2.
  return CellBoard::BoardStorageManager::Instance()->GetAvailableSpaceForItem(product->itemId) >=
         product->quantity;
}

bool CraftQueueManager::StoreCraft(const ICraftQueue* craftQueue, IUserCraftQueue* userCraftQueue,
                                   ICraftQueueChangeEventFactory& changeEventFactory,
                                   int slotIndex) {
  const int64_t now = Core::TimeUtils::Now();
  if (!CanStoreCraft(craftQueue, userCraftQueue, slotIndex, now)) return false;
  const auto state = userCraftQueue->QueuedCraftAtIndex(slotIndex);
  const CraftMessage& craft = CraftOf(state.Get())->BaseCraft();
  const int itemId = craft.product->itemId;
  const int quantity = craft.product->quantity;
  // Item, quantity and progress are read before the slot is removed, because they are needed
  // afterwards.
  const bool fertilized = state->IsFertilized();
  // The start and the maturity are the server's: their sum stops at either end of time.
  if (!state->IsInFinishedState()) {
    userCraftQueue->SetStartTime(
        SaturatingAdd(userCraftQueue->StartTime(),
                      int64_t{Crafting::CraftMessageExtensions::GetMaturity(craft)}));
  }
  // The factory sees the queue with its start already moved but the craft still in its slot, so
  // `slotIndex` is valid while the event is made.
  Queue(changeEventFactory.MakeStoreCraftChangeEvent(*userCraftQueue, craft.craftId, itemId,
                                                     quantity, slotIndex),
        now);
  userCraftQueue->RemoveCraftAtSlot(slotIndex);
  // The third argument is false for a sped-up craft, where the cell models pass true in each case.
  CellBoard::BoardStorageManager::Instance()->StoreBoardItem(itemId, quantity, !fertilized, true);
  Host()->ItemGained(itemId, quantity);
  return true;
}

int CraftQueueManager::UnlockNextSlotFavorCost(const ICraftQueue* craftQueue,
                                               const IUserCraftQueue* userCraftQueue) {
  if (!craftQueue || !userCraftQueue) return int(kUnavailable);
  // Slots count from 0, so the number unlocked is also the index of the next one: with slots 0 and
  // 1 open, the price is that of slot 2.
  return craftQueue->UnlockSlotFavorCost(userCraftQueue->UnlockedSlotCount());
}

Ref<Currency::ICurrencyCost> CraftQueueManager::UnlockNextSlotCurrencyCost(
    const ICraftQueue* craftQueue, const IUserCraftQueue* userCraftQueue) {
  if (!craftQueue || !userCraftQueue) return nullptr;
  return craftQueue->UnlockSlotCurrencyCost(userCraftQueue->UnlockedSlotCount());
}

bool CraftQueueManager::CanUnlockNextSlot(const ICraftQueue* craftQueue,
                                          const IUserCraftQueue* userCraftQueue,
                                          int unlockFavorCost,
                                          const Ref<Currency::ICurrencyCost>& unlockCurrencyCost) {
  if (!craftQueue || !userCraftQueue) return false;
  // The definition's maximum is tested before the price, so a full queue is refused even when the
  // unlock costs nothing.
  if (userCraftQueue->UnlockedSlotCount() >= craftQueue->MaxQueueSlots()) return false;
  return CanPay(unlockFavorCost, unlockCurrencyCost);
}

bool CraftQueueManager::UnlockNextSlot(const ICraftQueue* craftQueue,
                                       IUserCraftQueue* userCraftQueue,
                                       ICraftQueueChangeEventFactory& changeEventFactory,
                                       int unlockFavorCost,
                                       const Ref<Currency::ICurrencyCost>& unlockCurrencyCost) {
  if (!CanUnlockNextSlot(craftQueue, userCraftQueue, unlockFavorCost, unlockCurrencyCost))
    return false;
  // The event is made before the count goes up, so it names the slot being opened. No time is
  // passed, which leaves the one in the event's header untouched.
  Queue(changeEventFactory.MakeUnlockSlotChangeEvent(*userCraftQueue,
                                                     userCraftQueue->UnlockedSlotCount(),
                                                     unlockFavorCost, unlockCurrencyCost),
        std::nullopt);
  Pay(unlockFavorCost, unlockCurrencyCost);
  userCraftQueue->UnlockNextSlot();
  return true;
}

void UserCraftQueueManager::EnqueueCraft(IUserCraftQueue* userCraftQueue,
                                         IUserCraftQueueStateFactory* stateFactory, int craftId) {
  if (!userCraftQueue || !stateFactory) return;
  userCraftQueue->AddQueuedCraft(stateFactory->MakeState(craftId));
}

// Slots already finished are skipped, so a sped-up slot that reports itself finished isn't
// overwritten as completed. An index past the end does no harm to the loop, as positions outside
// the list give an empty state.
void UserCraftQueueManager::CompleteCraftsUpToSlot(IUserCraftQueue* userCraftQueue, int slotIndex) {
  if (!userCraftQueue) return;
  for (int i = 0; i < slotIndex; ++i) {
    const auto state = userCraftQueue->QueuedCraftAtIndex(i);
    if (state && !state->IsInFinishedState()) state->SetCompleted();
  }
}

void UserCraftQueueManager::FertilizeSlot(IUserCraftQueue* userCraftQueue, int slotIndex,
                                          int64_t newStartTime) {
  if (!userCraftQueue) return;
  const auto state = userCraftQueue->QueuedCraftAtIndex(slotIndex);
  // A missing slot ends the call before anything is edited, so the slots ahead and the start stay
  // as they were.
  if (!state) return;
  // The slots ahead are completed before the start moves; otherwise their maturities would be
  // counted again from the new start. The sped-up slot likewise drops out of the timing only if
  // its state reports itself finished after SetFertilized.
  CompleteCraftsUpToSlot(userCraftQueue, slotIndex);
  state->SetFertilized();
  userCraftQueue->SetStartTime(newStartTime);
}

// Takes the slot out and nothing more. Keeping the times of the slots behind is the caller's task,
// which StoreCraft does by moving the start first.
void UserCraftQueueManager::RemoveCraftAtSlot(IUserCraftQueue* userCraftQueue, int slotIndex) {
  if (userCraftQueue && slotIndex < userCraftQueue->QueuedCraftCount())
    userCraftQueue->RemoveQueuedCraftAtIndex(slotIndex);
}

void UserCraftQueueManager::UnlockNextSlot(IUserCraftQueue* userCraftQueue) {
  // The count is the record's, which the server may set anywhere: at the top it stays there.
  if (userCraftQueue)
    userCraftQueue->SetUnlockedSlotCount(
        SaturateToInt(SaturatingAdd(userCraftQueue->UnlockedSlotCount(), 1)));
}

Ref<ICraftQueueManager> CraftQueueManagerFactory::GetCraftQueueManager() {
  return _manager->Get();
}

// Asks the service for its fallback, whereas GetCraftQueueManager asks for the manager in use.
Ref<ICraftQueueManager> CraftQueueManagerFactory::GetDefaultCraftQueueManager() {
  return _manager->Fallback();
}

void CraftQueueManagerFactory::SetCraftQueueManager(Ref<ICraftQueueManager> manager) {
  _manager->Set(std::move(manager));
}

Ref<IUserCraftQueueManager> UserCraftQueueManagerFactory::GetUserCraftQueueManager() {
  return _manager->Get();
}

Ref<IUserCraftQueueManager> UserCraftQueueManagerFactory::GetDefaultUserCraftQueueManager() {
  return _manager->Fallback();
}

// Replaces only the manager of the plain edits; the one that holds the queue rules is kept by the
// other factory and isn't affected.
void UserCraftQueueManagerFactory::SetUserCraftQueueManager(Ref<IUserCraftQueueManager> manager) {
  _manager->Set(std::move(manager));
}

}  // namespace Tarnix::CraftQueue
