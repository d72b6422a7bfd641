#include "features/economy/currency/legacy_currency_manager.h"

#include <algorithm>
#include <climits>

#include "base/log.h"
#include "base/numbers.h"
#include "client/context/game_context_controller.h"
#include "client/context/shared_constants.h"
#include "client/context/user_info.h"
#include "client/models/app_strings.h"
#include "game_data/currency/currency_manager.h"

namespace Tarnix::Currency {

using namespace Core;

namespace {

Ref<ICurrencyManager> Flexible() {
  return CurrencyManagerFactory::GetCurrencyManager();
}

}  // namespace

std::string ILegacyCurrencyManager::FormatAmount(int amount) {
  return amount > 0 ? ToText(amount, "n0") : SharedStrings::NoCost();
}

void ILegacyCurrencyManager::AnnounceChange(Core::QzEvent<CurrencyType>& event,
                                            CurrencyType currencyType) {
  event.InvokeEach(
      [](const std::exception& error) {
        Log::Exception(error, "a listener of the player's cash or favor");
      },
      currencyType);
}

LegacyCurrencyManager::LegacyCurrencyManager() {
  _gameContextUpdated = GameContextController::OnGameContextUpdated().Subscribe(
      BindWeak(this, &LegacyCurrencyManager::OnGameContextUpdated));
}

void LegacyCurrencyManager::Dispose() {
  _gameContextUpdated.Reset();
}

bool LegacyCurrencyManager::CheckIfUserCanAfford(int cost, CurrencyType currencyType) const {
  return cost >= 0 && cost <= CurrencyAmount(currencyType);
}

int LegacyCurrencyManager::CurrencyMissing(int cost, CurrencyType currencyType) const {
  // The balance is the server's, anywhere in an int's range: a debt lacks more than an int holds
  // then, and says so at the end of the range rather than as plenty.
  return SaturateToInt(int64_t{cost} - CurrencyAmount(currencyType));
}

bool LegacyCurrencyManager::SpendCurrency(int cost, CurrencyType currencyType) {
  if (!CheckIfUserCanAfford(cost, currencyType)) return false;
  SetCurrencyAmount(CurrencyAmount(currencyType) - cost, currencyType);
  return true;
}

void LegacyCurrencyManager::AddCurrency(int value, CurrencyType currencyType) {
  // The sum is taken wide and stops at the top of an int's range: a 32-bit sum that wrapped would
  // turn a large gain into a debt, floored at 0, and the player's money would be gone.
  const int64_t sum = int64_t{CurrencyAmount(currencyType)} + value;
  SetCurrencyAmount(static_cast<int>(std::clamp<int64_t>(sum, 0, INT_MAX)), currencyType);
}

int LegacyCurrencyManager::CurrencyAmount(CurrencyType currencyType) const {
  if (currencyType == CurrencyType::CASH) return UserInfo::Instance()->Cash();
  if (currencyType == CurrencyType::FAVORPOINTS) return UserInfo::Instance()->FavorAmount();
  return 0;
}

void LegacyCurrencyManager::SetCurrencyAmount(int value, CurrencyType currencyType) {
  if (currencyType == CurrencyType::CASH) UserInfo::Instance()->SetCash(value);
  if (currencyType == CurrencyType::FAVORPOINTS) UserInfo::Instance()->SetFavorAmount(value);
  AnnounceChange(_onUserCurrencyChanged, currencyType);
}

void LegacyCurrencyManager::OnGameContextUpdated(const GameContextData& updatedKeys) {
  if (updatedKeys.Contains(UserInfo::kGameContextKey))
    AnnounceChange(_onUserCurrencyChanged, CurrencyType::NONE);
}

int LegacyToFlexibleCurrencyManager::CurrencyIdForCurrencyType(CurrencyType currencyType) {
  const auto constants = SharedConstants::Instance();
  switch (currencyType) {
    case CurrencyType::CASH:
      return constants->CashCurrencyId();
    case CurrencyType::FAVORPOINTS:
      return constants->FavorCurrencyId();
    case CurrencyType::CASH2:
      return constants->Cash2CurrencyId();
    case CurrencyType::FOOD:
      return constants->FoodCurrencyId();
    default:
      return 0;
  }
}

LegacyToFlexibleCurrencyManager::LegacyToFlexibleCurrencyManager() {
  _currencyChanged = Flexible()->OnUserCurrencyChanged().Subscribe(
      BindWeak(this, &LegacyToFlexibleCurrencyManager::HandleOnUserCurrencyChanged));
}

void LegacyToFlexibleCurrencyManager::Dispose() {
  // Ends the subscription to the manager it was made with. Removing the handler from a manager
  // installed since would leave it on the first one, and a disposed manager would still announce.
  _currencyChanged.Reset();
}

bool LegacyToFlexibleCurrencyManager::CheckIfUserCanAfford(int cost,
                                                           CurrencyType currencyType) const {
  return Flexible()->CheckIfUserCanAffordAll(
      GameCurrencyCost(CurrencyIdForCurrencyType(currencyType), cost, true));
}

int LegacyToFlexibleCurrencyManager::CurrencyMissing(int cost, CurrencyType currencyType) const {
  const auto balance = Flexible()->GetUserCurrency(CurrencyIdForCurrencyType(currencyType));
  // The balance is a 64-bit one: what an int can't hold stays at the end of its range.
  return SaturateToInt(SaturatingAdd(cost, -std::max(balance->Amount(), -INT64_MAX)));
}

bool LegacyToFlexibleCurrencyManager::SpendCurrency(int cost, CurrencyType currencyType) {
  return Flexible()->SpendAllCurrency(
      GameCurrencyCost(CurrencyIdForCurrencyType(currencyType), cost, true));
}

void LegacyToFlexibleCurrencyManager::AddCurrency(int value, CurrencyType currencyType) {
  Flexible()->GainCurrency(GameCurrencyAmount(CurrencyIdForCurrencyType(currencyType), value));
}

int LegacyToFlexibleCurrencyManager::CurrencyAmount(CurrencyType currencyType) const {
  if (currencyType != CurrencyType::CASH && currencyType != CurrencyType::FAVORPOINTS) return 0;
  // A balance past an int's range reads as its end: cut to 32 bits, a fortune could read as a debt.
  return SaturateToInt(
      Flexible()->GetUserCurrency(CurrencyIdForCurrencyType(currencyType))->Amount());
}

void LegacyToFlexibleCurrencyManager::HandleOnUserCurrencyChanged(
    const OrderedSet<int>& currencyIds) {
  for (const CurrencyType type : {CurrencyType::CASH, CurrencyType::FAVORPOINTS}) {
    if (currencyIds.Contains(CurrencyIdForCurrencyType(type)))
      AnnounceChange(_onUserCurrencyChanged, type);
  }
}

Ref<ILegacyCurrencyManager> LegacyCurrencyManagerFactory::GetCurrencyManager() {
  if (!*_manager) *_manager = New<LegacyCurrencyManager>();
  return *_manager;
}

void LegacyCurrencyManagerFactory::SetCurrencyManager(Ref<ILegacyCurrencyManager> manager) {
  if (*_manager) (*_manager)->Dispose();
  *_manager = std::move(manager);
}

}  // namespace Tarnix::Currency
