#include "features/economy/currency/currency_converter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "base/errors.h"
#include "base/numbers.h"
#include "base/static.h"
#include "client/context/shared_constants.h"
#include "game_data/currency/currency_amount.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/items/item.h"

namespace Tarnix::Currency {
namespace {

/// A difference of two seconds or costs, in 32 bits that wrap as the server's do. The curve's
/// first point lies at the largest time there is, so the time left of something already past its
/// end, which is negative, takes the wrap.
int32_t Difference32(int32_t minuend, int32_t subtrahend) {
  return static_cast<int32_t>(static_cast<uint32_t>(minuend) - static_cast<uint32_t>(subtrahend));
}

}  // namespace

int CurrencyConverter::ProratedFertilizeCost(int maturity, int baseFertilizeCost,
                                             int secondsToMaturity, int timeInterval) {
  if (maturity < 1) return 0;
  if (Core::SharedConstants::Instance()->UseCurvedProratedFertilizeCost())
    return CurvedProratedFertilizeCost(secondsToMaturity);

  // Single precision on purpose: the server prices the same way.
  const float interval = static_cast<float>(std::max(1, timeInterval));
  const float steps = std::ceil(static_cast<float>(maturity) / interval);
  const float price = (static_cast<float>(secondsToMaturity) / interval) *
                      (static_cast<float>(baseFertilizeCost) / steps);
  // A price beyond what an int holds is the most an int holds, not whatever the cast makes of it.
  return std::max(0, CeilToInt(price));
}

int CurrencyConverter::CurvedProratedFertilizeCost(int timeRemaining) {
  const OrderedMap<int, int>& curve =
      Core::SharedConstants::Instance()->ProratedFertilizeCostParameters();
  if (curve.empty()) return 0;

  constexpr double kUnset = -1.0;
  int previousTime = std::numeric_limits<int32_t>::max();
  int previousCost = 0;
  double result = kUnset;
  for (const auto& [time, cost] : curve) {
    if (result != kUnset) break;
    if (time == timeRemaining) {
      result = cost;
    } else if (time > timeRemaining) {
      result = time == previousTime
                   ? cost
                   : previousCost + static_cast<double>(Difference32(timeRemaining, previousTime)) *
                                        Difference32(cost, previousCost) /
                                        Difference32(time, previousTime);
    }
    previousTime = time;
    previousCost = cost;
  }
  // Beyond the curve's last point.
  if (result == kUnset) result = previousCost;
  // The curve's points are the server's: a slope between two far apart can take the price past
  // what an int holds, where it stays.
  return std::max(0, FloorToInt(result));
}

int64_t CurrencyConverter::GetFavorExchangeForCurrencyAtLevel(int64_t amountNeeded, int currencyId,
                                                              int level, int ceilToBase) {
  const double rate =
      CurrencyManagerFactory::GetCurrencyManager()->GetFavorExchangeRateForCurrencyAtLevel(
          currencyId, level);
  if (rate == 0) return 0;
  double favor = std::ceil(static_cast<double>(amountNeeded) / rate);
  if (ceilToBase >= 2) favor = ceilToBase * std::ceil(favor / ceilToBase);
  // A rate from the server that is no number prices nothing; one too small prices the most.
  return TruncateToInt64(favor);
}

bool CurrencyConverter::ExchangeCurrency(int64_t amountNeeded, int currencyId, int level,
                                         int ceilToBase) {
  // No balance takes a negative amount: priced at nothing, or by a rate below nothing at some
  // gems, it would be reported as exchanged with nothing granted.
  if (amountNeeded < 0) return false;
  const int64_t favor =
      GetFavorExchangeForCurrencyAtLevel(amountNeeded, currencyId, level, ceilToBase);
  const GameCurrencyCost cost(Core::SharedConstants::Instance()->FavorCurrencyId(), favor, true);
  const Ref<ICurrencyManager> manager = CurrencyManagerFactory::GetCurrencyManager();
  if (!manager->CheckIfUserCanAffordAll(cost)) return false;
  manager->SpendAllCurrency(cost);
  manager->GainCurrency(GameCurrencyAmount(currencyId, amountNeeded));
  return true;
}

Ref<ICurrencyConverter> CurrencyConverterFactory::GetFactory() {
  if (!*_converterInstance) *_converterInstance = GetDefaultConverter();
  return *_converterInstance;
}

Ref<ICurrencyConverter> CurrencyConverterFactory::GetDefaultConverter() {
  if (!*_defaultConverter) *_defaultConverter = New<CurrencyConverter>();
  return *_defaultConverter;
}

void CurrencyConverterFactory::SetCurrencyConverter(Ref<ICurrencyConverter> converter) {
  *_converterInstance = std::move(converter);
}

int CurrencyPackageConverter::FavorCostForCurrency(int, CurrencyType) {
  throw NotImplementedError("CurrencyPackageConverter.FavorCostForCurrency");
}

int CurrencyPackageConverter::RewardAmountForCurrency(int, CurrencyType) {
  throw NotImplementedError("CurrencyPackageConverter.RewardAmountForCurrency");
}

std::vector<Ref<Items::IItem>> CurrencyPackageConverter::PurchaseListForCurrency(int,
                                                                                 CurrencyType) {
  throw NotImplementedError("CurrencyPackageConverter.PurchaseListForCurrency");
}

Ref<ICurrencyPackageConverter> CurrencyPackageConverterFactory::GetCurrencyPackageConverter() {
  if (!*_converter) *_converter = New<CurrencyPackageConverter>();
  return *_converter;
}

void CurrencyPackageConverterFactory::SetCurrencyPackageConverter(
    Ref<ICurrencyPackageConverter> converter) {
  *_converter = std::move(converter);
}
}  // namespace Tarnix::Currency
