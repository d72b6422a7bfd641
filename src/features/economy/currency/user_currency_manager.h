#pragma once

#include "base/subscription.h"
#include "client/context/game_context_model.h"
#include "game_data/currency/currency_manager.h"

namespace Tarnix::Currency {

/// The currency manager over the game context. Balances are edited in the context's own records,
/// which is how they reach the offline cache.
///
///     auto manager = New<CurrencyManager>();
///     manager->InitGameContextModel(context);
///     CurrencyManagerFactory::SetCurrencyManager(manager);
class CurrencyManager final : public ICurrencyManager,
                              public Core::IGameContextModel,
                              public virtual Core::IDisposable {
 public:
  // Each map's game-context key, which each map keeps as its own; named here as well for the code
  // that hears those keys updated, as the maps are the manager's own.
  static constexpr char kCurrencyListPropertyName[] = "CurrencyList";
  static constexpr char kUserCurrencyListPropertyName[] = "UserCurrencyList";
  static constexpr char kCurrencyExchangeListPropertyName[] = "CurrencyExchangeRateList";

  CurrencyManager();

  void InitGameContextModel(Core::IGameContextController& gcController) override;
  void Dispose() override;

  CurrencyChangedEvent& OnUserCurrencyChanged() override { return _onUserCurrencyChanged; }
  std::vector<Ref<ICurrency>> GetAvailableCurrencies() const override;
  Ref<ICurrency> GetCurrency(int currencyId) const override;
  Ref<ICurrencyAmount> GetUserCurrency(int currencyId) const override;
  AmountList GetUserCurrencyList() const override;
  bool CheckIfUserCanAfford(const ICurrencyCost& cost, int currencyId) const override;
  bool CheckIfUserCanAffordAll(const ICurrencyCost& cost) const override;
  bool SpendCurrency(const ICurrencyCost& cost, int currencyId) override;
  bool SpendAllCurrency(const ICurrencyCost& cost) override;
  bool GainCurrency(const ICurrencyReward& currencyReward) override;
  bool GainCurrency(const ICurrencyAmount& currencyAmount) override;
  double GetFavorExchangeRateForCurrencyAtLevel(int currencyId, int level) const override;

 private:
  class CurrencyMap;
  class UserCurrencyMap;
  class CurrencyExchangeRateMap;

  void HandleOnGameContextUpdated(const Core::GameContextData& updatedKeys);
  void AnnounceChange(const OrderedSet<int>& currencyIds);

  Ref<UserCurrencyMap> _userCurrencyMap;
  Ref<CurrencyMap> _currencyMap;
  Ref<CurrencyExchangeRateMap> _exchangeMap;
  CurrencyChangedEvent _onUserCurrencyChanged;
  Subscription _gameContextUpdated;
};

}  // namespace Tarnix::Currency
