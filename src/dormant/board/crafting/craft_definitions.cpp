/*
 * Answers what a craft costs, whether the user may start it, and takes the payment. Checks and
 * charges look the craft up by id in CraftList and go through the board host for level and
 * currencies, and through board storage for parts. Maturity and speed-up price pass through
 * replaceable hook lists. The charging functions test nothing themselves, so the checks must come
 * first.
 */
#include "dormant/board/crafting/craft_definitions.h"

#include <algorithm>

#include "base/numbers.h"
#include "base/static.h"
#include "base/totals.h"
#include "dormant/board/host/cell_board_host.h"
#include "dormant/board/storage/board_storage_manager.h"

namespace Tarnix::Crafting {

REGISTER_TYPE(CraftList);

namespace {

// Gives the list's own message, not a copy, so a change made through it would show to every reader
// of that craft.
CraftMessage& Craft(int craftId) {
  return (*CraftList::Instance())[craftId]->BaseCraft();
}

Ref<CellBoard::ICellBoardHost> Host() {
  return CellBoard::CellBoardHostLocator::Get();
}

}  // namespace

// Returns the slot itself by reference, so assigning to the result installs another list, which
// later calls then keep.
Ref<Core::HookList<CraftMessage, int>>& Hooks::CraftHooks::MaturityHooks() {
  if (!*maturityHooks) *maturityHooks = New<Core::NullHookList<CraftMessage, int>>();
  return *maturityHooks;
}

Ref<Core::HookList<FertilizeCostInfo, int>>& Hooks::CraftHooks::FertilizeCostHooks() {
  if (!*fertilizeCostHooks) *fertilizeCostHooks = New<Core::NullHookList<FertilizeCostInfo, int>>();
  return *fertilizeCostHooks;
}

std::string CraftMessageExtensions::GetCraftKey(const CraftMessage& craft) {
  return "craft" + std::to_string(craft.craftId);
}

int CraftMessageExtensions::GetMaturity(const CraftMessage& craft) {
  return Hooks::CraftHooks::MaturityHooks()->Apply(craft, craft.maturity);
}

int CraftMessageExtensions::GetFertilizeCost(const CraftMessage& craft, int64_t timeRemaining) {
  // Prorates against the hooked maturity, not the raw field. With 3000000000 left, the proration
  // uses 2147483647, while the hooks below still receive the full time beside the unprorated cost.
  const int prorated = Host()->ProratedFertilizeCost(GetMaturity(craft), craft.fertilizeCost,
                                                     SaturateToInt(timeRemaining), 1);
  return Hooks::CraftHooks::FertilizeCostHooks()->Apply({craft.fertilizeCost, timeRemaining},
                                                        prorated);
}

Ref<Currency::ICurrencyCost> CraftMessageExtensions::GetCurrencyCost(const CraftMessage& craft) {
  return Host()->MakeCurrencyCost(craft.currencyCostGroupMessage);
}

Ref<Currency::ICurrencyCost> CraftMessageExtensions::GetFertilizeCurrencyCost(
    const CraftMessage& craft) {
  return Host()->MakeCurrencyCost(craft.fertilizeCurrencyCostGroupMessage);
}

bool CraftUtils::IsLevelHighEnoughForCraft(int craftId) {
  return Host()->UserLevel() >= Craft(craftId).minLevel;
}

bool CraftUtils::CanAffordCraft(int craftId) {
  const CraftMessage& craft = Craft(craftId);
  const auto host = Host();
  if (!host->CanAffordCash(craft.cost)) return false;
  if (!host->CanAffordFavor(craft.favorCost)) return false;
  const auto cost = CraftMessageExtensions::GetCurrencyCost(craft);
  // Cash and favor have passed by now; a craft without a currency group needs nothing more.
  return !cost || host->CanAffordCurrencyCost(*cost);
}

bool CraftUtils::HasAllPartsForCraft(int craftId) {
  // Storage must hold every entry of an item together, or the start would take what one entry
  // needs for the others too.
  TotalsByKey<int> needed;
  for (const auto& part : Craft(craftId).parts) {
    if (part) needed.Add(part->itemId, part->quantity);
  }
  // Entries of 3 and 4 for one item need 7 together, so a storage of 5 fails although it covers
  // either alone. A total too large for an int counts as not held, and a craft without parts
  // passes.
  if (needed.PassedAnInt()) return false;
  const auto storage = CellBoard::BoardStorageManager::Instance();
  for (const auto& [itemId, quantity] : needed) {
    if (!storage->HasItem(itemId, quantity)) return false;
  }
  return true;
}

// Spends the same three prices that CanAffordCraft tests.
void CraftUtils::ChargeForCraft(int craftId) {
  const CraftMessage& craft = Craft(craftId);
  const auto host = Host();
  host->SpendCash(craft.cost);
  host->SpendFavor(craft.favorCost);
  if (const auto cost = CraftMessageExtensions::GetCurrencyCost(craft))
    host->SpendCurrencyCost(*cost);
}

void CraftUtils::ConsumePartsForCraft(int craftId) {
  const auto storage = CellBoard::BoardStorageManager::Instance();
  for (const auto& part : Craft(craftId).parts) storage->UnstoreItem(part->itemId, part->quantity);
}

}  // namespace Tarnix::Crafting
