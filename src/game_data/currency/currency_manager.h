#pragma once

#include "base/static.h"
#include "core/debug/method_trace.h"
#include "core/events/qz_event.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/currency/currency_reward.h"
#include "ui/views/configurable.h"

namespace Tarnix {
class GameCurrencyMessage;
}  // namespace Tarnix

namespace Tarnix::Currency {

/// One currency of the server's catalogue.
class ICurrency : public virtual Object {
 public:
  virtual int CurrencyId() const = 0;
  virtual std::string Name() const = 0;
  /// The sprite of its icon.
  virtual std::string Thumbnail() const = 0;
};

/// Reads the catalogue's own record, which it shares rather than copies.
class GameCurrency final : public ICurrency, public UI::IConfigurable<Ref<GameCurrencyMessage>> {
 public:
  explicit GameCurrency(Ref<GameCurrencyMessage> message) : _message(std::move(message)) {}
  void Configure(const Ref<GameCurrencyMessage>& message) override { _message = message; }

  int CurrencyId() const override;
  std::string Name() const override;
  std::string Thumbnail() const override;

 private:
  Ref<GameCurrencyMessage> _message;
};

class NullCurrency final : public ICurrency {
 public:
  int CurrencyId() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }
  std::string Name() const override {
    Core::QzDebug::LogMethod();
    return "Empty Currency";
  }
  std::string Thumbnail() const override {
    Core::QzDebug::LogMethod();
    return "doober_thumb_2301030";
  }
};

/// Carries the ids of the currencies whose balance may have changed.
using CurrencyChangedEvent = Core::QzEvent<const OrderedSet<int>&>;

/// The catalogue and the player's balances. It changes only the client's copy: whoever spends or
/// gains reports that to the server in an event of their own.
class ICurrencyManager : public virtual Object {
 public:
  virtual CurrencyChangedEvent& OnUserCurrencyChanged() = 0;

  virtual std::vector<Ref<ICurrency>> GetAvailableCurrencies() const = 0;
  // These two give a null object for an unknown id.
  virtual Ref<ICurrency> GetCurrency(int currencyId) const = 0;
  virtual Ref<ICurrencyAmount> GetUserCurrency(int currencyId) const = 0;
  virtual AmountList GetUserCurrencyList() const = 0;

  // The two asks, then the two spends. Those without "All" are for a cost that any one currency
  // pays, and refuse one that requires all; those with it are for a cost that requires all, and
  // refuse any other.
  virtual bool CheckIfUserCanAfford(const ICurrencyCost& cost, int currencyId) const = 0;
  virtual bool CheckIfUserCanAffordAll(const ICurrencyCost& cost) const = 0;
  virtual bool SpendCurrency(const ICurrencyCost& cost, int currencyId) = 0;
  virtual bool SpendAllCurrency(const ICurrencyCost& cost) = 0;

  // False when an amount is negative. The change is announced either way.
  virtual bool GainCurrency(const ICurrencyReward& currencyReward) = 0;
  virtual bool GainCurrency(const ICurrencyAmount& currencyAmount) = 0;

  /// How many units of the currency one favor buys; 0 when that is unknown.
  virtual double GetFavorExchangeRateForCurrencyAtLevel(int currencyId, int level) const = 0;
};

/// A purse that gives one answer, allowed or refused, to every cost and every gain, holds nothing
/// and knows no currency until the one deriving from it says otherwise. Its change is never raised.
class FixedAnswerCurrencyManager : public ICurrencyManager {
 public:
  explicit FixedAnswerCurrencyManager(bool allowed) : _allowed(allowed) {}

  CurrencyChangedEvent& OnUserCurrencyChanged() override { return _onUserCurrencyChanged; }
  std::vector<Ref<ICurrency>> GetAvailableCurrencies() const override { return {}; }
  Ref<ICurrency> GetCurrency(int) const override { return New<NullCurrency>(); }
  Ref<ICurrencyAmount> GetUserCurrency(int) const override {
    return NullCurrencyAmount::Instance();
  }
  AmountList GetUserCurrencyList() const override { return {}; }
  bool CheckIfUserCanAfford(const ICurrencyCost&, int) const override { return _allowed; }
  bool CheckIfUserCanAffordAll(const ICurrencyCost&) const override { return _allowed; }
  bool SpendCurrency(const ICurrencyCost&, int) override { return _allowed; }
  bool SpendAllCurrency(const ICurrencyCost&) override { return _allowed; }
  bool GainCurrency(const ICurrencyReward&) override { return _allowed; }
  bool GainCurrency(const ICurrencyAmount&) override { return _allowed; }
  double GetFavorExchangeRateForCurrencyAtLevel(int, int) const override { return 0; }

 private:
  bool _allowed;
  CurrencyChangedEvent _onUserCurrencyChanged;
};

/// Knows no currency and refuses everything. What is added to its event is heard by no one, as it
/// never raises it.
class NullCurrencyManager final : public ICurrencyManager {
 public:
  CurrencyChangedEvent& OnUserCurrencyChanged() override {
    Core::QzDebug::LogMethod();
    return _onUserCurrencyChanged;
  }
  std::vector<Ref<ICurrency>> GetAvailableCurrencies() const override {
    Core::QzDebug::LogMethod();
    return {};
  }
  Ref<ICurrency> GetCurrency(int) const override {
    Core::QzDebug::LogMethod();
    return New<NullCurrency>();
  }
  Ref<ICurrencyAmount> GetUserCurrency(int) const override {
    Core::QzDebug::LogMethod();
    return NullCurrencyAmount::Instance();
  }
  AmountList GetUserCurrencyList() const override {
    Core::QzDebug::LogMethod();
    return {};
  }
  bool CheckIfUserCanAfford(const ICurrencyCost&, int) const override { return Refuse(); }
  bool CheckIfUserCanAffordAll(const ICurrencyCost&) const override { return Refuse(); }
  bool SpendCurrency(const ICurrencyCost&, int) override { return Refuse(); }
  bool SpendAllCurrency(const ICurrencyCost&) override { return Refuse(); }
  bool GainCurrency(const ICurrencyReward&) override { return Refuse(); }
  bool GainCurrency(const ICurrencyAmount&) override { return Refuse(); }
  double GetFavorExchangeRateForCurrencyAtLevel(int, int) const override {
    Core::QzDebug::LogMethod();
    return 0;
  }

 private:
  static bool Refuse() {
    Core::QzDebug::LogMethod();
    return false;
  }

  CurrencyChangedEvent _onUserCurrencyChanged;
};

/// Finds the manager in use. The game's own, `CurrencyManager`, is in user_currency_manager.h.
class CurrencyManagerFactory {
 public:
  using ManagerChangedEvent =
      Core::QzEvent<const Ref<ICurrencyManager>&, const Ref<ICurrencyManager>&>;

  /// The null manager until another is set.
  static Ref<ICurrencyManager> GetCurrencyManager();
  static void SetCurrencyManager(Ref<ICurrencyManager> manager);

  /// Raised with the previous manager, which may be empty, and the new one, before it is
  /// installed.
  static inline Static<ManagerChangedEvent> OnCurrencyManagerChanged;

 private:
  static inline Static<Ref<ICurrencyManager>> _manager;
};
}  // namespace Tarnix::Currency
