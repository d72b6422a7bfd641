#pragma once

#include <cstdint>
#include <vector>

#include "base/object.h"
#include "base/static.h"
#include "protocol/messages/core/currency_type.h"

// Prices in favor, the premium currency: a missing amount of another currency at the player's
// level, and finishing a timed process early ("fertilizing" a building, an expansion, a craft or
// an order's cooldown), prorated by the time left. The room-building framework is the caller.

namespace Tarnix::Items {
class IItem;
}

namespace Tarnix::Currency {

class ICurrencyConverter : public virtual Object {
 public:
  /// 0 for a maturity below 1.
  virtual int ProratedFertilizeCost(int maturity, int baseFertilizeCost, int secondsToMaturity,
                                    int timeInterval) = 0;
  /// 0 when the currency has no rate at that level.
  virtual int64_t GetFavorExchangeForCurrencyAtLevel(int64_t amountNeeded, int currencyId,
                                                     int level, int ceilToBase) = 0;
  /// Spends the favor and grants the amount; false, changing nothing, when favor is short.
  virtual bool ExchangeCurrency(int64_t amountNeeded, int currencyId, int level,
                                int ceilToBase) = 0;
};

/// Reads its rates from the currency manager and its curve from the shared constants.
class CurrencyConverter final : public ICurrencyConverter {
 public:
  int ProratedFertilizeCost(int maturity, int baseFertilizeCost, int secondsToMaturity,
                            int timeInterval) override;
  int64_t GetFavorExchangeForCurrencyAtLevel(int64_t amountNeeded, int currencyId, int level,
                                             int ceilToBase) override;
  bool ExchangeCurrency(int64_t amountNeeded, int currencyId, int level, int ceilToBase) override;

  /// Along the server's curve of seconds left to cost; past its end, the last cost.
  int CurvedProratedFertilizeCost(int timeRemaining);
};

/// The converter in use: a `CurrencyConverter` until another is set.
class CurrencyConverterFactory final {
 public:
  CurrencyConverterFactory() = delete;
  static Ref<ICurrencyConverter> GetFactory();
  static Ref<ICurrencyConverter> GetDefaultConverter();
  static void SetCurrencyConverter(Ref<ICurrencyConverter> converter);

 private:
  /// The installed converter; the default one once asked for with none set.
  static inline Static<Ref<ICurrencyConverter>> _converterInstance;
  /// The fallback, made on first use.
  static inline Static<Ref<ICurrencyConverter>> _defaultConverter;
};

/// Prices a need of a legacy currency. No such pricing exists: the default refuses every call.
class ICurrencyPackageConverter : public virtual Object {
 public:
  virtual int FavorCostForCurrency(int quantityNeeded, CurrencyType currencyType) = 0;
  virtual int RewardAmountForCurrency(int quantityNeeded, CurrencyType currencyType) = 0;
  virtual std::vector<Ref<Items::IItem>> PurchaseListForCurrency(int quantityNeeded,
                                                                 CurrencyType currencyType) = 0;
};

/// Each operation throws `NotImplementedError`.
class CurrencyPackageConverter final : public ICurrencyPackageConverter {
 public:
  int FavorCostForCurrency(int quantityNeeded, CurrencyType currencyType) override;
  int RewardAmountForCurrency(int quantityNeeded, CurrencyType currencyType) override;
  std::vector<Ref<Items::IItem>> PurchaseListForCurrency(int quantityNeeded,
                                                         CurrencyType currencyType) override;
};

class CurrencyPackageConverterFactory final {
 public:
  CurrencyPackageConverterFactory() = delete;
  static Ref<ICurrencyPackageConverter> GetCurrencyPackageConverter();
  static void SetCurrencyPackageConverter(Ref<ICurrencyPackageConverter> converter);

 private:
  /// The installed converter, made on first use.
  static inline Static<Ref<ICurrencyPackageConverter>> _converter;
};
}  // namespace Tarnix::Currency
