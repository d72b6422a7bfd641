#include "game_data/currency/currency_manager.h"

#include "base/log.h"
#include "base/static.h"
#include "protocol/messages/core/currency.gen.h"

namespace Tarnix::Currency {
namespace {

using ManagerChangedEvent =
    Core::QzEvent<const Ref<ICurrencyManager>&, const Ref<ICurrencyManager>&>;

Static<Ref<ICurrencyManager>> installed;
Static<ManagerChangedEvent> managerChanged;

}  // namespace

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
  if (!*installed) *installed = New<NullCurrencyManager>();
  return *installed;
}

void CurrencyManagerFactory::SetCurrencyManager(Ref<ICurrencyManager> manager) {
  const Ref<ICurrencyManager> previous = *installed;
  // A listener that fails is reported, and neither the others nor the installation wait on it: the
  // start would otherwise keep the manager that knows no currency, or the end of the practice round
  // its pretend purse, for good.
  managerChanged->InvokeEach(
      [](const std::exception& error) {
        Log::Exception(error, "a listener of the currency manager's change");
      },
      previous, manager);
  *installed = std::move(manager);
}

ManagerChangedEvent& CurrencyManagerFactory::OnCurrencyManagerChanged() {
  return *managerChanged;
}

}  // namespace Tarnix::Currency
