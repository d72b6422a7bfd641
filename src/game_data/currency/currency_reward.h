#pragma once

#include "base/static.h"
#include "core/debug/method_trace.h"
#include "game_data/currency/currency_amount.h"

namespace Tarnix {
class GameCurrencyAmountGroupMessage;
}  // namespace Tarnix

namespace Tarnix::Currency {

class ICurrencyCost;

/// Amounts that the player receives together. For one line of a reward list there is
/// `Rewards::CurrencyReward`.
class ICurrencyReward : public virtual Object {
 public:
  virtual AmountList CurrencyAmounts() const = 0;
  /// A new reward, which shares those of the added amounts that it had no line for.
  virtual Ref<ICurrencyReward> AddReward(const ICurrencyReward& reward) const = 0;
};

/// One made from a message shares its amount records; one made from amounts copies them.
class GameCurrencyReward final : public ICurrencyReward,
                                 public UI::IConfigurable<Ref<GameCurrencyAmountGroupMessage>> {
 public:
  /// The null reward when there is no message.
  static Ref<ICurrencyReward> CreateGameCurrencyReward(
      const Ref<GameCurrencyAmountGroupMessage>& message);
  static Ref<ICurrencyReward> CreateGameCurrencyReward(const ICurrencyCost& currencyCost);

  GameCurrencyReward() = default;
  explicit GameCurrencyReward(const Ref<GameCurrencyAmountGroupMessage>& message) {
    GameCurrencyReward::Configure(message);  // its own, called directly
  }
  explicit GameCurrencyReward(const Ref<GameCurrencyAmountMessage>& message);
  GameCurrencyReward(int currencyId, int64_t amount);
  explicit GameCurrencyReward(const AmountList& currencyAmounts);

  void Configure(const Ref<GameCurrencyAmountGroupMessage>& message) override;
  Ref<GameCurrencyReward> Clone() const { return New<GameCurrencyReward>(_currencyAmounts); }

  AmountList CurrencyAmounts() const override { return _currencyAmounts; }
  Ref<ICurrencyReward> AddReward(const ICurrencyReward& reward) const override;

 private:
  AmountList _currencyAmounts;
};

/// No reward, and it stays none whatever is added to it.
class NullCurrencyReward final : public ICurrencyReward {
 public:
  static Ref<ICurrencyReward> Instance();

  AmountList CurrencyAmounts() const override {
    Core::QzDebug::LogMethod();
    return {};
  }
  Ref<ICurrencyReward> AddReward(const ICurrencyReward&) const override {
    Core::QzDebug::LogMethod();
    return Instance();
  }

 private:
  static inline Static<Ref<ICurrencyReward>> _instance;
};

inline namespace ICurrencyRewardExtensions {

bool IsValid(const Ref<ICurrencyReward>& reward);
/// The only amount, or the null amount.
Ref<ICurrencyAmount> GetSingularCurrencyAmount(const ICurrencyReward& reward);
/// Only for an amount above 0.
bool ContainsCurrency(const ICurrencyReward& reward, int currencyTypeId);
/// Whether some amount is above 0: a purchase of a reward that adds nothing takes its price for it.
bool AddsSome(const Ref<ICurrencyReward>& reward);
/// Whether some amount is below 0: a purchase of it would take away as well as give.
bool TakesAway(const Ref<ICurrencyReward>& reward);

}  // namespace ICurrencyRewardExtensions
}  // namespace Tarnix::Currency
