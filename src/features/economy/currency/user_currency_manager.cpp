#include "features/economy/currency/user_currency_manager.h"

#include <string_view>
#include <utility>

#include "base/log.h"
#include "client/context/game_context_controller.h"
#include "core/collections/schedule.h"
#include "protocol/messages/core/currency.gen.h"

namespace Tarnix::Currency {

using namespace Core;

class CurrencyManager::CurrencyMap final : public GameContextModel<GameCurrencyListMessage> {
 public:
  static constexpr char kCurrencyListPropertyName[] = "CurrencyList";

  const OrderedMap<int, Ref<ICurrency>>& Currencies() const { return _currencyMap; }

 private:
  void HandleDataUpdated(const Ref<GameCurrencyListMessage>& data) override {
    _currencyMap.Clear();
    if (!data) return;
    for (const auto& entry : data->values)
      _currencyMap[entry->currencyId] = New<GameCurrency>(entry);
  }

  OrderedMap<int, Ref<ICurrency>> _currencyMap;
};

class CurrencyManager::UserCurrencyMap final
    : public GameContextModel<UserGameCurrencyListMessage> {
 public:
  static constexpr char kUserCurrencyListPropertyName[] = "UserCurrencyList";

  const OrderedMap<int, Ref<ICurrencyAmount>>& Balances() const { return _userCurrencyInventory; }

  /// False when the balance can't pay it, or the player holds none.
  bool SpendCurrency(const ICurrencyAmount& amount) {
    const auto* balance = _userCurrencyInventory.Find(amount.CurrencyId());
    return balance && (*balance)->CanSpend(amount) && (*balance)->Spend(amount);
  }

  bool GainCurrency(const ICurrencyAmount& gainedAmount) {
    const int currencyId = gainedAmount.CurrencyId();
    if (!_userCurrencyInventory.Contains(currencyId)) {
      const auto entry = New<GameCurrencyAmountMessage>(currencyId, 0);
      _userCurrencyInventory.Add(currencyId, New<GameCurrencyAmount>(entry));
      if (Data()) Data()->values.push_back(entry);
    }
    return _userCurrencyInventory.At(currencyId)->Gain(gainedAmount);
  }

 private:
  void HandleDataUpdated(const Ref<UserGameCurrencyListMessage>& data) override {
    _userCurrencyInventory.Clear();
    if (!data) return;
    for (const auto& entry : data->values) {
      _userCurrencyInventory[entry->currencyId] = New<GameCurrencyAmount>(entry);
    }
  }

  OrderedMap<int, Ref<ICurrencyAmount>> _userCurrencyInventory;
};

class CurrencyManager::CurrencyExchangeRateMap final
    : public GameContextModel<GameCurrencyExchangeRateListMessage> {
 public:
  static constexpr char kCurrencyExchangeListPropertyName[] = "CurrencyExchangeRateList";

  double RateAt(int currencyId, int level) const {
    const auto* rates = _exchangeRates.Find(currencyId);
    return rates ? rates->GetCurrentValue(level, 0) : 0;
  }

 private:
  void HandleDataUpdated(const Ref<GameCurrencyExchangeRateListMessage>& data) override {
    _exchangeRates.Clear();
    if (!data) return;
    for (const auto& entry : data->values) {
      _exchangeRates[entry->currencyId].UpdateStepValue(entry->level, entry->favorExchangeRate);
    }
  }

  OrderedMap<int, Schedule<int, double>> _exchangeRates;
};

/// A listener of the balances that fails is reported, and neither the others nor the spend or gain
/// that raised it wait on it: its caller still hears the result, and reports the change to the
/// server.
void CurrencyManager::AnnounceChange(const OrderedSet<int>& currencyIds) {
  _onUserCurrencyChanged.InvokeEach(
      [](const std::exception& error) {
        Log::Exception(error, "a listener of the player's balances");
      },
      currencyIds);
}

// The maps are made with the manager and only bound by InitGameContextModel: a caller that asks
// the installed manager before its binding, or a test that binds none, finds empty maps, and so
// no currency, rather than none to ask.
CurrencyManager::CurrencyManager()
    : _userCurrencyMap(New<UserCurrencyMap>()),
      _currencyMap(New<CurrencyMap>()),
      _exchangeMap(New<CurrencyExchangeRateMap>()) {}

void CurrencyManager::InitGameContextModel(IGameContextController& gcController) {
  // The manager names each map's key too, for the code that hears those keys updated.
  static_assert(std::string_view(kCurrencyListPropertyName) ==
                CurrencyMap::kCurrencyListPropertyName);
  static_assert(std::string_view(kUserCurrencyListPropertyName) ==
                UserCurrencyMap::kUserCurrencyListPropertyName);
  static_assert(std::string_view(kCurrencyExchangeListPropertyName) ==
                CurrencyExchangeRateMap::kCurrencyExchangeListPropertyName);
  // Both required: a start on a cache without them would show a balance of 0 for every currency,
  // and the counters, made once at the start, would go on showing it after the login.
  _currencyMap->InitGameContextModel(gcController, CurrencyMap::kCurrencyListPropertyName,
                                     CacheDataType::System, false);
  _userCurrencyMap->InitGameContextModel(
      gcController, UserCurrencyMap::kUserCurrencyListPropertyName, CacheDataType::User, false);
  _exchangeMap->InitGameContextModel(gcController,
                                     CurrencyExchangeRateMap::kCurrencyExchangeListPropertyName,
                                     CacheDataType::System, true);
  _gameContextUpdated = GameContextController::OnGameContextUpdated().Subscribe(
      BindWeak(this, &CurrencyManager::HandleOnGameContextUpdated));
}

void CurrencyManager::Dispose() {
  _gameContextUpdated.Reset();
  // Its maps are bound by it, and go deaf with it: the next start binds new ones. Nor does it
  // answer from them any more, as a late caller would otherwise be told the last account's
  // balances, and spend from them: at its end it is as one that has heard nothing.
  std::exchange(_currencyMap, New<CurrencyMap>())->Dispose();
  std::exchange(_userCurrencyMap, New<UserCurrencyMap>())->Dispose();
  std::exchange(_exchangeMap, New<CurrencyExchangeRateMap>())->Dispose();
}

std::vector<Ref<ICurrency>> CurrencyManager::GetAvailableCurrencies() const {
  return _currencyMap->Currencies().Values();
}

Ref<ICurrency> CurrencyManager::GetCurrency(int currencyId) const {
  if (const auto* currency = _currencyMap->Currencies().Find(currencyId)) return *currency;
  return New<NullCurrency>();
}

Ref<ICurrencyAmount> CurrencyManager::GetUserCurrency(int currencyId) const {
  return _userCurrencyMap->Balances().GetOr(currencyId, NullCurrencyAmount::Instance());
}

AmountList CurrencyManager::GetUserCurrencyList() const {
  return _userCurrencyMap->Balances().Values();
}

bool CurrencyManager::CheckIfUserCanAfford(const ICurrencyCost& cost, int currencyId) const {
  if (cost.RequiresAll() || !ContainsCurrency(cost, currencyId)) return false;
  return GetUserCurrency(currencyId)->CanSpend(*GetCurrencyAmount(cost, currencyId));
}

bool CurrencyManager::SpendCurrency(const ICurrencyCost& cost, int currencyId) {
  if (!CheckIfUserCanAfford(cost, currencyId)) return false;
  const bool spent = _userCurrencyMap->SpendCurrency(*GetCurrencyAmount(cost, currencyId));
  AnnounceChange({currencyId});
  return spent;
}

bool CurrencyManager::CheckIfUserCanAffordAll(const ICurrencyCost& cost) const {
  if (!cost.RequiresAll()) return false;
  // A currency may be listed more than once: the balance has to cover the sum.
  OrderedMap<int, int64_t> spent;
  for (const auto& amount : cost.CurrencyAmounts()) {
    const auto balance = GetUserCurrency(amount->CurrencyId());
    int64_t& soFar = spent[amount->CurrencyId()];
    if (!balance->CanSpend(*amount) || amount->Amount() > balance->Amount() - soFar) return false;
    soFar += amount->Amount();
  }
  return true;
}

bool CurrencyManager::SpendAllCurrency(const ICurrencyCost& cost) {
  if (!CheckIfUserCanAffordAll(cost)) return false;
  OrderedSet<int> changed;
  // A price's hook may depend on a balance, so fix the price before the first balance moves.
  for (const auto& amount : CopyAmountList(cost.CurrencyAmounts())) {
    _userCurrencyMap->SpendCurrency(*amount);
    changed.Add(amount->CurrencyId());
  }
  AnnounceChange(changed);
  return true;
}

bool CurrencyManager::GainCurrency(const ICurrencyReward& currencyReward) {
  OrderedSet<int> changed;
  bool gainedAll = true;
  for (const auto& amount : currencyReward.CurrencyAmounts()) {
    gainedAll &= _userCurrencyMap->GainCurrency(*amount);
    changed.Add(amount->CurrencyId());
  }
  AnnounceChange(changed);
  return gainedAll;
}

bool CurrencyManager::GainCurrency(const ICurrencyAmount& currencyAmount) {
  const bool gained = _userCurrencyMap->GainCurrency(currencyAmount);
  AnnounceChange({currencyAmount.CurrencyId()});
  return gained;
}

double CurrencyManager::GetFavorExchangeRateForCurrencyAtLevel(int currencyId, int level) const {
  return _exchangeMap->RateAt(currencyId, level);
}

void CurrencyManager::HandleOnGameContextUpdated(const GameContextData& updatedKeys) {
  if (!updatedKeys.Contains(kUserCurrencyListPropertyName)) return;
  const std::vector<int> ids = _currencyMap->Currencies().Keys();
  AnnounceChange(OrderedSet<int>(ids.begin(), ids.end()));
}

}  // namespace Tarnix::Currency
