#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/object.h"
#include "base/static.h"
#include "core/debug/method_trace.h"
#include "core/rules/hook_list.h"
#include "ui/views/configurable.h"

namespace Tarnix {
class GameCurrencyAmountMessage;
}  // namespace Tarnix

namespace Tarnix::Currency {

class ICurrencyAmount;
using AmountHook = Core::IHook<ICurrencyAmount, int64_t>;
using AmountHooks = Core::HookList<ICurrencyAmount, int64_t>;
using AmountList = std::vector<Ref<ICurrencyAmount>>;

/// A quantity of one currency: a balance, a line of a price or a line of a reward.
class ICurrencyAmount : public virtual Object {
 public:
  /// Hooks that change what `Amount` reads, such as a discount.
  virtual AmountHooks& AmountHookList() = 0;
  /// Decides how much of this amount a balance really gains. Its target is that balance.
  virtual Ref<AmountHook> GainHook() const = 0;
  virtual void SetGainHook(Ref<AmountHook> hook) = 0;

  virtual int CurrencyId() const = 0;
  virtual int64_t Amount() const = 0;

  // All four refuse another currency and a negative amount.
  virtual bool CanSpend(const ICurrencyAmount& spentAmount) const = 0;
  virtual bool Spend(const ICurrencyAmount& spentAmount) = 0;
  virtual bool CanGain(const ICurrencyAmount& gainedAmount) const = 0;
  virtual bool Gain(const ICurrencyAmount& gainedAmount) = 0;
};

class GameCurrencyAmount final : public ICurrencyAmount,
                                 public UI::IConfigurable<Ref<GameCurrencyAmountMessage>> {
 public:
  /// Shares the record: spending and gaining write into it.
  explicit GameCurrencyAmount(Ref<GameCurrencyAmountMessage> message);
  GameCurrencyAmount(int currencyId, int64_t amount);

  /// Keeps the hooks.
  void Configure(const Ref<GameCurrencyAmountMessage>& message) override { _message = message; }

  AmountHooks& AmountHookList() override { return *_amountHookList; }
  Ref<AmountHook> GainHook() const override;
  void SetGainHook(Ref<AmountHook> hook) override { _gainHook = std::move(hook); }
  int CurrencyId() const override;
  int64_t Amount() const override;
  bool CanSpend(const ICurrencyAmount& spentAmount) const override;
  bool Spend(const ICurrencyAmount& spentAmount) override;
  bool CanGain(const ICurrencyAmount& gainedAmount) const override;
  bool Gain(const ICurrencyAmount& gainedAmount) override;

 private:
  Ref<GameCurrencyAmountMessage> _message;
  Ref<AmountHooks> _amountHookList = New<Core::SummatedLongHookList<ICurrencyAmount>>();
  Ref<AmountHook> _gainHook;
};

/// A balance that the player doesn't have, or a line that a price doesn't have.
class NullCurrencyAmount final : public ICurrencyAmount {
 public:
  NullCurrencyAmount();
  static Ref<ICurrencyAmount> Instance();

  AmountHooks& AmountHookList() override {
    Core::QzDebug::LogMethod();
    return *_nullHookList;
  }
  Ref<AmountHook> GainHook() const override;
  void SetGainHook(Ref<AmountHook>) override { Core::QzDebug::LogMethod(); }
  int CurrencyId() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }
  int64_t Amount() const override {
    Core::QzDebug::LogMethod();
    return 0;
  }
  bool CanSpend(const ICurrencyAmount&) const override {
    Core::QzDebug::LogMethod();
    return false;
  }
  bool Spend(const ICurrencyAmount&) override {
    Core::QzDebug::LogMethod();
    return false;
  }
  bool CanGain(const ICurrencyAmount&) const override {
    Core::QzDebug::LogMethod();
    return false;
  }
  bool Gain(const ICurrencyAmount&) override {
    Core::QzDebug::LogMethod();
    return false;
  }

 private:
  static inline Static<Ref<ICurrencyAmount>> _instance;
  static inline std::mutex _lock;
  Ref<AmountHooks> _nullHookList = New<Core::NullHookList<ICurrencyAmount, int64_t>>();
  Ref<AmountHook> _gainHook;
};

class IDefaultCurrencyAmountGainHookFactory : public virtual Object {
 public:
  virtual Ref<AmountHook> GetDefaultGainHook(int currencyId) = 0;
};

/// Gives the gain hook of amounts that have none of their own. By default it changes nothing.
class DefaultCurrencyAmountGainHookFactory final {
 public:
  DefaultCurrencyAmountGainHookFactory() = delete;

  static Ref<AmountHook> GetDefaultGainHook(int currencyId);
  static void SetDefaultGainHookFactory(Ref<IDefaultCurrencyAmountGainHookFactory> gainHookFactory);

 private:
  /// None at start.
  static inline Static<Ref<IDefaultCurrencyAmountGainHookFactory>> _gainHookFactory;
};

inline namespace ICurrencyAmountExtensions {

bool IsValid(const Ref<ICurrencyAmount>& amount);
std::string GetCurrencyName(const ICurrencyAmount& amount);
std::string GetCurrencyThumbnail(const ICurrencyAmount& amount);
/// The text for "free" when the amount is not above 0.
std::string GetFormattedAmountString(const ICurrencyAmount& amount, std::string_view format = "n0");
/// "Coins:10,Gems:2".
std::string ToString(const AmountList& amountList);

/// Each added amount is gained, in place, by the first of the list that can; else it is appended.
/// The added amounts keep their values.
AmountList CombineAmountList(AmountList amountList, const AmountList& addedList);
/// New amounts with the hooked values baked in, and no hooks.
AmountList CopyAmountList(const AmountList& amountList);
/// The only amount of the list, or the null amount.
Ref<ICurrencyAmount> GetSingularCurrencyAmount(const AmountList& amountList);

}  // namespace ICurrencyAmountExtensions
}  // namespace Tarnix::Currency
