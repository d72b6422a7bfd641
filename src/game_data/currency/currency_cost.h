#pragma once

#include <mutex>

#include "base/ordered_map.h"
#include "base/static.h"
#include "core/debug/method_trace.h"
#include "game_data/currency/currency_amount.h"

namespace Tarnix {
class GameCurrencyAmountGroupMessage;
}  // namespace Tarnix

namespace Tarnix::Currency {

/// A price.
class ICurrencyCost : public virtual Object {
 public:
  /// Whether every amount is due; otherwise any one of them pays.
  virtual bool RequiresAll() const = 0;
  virtual AmountList CurrencyAmounts() const = 0;

  // Both give a new cost, with this one's hooked values baked in.
  /// A cost whose `RequiresAll` differs adds nothing.
  virtual Ref<ICurrencyCost> AddCost(const ICurrencyCost& addedCost) const = 0;
  virtual Ref<ICurrencyCost> MultiplyCost(int64_t multiplyAmount) const = 0;
};

class GameCurrencyCost final : public ICurrencyCost,
                               public UI::IConfigurable<Ref<GameCurrencyAmountGroupMessage>> {
 public:
  /// The null cost when there is no message.
  static Ref<ICurrencyCost> CreateGameCurrencyCost(
      const Ref<GameCurrencyAmountGroupMessage>& message);

  /// Free.
  GameCurrencyCost() = default;
  explicit GameCurrencyCost(const Ref<GameCurrencyAmountGroupMessage>& data) {
    GameCurrencyCost::Configure(data);  // its own, called directly
  }
  GameCurrencyCost(int currencyId, int64_t amount, bool requireAll);
  /// A copy with the hooked values baked in, and no hooks.
  explicit GameCurrencyCost(const ICurrencyCost& originalCost);
  GameCurrencyCost(const GameCurrencyCost& originalCost);

  /// Shares the message's amount records. Without a message the cost is free.
  void Configure(const Ref<GameCurrencyAmountGroupMessage>& message) override;
  Ref<GameCurrencyCost> Clone() const { return New<GameCurrencyCost>(*this); }

  bool RequiresAll() const override { return _requiresAll; }
  AmountList CurrencyAmounts() const override { return _currencyAmounts; }
  Ref<ICurrencyCost> AddCost(const ICurrencyCost& addedCost) const override;
  Ref<ICurrencyCost> MultiplyCost(int64_t multiplyAmount) const override;

 private:
  AmountList _currencyAmounts;
  bool _requiresAll = true;
};

/// The price of what is not for sale: nobody can afford it.
class NullCurrencyCost final : public ICurrencyCost {
 public:
  static Ref<ICurrencyCost> Instance();

  bool RequiresAll() const override {
    Core::QzDebug::LogMethod();
    return false;
  }
  AmountList CurrencyAmounts() const override {
    Core::QzDebug::LogMethod();
    return {};
  }
  Ref<ICurrencyCost> AddCost(const ICurrencyCost&) const override {
    Core::QzDebug::LogMethod();
    return Instance();
  }
  Ref<ICurrencyCost> MultiplyCost(int64_t) const override {
    Core::QzDebug::LogMethod();
    return Instance();
  }

 private:
  static inline Static<Ref<ICurrencyCost>> _instance;
  static inline std::mutex _lock;
};

inline namespace ICurrencyCostExtensions {

bool IsValid(const Ref<ICurrencyCost>& cost);
/// The first amount of that currency, or the null amount.
Ref<ICurrencyAmount> GetCurrencyAmount(const ICurrencyCost& cost, int currencyId);
/// `GetCurrencyAmount` of every currency of the cost, found in one walk: for a caller that asks it
/// of each currency of a list as long as the cost, both from the server.
OrderedMap<int, Ref<ICurrencyAmount>> FirstCurrencyAmounts(const ICurrencyCost& cost);
/// The only amount, or the null amount.
Ref<ICurrencyAmount> GetSingularCurrencyAmount(const ICurrencyCost& cost);
/// Also for an amount of 0.
bool ContainsCurrency(const ICurrencyCost& cost, int currencyId);
void AddHookToCurrencyAmounts(const ICurrencyCost& cost, const Ref<AmountHook>& hook);
/// The sum for each currency.
OrderedMap<int, int64_t> ToDictionary(const ICurrencyCost& cost);
bool EqualsCost(const ICurrencyCost& cost, const ICurrencyCost& otherCost);

// Empty unless the cost has exactly one amount.
std::string GetSingularCurrencyName(const ICurrencyCost& cost);
std::string GetSingularCurrencyThumbnail(const ICurrencyCost& cost);
std::string GetSingularFormattedAmountString(const ICurrencyCost& cost,
                                             std::string_view format = "n0");

}  // namespace ICurrencyCostExtensions
}  // namespace Tarnix::Currency
