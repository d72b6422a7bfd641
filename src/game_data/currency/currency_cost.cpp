#include "game_data/currency/currency_cost.h"

#include "base/numbers.h"
#include "base/static.h"
#include "game_data/currency/currency_amount_group.h"

namespace Tarnix::Currency {
Ref<ICurrencyCost> GameCurrencyCost::CreateGameCurrencyCost(
    const Ref<GameCurrencyAmountGroupMessage>& message) {
  if (!message) return NullCurrencyCost::Instance();
  return New<GameCurrencyCost>(message);
}

GameCurrencyCost::GameCurrencyCost(int currencyId, int64_t amount, bool requireAll) {
  GameCurrencyCost::Configure(  // its own, called directly
      New<GameCurrencyAmountGroupMessage>(currencyId, amount, requireAll));
}

GameCurrencyCost::GameCurrencyCost(const ICurrencyCost& originalCost)
    : _currencyAmounts(CopyAmountList(originalCost.CurrencyAmounts())),
      _requiresAll(originalCost.RequiresAll()) {}

GameCurrencyCost::GameCurrencyCost(const GameCurrencyCost& originalCost)
    : GameCurrencyCost(static_cast<const ICurrencyCost&>(originalCost)) {}

void GameCurrencyCost::Configure(const Ref<GameCurrencyAmountGroupMessage>& message) {
  _currencyAmounts = message ? ShareAmounts(*message) : AmountList();
  _requiresAll = !message || message->requireAll;
}

Ref<ICurrencyCost> GameCurrencyCost::AddCost(const ICurrencyCost& addedCost) const {
  const auto sum = Clone();
  if (addedCost.RequiresAll() != _requiresAll) return sum;
  sum->_currencyAmounts = CombineAmountList(sum->_currencyAmounts, addedCost.CurrencyAmounts());
  return sum;
}

Ref<ICurrencyCost> GameCurrencyCost::MultiplyCost(int64_t multiplyAmount) const {
  const auto product = Clone();
  // A product past the range stops at its end rather than wrapping: signed overflow is undefined
  // in C++, and a wrapped price of the server's times a bet multiplier could turn into one the
  // player can pay.
  for (auto& amount : product->_currencyAmounts) {
    amount = New<GameCurrencyAmount>(amount->CurrencyId(),
                                     SaturatingMultiply(amount->Amount(), multiplyAmount));
  }
  return product;
}

Ref<ICurrencyCost> NullCurrencyCost::Instance() {
  Core::QzDebug::LogMethod();
  const std::lock_guard hold(_lock);
  if (!*_instance) *_instance = New<NullCurrencyCost>();
  return *_instance;
}

inline namespace ICurrencyCostExtensions {

bool IsValid(const Ref<ICurrencyCost>& cost) {
  return cost && !Is<NullCurrencyCost>(cost);
}

Ref<ICurrencyAmount> GetCurrencyAmount(const ICurrencyCost& cost, int currencyId) {
  for (const auto& amount : cost.CurrencyAmounts()) {
    if (amount->CurrencyId() == currencyId) return amount;
  }
  return NullCurrencyAmount::Instance();
}

OrderedMap<int, Ref<ICurrencyAmount>> FirstCurrencyAmounts(const ICurrencyCost& cost) {
  OrderedMap<int, Ref<ICurrencyAmount>> firsts;
  for (const auto& amount : cost.CurrencyAmounts()) firsts.TryAdd(amount->CurrencyId(), amount);
  return firsts;
}

Ref<ICurrencyAmount> GetSingularCurrencyAmount(const ICurrencyCost& cost) {
  return Currency::GetSingularCurrencyAmount(cost.CurrencyAmounts());
}

bool ContainsCurrency(const ICurrencyCost& cost, int currencyId) {
  return Currency::IsValid(GetCurrencyAmount(cost, currencyId));
}

void AddHookToCurrencyAmounts(const ICurrencyCost& cost, const Ref<AmountHook>& hook) {
  for (const auto& amount : cost.CurrencyAmounts()) amount->AmountHookList().AddHook(hook);
}

OrderedMap<int, int64_t> ToDictionary(const ICurrencyCost& cost) {
  OrderedMap<int, int64_t> sums;
  // The lines are the server's, and a currency may repeat: its sum stops at the range's end.
  for (const auto& amount : cost.CurrencyAmounts()) {
    int64_t& sum = sums[amount->CurrencyId()];
    sum = SaturatingAdd(sum, amount->Amount());
  }
  return sums;
}

bool EqualsCost(const ICurrencyCost& cost, const ICurrencyCost& otherCost) {
  if (cost.RequiresAll() != otherCost.RequiresAll()) return false;
  // Each sum is looked up in the other's: a price of many currencies from a reply compares in
  // time with its length, where matching the two lists up compared every line with every other.
  const auto sums = ToDictionary(cost);
  const auto otherSums = ToDictionary(otherCost);
  if (sums.size() != otherSums.size()) return false;
  for (const auto& [currencyId, sum] : sums) {
    const int64_t* otherSum = otherSums.Find(currencyId);
    if (!otherSum || *otherSum != sum) return false;
  }
  return true;
}

std::string GetSingularCurrencyName(const ICurrencyCost& cost) {
  const auto amount = GetSingularCurrencyAmount(cost);
  return Currency::IsValid(amount) ? GetCurrencyName(*amount) : "";
}

std::string GetSingularCurrencyThumbnail(const ICurrencyCost& cost) {
  const auto amount = GetSingularCurrencyAmount(cost);
  return Currency::IsValid(amount) ? GetCurrencyThumbnail(*amount) : "";
}

std::string GetSingularFormattedAmountString(const ICurrencyCost& cost, std::string_view format) {
  const auto amount = GetSingularCurrencyAmount(cost);
  return Currency::IsValid(amount) ? GetFormattedAmountString(*amount, format) : "";
}

}  // namespace ICurrencyCostExtensions
}  // namespace Tarnix::Currency
