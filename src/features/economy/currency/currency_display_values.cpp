#include "features/economy/currency/currency_display_values.h"

#include "base/wrapping.h"
#include "game_data/currency/currency_manager.h"

namespace Tarnix::Core {

using namespace Currency;

namespace {

/// One currency of the user, as the source of a display value.
class CurrencySource final : public Object {
 public:
  explicit CurrencySource(int currencyId) : _currencyId(currencyId) {}

  int64_t Amount() const {
    return CurrencyManagerFactory::GetCurrencyManager()->GetUserCurrency(_currencyId)->Amount();
  }

  Subscription Follow(Delegate<void()> onChanged) {
    _onChanged = std::move(onChanged);
    return _manager->OnUserCurrencyChanged().Subscribe(
        BindWeak(this, &CurrencySource::HandleCurrenciesChanged));
  }

 private:
  void HandleCurrenciesChanged(const OrderedSet<int>& currencyIds) {
    if (currencyIds.Contains(_currencyId)) _onChanged();
  }

  const int _currencyId;
  const Ref<ICurrencyManager> _manager = CurrencyManagerFactory::GetCurrencyManager();
  Delegate<void()> _onChanged;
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
    DisplayValueRegistry::AdjustDisplayValue<int64_t>(
        DisplayValueRegistryExtensions::GetKeyForCurrencyId(amount->CurrencyId()),
        WrappingSubtract<int64_t>(0, amount->Amount()));
  }
}

void DisplayValueUtils::RemoveDisplayValueForCurrencyReward(const ICurrencyReward& reward) {
  RemoveDisplayValueForCurrencyAmounts(reward.CurrencyAmounts());
}

}  // namespace Tarnix::Core
