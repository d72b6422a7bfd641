#include "features/economy/currency/currency_display_values.h"

#include "base/numbers.h"
#include "game_data/currency/currency_manager.h"

namespace Tarnix::Core {

using namespace Currency;

namespace {

/// One currency of the user, as the source of a display value. It reads and hears the manager
/// installed now: a reload or a reboot installs another, and the tutorial's round a pretend one,
/// and a counter that heard the one of its registration would keep the balance of then.
class CurrencySource final : public Object {
 public:
  explicit CurrencySource(int currencyId) : _currencyId(currencyId) {}

  int64_t Amount() const {
    const auto manager = _manager ? _manager : CurrencyManagerFactory::GetCurrencyManager();
    return manager->GetUserCurrency(_currencyId)->Amount();
  }

  Subscription Follow(Delegate<void()> onChanged) {
    _onChanged = std::move(onChanged);
    _managerChanged = CurrencyManagerFactory::OnCurrencyManagerChanged->Subscribe(
        BindWeak(this, &CurrencySource::HandleManagerChanged));
    FollowManager();
    return Subscription(_source.Life(), [this] {
      _currenciesChanged.Reset();
      _managerChanged.Reset();
    });
  }

 private:
  void FollowManager() {
    _currenciesChanged.Reset();
    if (!_manager) return;
    _currenciesChanged = _manager->OnUserCurrencyChanged().Subscribe(
        BindWeak(this, &CurrencySource::HandleCurrenciesChanged));
  }

  // Raised before the new one is in place: the amount is read from it, as from now on.
  void HandleManagerChanged(const Ref<ICurrencyManager>&, const Ref<ICurrencyManager>& next) {
    _manager = next;
    FollowManager();
    if (_onChanged) _onChanged();
  }

  void HandleCurrenciesChanged(const OrderedSet<int>& currencyIds) {
    if (currencyIds.Contains(_currencyId)) _onChanged();
  }

  const int _currencyId;
  Ref<ICurrencyManager> _manager = CurrencyManagerFactory::GetCurrencyManager();
  Delegate<void()> _onChanged;
  Subscription _managerChanged;
  Subscription _currenciesChanged;
  SubscriptionSource _source;
};

}  // namespace

void DisplayValueRegistryExtensions::RegisterDisplayValueForCurrencyId(int currencyId) {
  const auto source = New<CurrencySource>(currencyId);
  DisplayValueRegistry::RegisterIDisplayValue<int64_t>(
      GetKeyForCurrencyId(currencyId),
      New<DisplayValue<int64_t>>(Bind(source, &CurrencySource::Amount), &AddLong,
                                 Bind(source, &CurrencySource::Follow)));
}

void DisplayValueRegistryExtensions::RegisterDisplayValueForAllAvailableCurrencies() {
  const auto manager = CurrencyManagerFactory::GetCurrencyManager();
  for (const auto& currency : manager->GetAvailableCurrencies()) {
    RegisterDisplayValueForCurrencyId(currency->CurrencyId());
  }
}

void DisplayValueUtils::RemoveDisplayValueForCurrencyAmounts(
    const std::vector<Ref<ICurrencyAmount>>& amounts) {
  for (const auto& amount : amounts) {
    // Minus the amount. The least 64-bit amount has no opposite, and negating it is undefined in
    // C++: it takes away the most that can be taken instead.
    DisplayValueRegistry::AdjustDisplayValue<int64_t>(
        DisplayValueRegistryExtensions::GetKeyForCurrencyId(amount->CurrencyId()),
        SaturatingSubtract(0, amount->Amount()));
  }
}

void DisplayValueUtils::RemoveDisplayValueForCurrencyReward(const ICurrencyReward& reward) {
  RemoveDisplayValueForCurrencyAmounts(reward.CurrencyAmounts());
}

}  // namespace Tarnix::Core
