/*
 * Joins the catalogue of power-ups with the player's item inventory, where the count of a
 * power-up's item is its stock. Until InitGameContextModel has run the catalogue is empty, so
 * every id resolves to the null power-up, which consuming and collecting refuse. Uses that the
 * server hasn't heard of are kept in a list beside the stock and taken off again each time the
 * server sends its own count.
 */
#include "game_data/power_ups/power_up_manager.h"

#include <algorithm>
#include <utility>

#include "base/errors.h"
#include "base/numbers.h"
#include "client/context/game_context_controller.h"
#include "client/i_change_event_controller.h"
#include "game_data/user/app_user_items.h"
#include "protocol/messages/bingo/power_ups/power_up.gen.h"

namespace Tarnix::Game::PowerUps {
namespace {

using Core::GameContextController;
using IPowerUpExtensions::IsValid;

}  // namespace

PowerUpList::PowerUpList() = default;
PowerUpList::~PowerUpList() = default;

Ref<IPowerUp> PowerUpList::LoadById(int powerUpId) const {
  return _powerUps.GetOr(powerUpId, NullPowerUp::Instance());
}

void PowerUpList::HandleDataUpdated(const Ref<PowerUpListMessage>& data) {
  // Clearing first drops the entries that the new data no longer names, and empties the catalogue
  // when there is no data. If an id comes twice, the later message wins.
  _powerUps.Clear();
  if (!data) return;
  for (const auto& message : data->values) _powerUps[message->powerUpId] = New<PowerUp>(message);
}

PowerUpAmounts UserPowerUpMap::GetUserPowerUpList(const std::vector<Ref<IPowerUp>>& powerUps) {
  PowerUpAmounts amounts;
  for (const auto& powerUp : powerUps) amounts.push_back(GetUserPowerUpAmount(powerUp));
  return amounts;
}

Ref<PowerUpAmount> UserPowerUpMap::GetUserPowerUpAmount(const Ref<IPowerUp>& powerUp) {
  // The record is found by power-up id but counted by item id. Unknown ids arrive here as the null
  // power-up, so they share the record of id 0.
  Ref<PowerUpAmount>& record = _powerUpInventory[powerUp->PowerUpId()];
  if (!record) record = New<PowerUpAmount>(powerUp);
  // A new catalogue makes new entries: the record stands for the one read now, whose item it
  // counts, not for one of a catalogue that is gone, whose look and behaviours a round would use.
  record->powerUp = powerUp;
  record->amount = _userItemManager ? _userItemManager->GetItemCount(powerUp->ItemId()) : 0;
  return record;
}

bool UserPowerUpMap::ConsumePowerUp(const Ref<IPowerUp>& powerUp, int count) {
  return powerUp && _userItemManager->Unstore(powerUp->ItemId(), count);
}

bool UserPowerUpMap::CollectPowerUp(const Ref<IPowerUp>& powerUp, int count) {
  return powerUp && _userItemManager->Store(powerUp->ItemId(), count);
}

Multicast<void()>& PowerUpManager::PowerUpInventoryChanged() {
  return *_powerUpInventoryChanged;
}

void PowerUpManager::InitGameContextModel(Core::IGameContextController& gcController) {
  if (_powerUpList) _powerUpList->Dispose();
  _powerUpList = New<PowerUpList>();
  _powerUpList->InitGameContextModel(gcController, "PowerUpList", Core::CacheDataType::SDV, false);
  // Null for any other kind of controller; the version that the server has applied then counts as
  // 0.
  _gameContext = dynamic_cast<GameContextController*>(&gcController);
  _gameContextUpdatedFromServer = GameContextController::OnGameContextUpdatedFromServer().Subscribe(
      Bind(this, &PowerUpManager::HandleGameContextUpdatedFromServer));
  _gameContextUpdated = GameContextController::OnGameContextUpdated().Subscribe(
      Bind(this, &PowerUpManager::HandleGameContextUpdated));
  // A new map starts without records, so lists handed out before this call no longer follow the
  // stock.
  _userPowerUpMap = UserPowerUpMap(AppUserItemManager::Instance());
}

void PowerUpManager::OnDestroy() {
  if (_powerUpList) _powerUpList->Dispose();
  _powerUpList = nullptr;
  _gameContext = nullptr;
}

void PowerUpManager::HandleGameContextUpdatedFromServer(
    const Core::GameContextData& gameContextData) {
  // Only noted here, because the models haven't taken the new stock yet; HandleGameContextUpdated
  // does the subtraction.
  if (gameContextData.Contains("AppUserItemList")) _stockFromServer = true;
}

void PowerUpManager::HandleGameContextUpdated(const Core::GameContextData& gameContextData) {
  // The flag is cleared as it is read, so a later update that brings no server stock doesn't take
  // the same uses off twice. This runs before the event is raised, so that handlers read the
  // corrected counts.
  if (std::exchange(_stockFromServer, false)) TakeUnheardUsesFromServerStock();
  if (gameContextData.Contains("AppUserItemList")) PowerUpInventoryChanged()();
}

// The stock that the server sends holds what it has heard of: the uses of a round that still plays,
// or whose end went out with an event that it hasn't applied yet, come off it again. An event that
// it has applied, or a queue that started again below it, has nothing more to take.
void PowerUpManager::TakeUnheardUsesFromServerStock() {
  const uint32_t heard = _gameContext ? _gameContext->GetChangeEventVersion() : 0;
  // Stays 0 when the lookup throws, and then every reported use is dropped below while the
  // unreported ones remain.
  uint32_t next = 0;
  try {
    next = Core::ChangeEventControllerLocator::Get()->NextChangeEventVersion();
  } catch (const InvalidOperationError&) {
  }
  // With heard at 5 and next at 8, uses reported with 4 or 5 are already in the server's count and
  // go, those with 6 or 7 stay, and one with 8 or more belongs to an earlier queue and goes.
  // Version 0 marks a use not yet reported, which stays whatever the numbers are.
  std::erase_if(_unheardUses, [&](const UnheardUse& use) {
    return use.changeEventVersion != 0 &&
           (use.changeEventVersion <= heard || use.changeEventVersion >= next);
  });
  // The uses remain in the list after this, since the next stock from the server may still include
  // them. Going through the map skips both the criterion and the event of the manager's own
  // ConsumePowerUp.
  for (const UnheardUse& use : _unheardUses) {
    _userPowerUpMap.ConsumePowerUp(GetPowerUp(use.powerUpId), 1);
  }
}

void PowerUpManager::KeepUseUntilServerHears(int powerUpId) {
  _unheardUses.push_back({.powerUpId = powerUpId});
}

void PowerUpManager::UsesReportedWith(uint32_t changeEventVersion) {
  for (UnheardUse& use : _unheardUses) {
    // Uses that already carry a version went out with an earlier round and keep it.
    if (use.changeEventVersion == 0) use.changeEventVersion = changeEventVersion;
  }
}

void PowerUpManager::ForgetUnreportedUses() {
  // Reported uses stay, as the server may still have to apply their event.
  std::erase_if(_unheardUses, [](const UnheardUse& use) { return use.changeEventVersion == 0; });
}

int PowerUpManager::UsesTheServerHasNotHeardOf() const {
  return static_cast<int>(_unheardUses.size());
}

std::vector<Ref<IPowerUp>> PowerUpManager::GetPowerUpList() const {
  return _powerUpList ? _powerUpList->GetPowerUpList() : std::vector<Ref<IPowerUp>>();
}

Ref<IPowerUp> PowerUpManager::GetPowerUp(int powerUpId) const {
  return _powerUpList ? _powerUpList->LoadById(powerUpId) : NullPowerUp::Instance();
}

int PowerUpManager::GetWeightForPowerUp(const IPowerUp& powerUp) const {
  return powerUp.PurchaseWeight();
}

PowerUpAmounts PowerUpManager::GetUserPowerUpListDisplay() {
  return _userPowerUpMap.GetUserPowerUpList(GetPowerUpList());
}

PowerUpAmounts PowerUpManager::GetUserPowerUpList() {
  const PowerUpAmounts owned = GetUserPowerUpListDisplay();
  // The hook is given the real counts and its answer is returned in their place.
  return *UserPowerUpHook ? (*UserPowerUpHook)->GetValue(*this, owned) : owned;
}

Ref<PowerUpAmount> PowerUpManager::GetUserPowerUpAmount(int powerUpId) {
  return _userPowerUpMap.GetUserPowerUpAmount(GetPowerUp(powerUpId));
}

int PowerUpManager::GetTotalUserPowerUpAmount() {
  // Each stock may stand at the most an int holds: the sum is taken wide and stays at the end.
  int64_t total = 0;
  for (const auto& owned : GetUserPowerUpListDisplay()) total += owned->amount;
  // Two stocks of 2147483647 add up to 4294967294 and are returned as 2147483647.
  return SaturateToInt(total);
}

bool PowerUpManager::ConsumePowerUp(int powerUpId) {
  const Ref<IPowerUp> powerUp = GetPowerUp(powerUpId);
  // Checked before the criterion, so an unknown id can't be fired even when firing is free.
  if (!IsValid(powerUp)) return false;
  // A criterion that isn't met makes the use free: it may be fired, but the stock is untouched and
  // no event is raised.
  if (*ShouldConsumePowerUpCriteria && !(*ShouldConsumePowerUpCriteria)->IsCriterionMet(*this))
    return true;
  if (!_userPowerUpMap.ConsumePowerUp(powerUp, 1)) return false;

  PowerUpInventoryChanged()();
  return true;
}

bool PowerUpManager::CollectPowerUp(int powerUpId, int count) {
  const Ref<IPowerUp> powerUp = GetPowerUp(powerUpId);
  // The event below is raised only after the inventory has accepted the items.
  if (!IsValid(powerUp) || !_userPowerUpMap.CollectPowerUp(powerUp, count)) return false;

  PowerUpInventoryChanged()();
  return true;
}

}  // namespace Tarnix::Game::PowerUps
