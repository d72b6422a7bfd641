#pragma once

#include <string>

#include "base/ordered_map.h"
#include "base/static.h"
#include "base/subscription.h"
#include "client/context/game_context_data.h"
#include "core/events/qz_event.h"
#include "core/lifecycle/disposable.h"
#include "protocol/messages/core/currency_type.h"

namespace Tarnix::Currency {

/// The fixed kinds of money that came before the server's catalogue. Like the currency manager it
/// tells the server nothing.
class ILegacyCurrencyManager : public virtual Core::IDisposable {
 public:
  /// `NONE` means that any of them may have changed.
  virtual Core::QzEvent<CurrencyType>& OnUserCurrencyChanged() = 0;

  virtual bool CheckIfUserCanAfford(int cost, CurrencyType currencyType) const = 0;
  /// Negative when the player has more than enough.
  virtual int CurrencyMissing(int cost, CurrencyType currencyType) const = 0;
  virtual bool SpendCurrency(int cost, CurrencyType currencyType) = 0;
  virtual void AddCurrency(int value, CurrencyType currencyType) = 0;
  virtual int CurrencyAmount(CurrencyType currencyType) const = 0;

  /// The text for "free" when the amount is not above 0.
  virtual std::string FormatCurrencyString(int amount) const = 0;

 protected:
  /// The same text for both managers.
  static std::string FormatAmount(int amount);
  /// A listener that fails is reported, and neither the others nor the change's caller wait on it.
  static void AnnounceChange(Core::QzEvent<CurrencyType>& event, CurrencyType currencyType);
};

/// Keeps cash and favor in the user's record. The other kinds read as 0 and keep nothing.
class LegacyCurrencyManager final : public ILegacyCurrencyManager {
 public:
  LegacyCurrencyManager();
  void Dispose() override;

  Core::QzEvent<CurrencyType>& OnUserCurrencyChanged() override { return _onUserCurrencyChanged; }
  bool CheckIfUserCanAfford(int cost, CurrencyType currencyType) const override;
  int CurrencyMissing(int cost, CurrencyType currencyType) const override;
  bool SpendCurrency(int cost, CurrencyType currencyType) override;
  /// A negative value takes money away, down to 0.
  void AddCurrency(int value, CurrencyType currencyType) override;
  int CurrencyAmount(CurrencyType currencyType) const override;
  std::string FormatCurrencyString(int amount) const override { return FormatAmount(amount); }
  void SetCurrencyAmount(int value, CurrencyType currencyType);

 private:
  void OnGameContextUpdated(const Core::GameContextData& updatedKeys);

  Core::QzEvent<CurrencyType> _onUserCurrencyChanged;
  Subscription _gameContextUpdated;
};

/// Answers from the currency manager, through the ids that the server gives each kind.
class LegacyToFlexibleCurrencyManager final : public ILegacyCurrencyManager {
 public:
  static int CurrencyIdForCurrencyType(CurrencyType currencyType);

  LegacyToFlexibleCurrencyManager();
  void Dispose() override;

  Core::QzEvent<CurrencyType>& OnUserCurrencyChanged() override { return _onUserCurrencyChanged; }
  bool CheckIfUserCanAfford(int cost, CurrencyType currencyType) const override;
  int CurrencyMissing(int cost, CurrencyType currencyType) const override;
  bool SpendCurrency(int cost, CurrencyType currencyType) override;
  void AddCurrency(int value, CurrencyType currencyType) override;
  /// 0 for all but cash and favor.
  int CurrencyAmount(CurrencyType currencyType) const override;
  std::string FormatCurrencyString(int amount) const override { return FormatAmount(amount); }

 private:
  void HandleOnUserCurrencyChanged(const OrderedSet<int>& currencyIds);

  Core::QzEvent<CurrencyType> _onUserCurrencyChanged;
  Subscription _currencyChanged;
};

class LegacyCurrencyManagerFactory final {
 public:
  LegacyCurrencyManagerFactory() = delete;
  /// A `LegacyCurrencyManager` unless another was set.
  static Ref<ILegacyCurrencyManager> GetCurrencyManager();
  /// Disposes of the previous one.
  static void SetCurrencyManager(Ref<ILegacyCurrencyManager> manager);

 private:
  /// The installed manager; a `LegacyCurrencyManager` once asked for with none set.
  static inline Static<Ref<ILegacyCurrencyManager>> _manager;
};
}  // namespace Tarnix::Currency
