#include "game_data/currency/currency_manager.h"

#include "base/log.h"
#include "protocol/messages/core/currency.gen.h"

namespace Tarnix::Currency {
int GameCurrency::CurrencyId() const {
  return _message->currencyId;
}

std::string GameCurrency::Name() const {
  return _message->name;
}

std::string GameCurrency::Thumbnail() const {
  return _message->displayImage;
}

Ref<ICurrencyManager> CurrencyManagerFactory::GetCurrencyManager() {
  if (!*_manager) *_manager = New<NullCurrencyManager>();
  return *_manager;
}

void CurrencyManagerFactory::SetCurrencyManager(Ref<ICurrencyManager> manager) {
  const Ref<ICurrencyManager> previous = *_manager;
  // A listener that fails is reported, and neither the others nor the installation wait on it: the
  // start would otherwise keep the manager that knows no currency, or the end of the practice round
  // its pretend purse, for good.
  OnCurrencyManagerChanged->InvokeEach(
      [](const std::exception& error) {
        Log::Exception(error, "a listener of the currency manager's change");
      },
      previous, manager);
  *_manager = std::move(manager);
}

}  // namespace Tarnix::Currency
