/*
 * Takes a craft on one board cell from start, with an optional speed-up, through harvest to
 * collection of the product. The three models meet only in the cell's record: craftId and
 * startTime describe the craft under way, secondaryItemId the product left waiting. Each action
 * begins with a virtual check and leaves the cell as it was when refused; start, speed-up and
 * harvest also queue a change event. Harvest empties craftId and either leaves the product in
 * secondaryItemId or moves it to storage, and a new craft can start only when both ids are below
 * 1.
 */
#include "dormant/board/crafting/craft_models.h"

#include <algorithm>

#include "base/numbers.h"
#include "base/static.h"
#include "client/change_events/change_event_controller.h"
#include "core/time/time_utils.h"
#include "dormant/board/crafting/craft_definitions.h"
#include "dormant/board/host/cell_board_host.h"
#include "dormant/board/model/board.h"
#include "dormant/board/model/cell_message_extensions.h"
#include "dormant/board/storage/board_storage_manager.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"
#include "protocol/messages/dormant/board/cell_events.gen.h"

namespace Tarnix::Crafting {
namespace {

using CellBoard::CellMessageExtensions::IsFertilized;
using CellBoard::CellMessageExtensions::IsReady;
using CellBoard::CellMessageExtensions::SetIsFertilized;

Ref<CellBoard::ICellBoardHost> Host() {
  return CellBoard::CellBoardHostLocator::Get();
}

void Queue(const Ref<IChangeEvent>& event) {
  Core::ChangeEventControllerLocator::Get()->AddChangeEvent(event);
}

/// Stores the product; false when storage can't take it.
bool StoreProduct(int itemId, int quantity) {
  // HarvestCraft uses item 0 and quantity 0 for a craft without a product, so values below 1 are
  // turned away before storage is asked.
  if (itemId < 1 || quantity < 1) return false;
  if (!CellBoard::BoardStorageManager::Instance()->StoreBoardItem(itemId, quantity, true, true))
    return false;
  // The host hears of a gain only after storage has accepted it; a refused store leaves nothing to
  // undo.
  Host()->ItemGained(itemId, quantity);
  return true;
}

}  // namespace

CellCraftModelBase::CellCraftModelBase(uint64_t cellId)
    : _cellMessage(CellBoard::SharedBoard::Instance()->GetCellById(cellId)) {
  // A cell that the board doesn't hold (gone before its behaviour asked) gets a blank record of
  // its own, so that the model's reads and checks never find none; what it does then reaches no
  // cell of the board.
  if (!_cellMessage) _cellMessage = New<CellMessage>();
}

CellMessage& CellCraftModelBase::Cell() const {
  return _cellMessage->BaseCell();
}

Ref<ICraftMessage> CurrentCraftRecord::Of(const CellMessage& cell) {
  // Another model (the harvest, say) may have changed the cell's craft since the record was read.
  const int craftId = cell.craftId;
  // The record is reloaded when the cell's craft id differs from the remembered one, say 7 after
  // 5. An empty result is not kept as an answer: the next call looks the craft up again.
  if (!_craft || _craftId != craftId) {
    _craft = craftId > 0 ? CraftList::Instance()->LoadById(craftId) : nullptr;
    _craftId = craftId;
  }
  return _craft;
}

// Start and speed up

Multicast<void(uint64_t, int)>& CraftModel::OnCellCraftStarted() {
  return *_onCellCraftStarted;
}

bool CraftModel::CanStartCraft(int craftId) {
  if (!CraftList::Instance()->ContainsKey(craftId)) return false;
  if (!CanCellStartCraft() || !HasAllPartsForCraft(craftId)) return false;
  // Either a high enough level or an unlock will do. The base IsCraftUnlocked returns true, so the
  // level holds a craft back only where a derived model overrides it.
  if (!CraftUtils::IsLevelHighEnoughForCraft(craftId) && !IsCraftUnlocked(craftId)) return false;
  return CraftUtils::CanAffordCraft(craftId);
}

bool CraftModel::CanCellStartCraft() {
  // A waiting product blocks the cell as much as a running craft does, because the next harvest
  // would overwrite secondaryItemId.
  return IsReady(Cell()) && Cell().craftId < 1 && Cell().secondaryItemId < 1;
}

bool CraftModel::HasAllPartsForCraft(int craftId) {
  return CraftUtils::HasAllPartsForCraft(craftId);
}

void CraftModel::ChargeForCraft(int craftId) {
  CraftUtils::ChargeForCraft(craftId);
}

void CraftModel::ConsumePartsForCraft(int craftId) {
  CraftUtils::ConsumePartsForCraft(craftId);
}

void CraftModel::SendChangeEventForCraft(int craftId) {
  Queue(New<StartCraftChangeEventMessage>(craftId, Cell().cellId));
}

// Every check comes before the first charge, since the steps after it have no way back. The craft
// is paid for and its parts are used before the cell's record shows it as running.
bool CraftModel::StartCraft(int craftId) {
  if (!CanStartCraft(craftId)) return false;
  ChargeForCraft(craftId);
  ConsumePartsForCraft(craftId);
  SendChangeEventForCraft(craftId);
  TrackQuestForCraft(craftId);
  Cell().startTime = Core::TimeUtils::Now();
  Cell().craftId = craftId;
  // Forgets the craft read for an earlier run, so that the next question about name, cost or time
  // loads the one just started.
  _craft.Drop();
  Host()->CraftStarted(craftId, Cell().itemId);
  // Handlers run last and therefore find the new craft and its start time already in the cell.
  OnCellCraftStarted()(Cell().cellId, craftId);
  return true;
}

std::string CraftModel::CraftName() {
  const auto craft = CurrentCraft();
  return craft ? craft->BaseCraft().name : "";
}

int CraftModel::CraftMaturity() {
  const auto craft = CurrentCraft();
  return craft ? CraftMessageExtensions::GetMaturity(craft->BaseCraft()) : 0;
}

int CraftModel::CraftTimeElapsed() {
  if (Cell().startTime == 0) return 0;
  // The record's start may lie anywhere: an age beyond an int's range stays at its end.
  return SaturateToInt(SaturatingSubtract(Core::TimeUtils::Now(), Cell().startTime));
}

int CraftModel::CraftTimeRemaining() {
  // The subtraction is done in 64 bits because the elapsed time can be negative when the start
  // lies ahead. With a maturity of 600 and an elapsed time of -2147483648 the difference is
  // 2147484248, which is then cut to 2147483647.
  return SaturateToInt(std::max<int64_t>(0, int64_t{CraftMaturity()} - CraftTimeElapsed()));
}

int CraftModel::FertilizeCost() {
  const auto craft = CurrentCraft();
  return craft ? craft->BaseCraft().fertilizeCost : 0;
}

bool CraftModel::CanCellBeFertilized() {
  const CellMessage& cell = Cell();
  // Speeding up needs a known, running craft that still has time left and hasn't been sped up
  // before; the flag set by Fertilize makes a second payment for the same run impossible until
  // harvest clears it.
  return IsReady(cell) && cell.craftId > 0 && cell.startTime > 0 && cell.secondaryItemId <= 0 &&
         CraftList::Instance()->ContainsKey(cell.craftId) && !IsFertilized(cell) &&
         CraftTimeRemaining() > 0;
}

void CraftModel::SendFertilizeChangeEvent() {
  Queue(New<FertilizeCraftChangeEventMessage>(Cell().cellId));
}

bool CraftModel::Fertilize() {
  if (!CanCellBeFertilized() || !Host()->CanAffordFavor(FertilizeCost())) return false;
  SendFertilizeChangeEvent();
  Host()->SpendFavor(FertilizeCost());
  SetIsFertilized(Cell(), true);
  return true;
}

// Harvest

Multicast<void(uint64_t, int, int)>& HarvestCraftModel::CellHarvested() {
  return *_cellHarvested;
}

bool HarvestCraftModel::CanHarvestCraft() {
  return CraftList::Instance()->ContainsKey(Cell().craftId) && CanCellHarvestCraft();
}

bool HarvestCraftModel::CanCellHarvestCraft() {
  const CellMessage& cell = Cell();
  return IsReady(cell) && cell.craftId >= 1 && cell.secondaryItemId <= 0 && cell.startTime > 0;
}

bool HarvestCraftModel::HarvestCraft() {
  if (!CanHarvestCraft()) {
    _errorCode = -1;
    return false;
  }
  const int craftId = Cell().craftId;
  // This reference points into the craft that _craft keeps alive, so the record may be dropped
  // only after the product has been read. The item id and quantity are copied out before any
  // handler runs.
  const auto& product = _craft.Of(Cell())->BaseCraft().product;
  const int productItemId = product ? product->itemId : 0;
  const int quantity = product ? product->quantity : 0;
  Queue(New<HarvestCraftChangeEventMessage>(Cell().cellId, productItemId));
  // Handlers and the host are told while the cell still holds the craft and its start time; the
  // fields are cleared only afterwards.
  CellHarvested()(Cell().cellId, craftId, productItemId);
  Host()->CraftHarvested(craftId);
  Cell().craftId = 0;
  Cell().startTime = 0;
  // The product is first put on the cell and then, if storage takes it, removed again by
  // StoreProductIfNecessary. Reversing the two steps would leave a stored product on the cell as
  // well.
  Cell().secondaryItemId = productItemId;
  SetIsFertilized(Cell(), false);
  StoreProductIfNecessary(productItemId, quantity);
  _craft.Drop();
  return true;
}

void HarvestCraftModel::StoreProductIfNecessary(int productItemId, int quantity) {
  const auto item = Host()->LoadItem(productItemId);
  if (!Items::IsValid(item) || item->IsOnBoardItem()) return;
  // The product goes where the player keeps items, rather than being lost.
  if (StoreProduct(productItemId, quantity)) Cell().secondaryItemId = 0;
}

// Collect

Multicast<void(uint64_t, int)>& CollectCraftModel::OnCellCollected() {
  return *_onCellCollected;
}

bool CollectCraftModel::CanCollectCraft() {
  return Cell().secondaryItemId > 0;
}

bool CollectCraftModel::CollectCraft() {
  if (!CanCollectCraft()) return false;
  const int productItemId = Cell().secondaryItemId;
  // The craft that made it is gone from the cell; its quantity is that of a craft that makes it.
  const auto crafts = CraftList::Instance()->GetCraftsWithResult(productItemId);
  const auto& product = crafts.empty() ? nullptr : crafts.front()->BaseCraft().product;
  // At least one item is stored, even if no craft makes this product any more or its craft gives a
  // quantity of 0.
  const int quantity = product ? std::max(1, product->quantity) : 1;
  // Storage is tried before the cell is cleared, so a refusal keeps the product waiting for
  // another attempt.
  if (!StoreProduct(productItemId, quantity)) return false;
  Cell().secondaryItemId = 0;
  // Handlers get craft id 0 when no known craft makes the product.
  OnCellCollected()(Cell().cellId, crafts.empty() ? 0 : crafts.front()->BaseCraft().craftId);
  return true;
}

}  // namespace Tarnix::Crafting
