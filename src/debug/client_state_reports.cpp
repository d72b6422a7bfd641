#include "debug/client_state_reports.h"

#include "client/api/tarn_api.h"
#include "client/change_events/change_event_controller.h"
#include "client/models/user_info.h"
#include "engine/authoring/fields.h"
#include "features/economy/currency/currency_manager.h"
#include "protocol/messages/change_events/client_state_events.gen.h"
#include "protocol/messages/live_ops/currency_type.h"

namespace Tarnix::Core {

REGISTER_TYPE(SendClientCurrencyState);
REGISTER_TYPE(SendClientGlobalEventProgressState);
REGISTER_TYPE(SendClientPuzzleInventoryState);

void ClientStateReport::OnStart() {
  if (!UserInfo::Instance()->IsTestingUser()) return Destroy(*this);
  ChangeEventController::OnWillSendChangeEventsOnTimerInterval() +=
      Bind(this, &ClientStateReport::HandleOnWillSendChangeEvents);
}

void ClientStateReport::OnDestroy() {
  ChangeEventController::OnWillSendChangeEventsOnTimerInterval() -=
      Bind(this, &ClientStateReport::HandleOnWillSendChangeEvents);
}

void ClientStateReport::HandleOnWillSendChangeEvents() {
  // The answer to a request in flight could change the state under the snapshot.
  if (!TarnAPILocator::GetAPI()->IsBlockingCallInProgress()) QueueEvent(MakeReport());
}

Ref<IChangeEvent> SendClientCurrencyState::MakeReport() const {
  // TODO(currency): GetUserCurrencyList, and the legacy manager's two balances.
  const auto currencies = CurrencyManagerFactory::GetCurrencyManager();
  std::vector<Ref<GameCurrencyAmountMessage>> balances;
  for (const auto& currency : currencies->GetAvailableCurrencies()) {
    const auto balance = currencies->GetUserCurrency(currency->CurrencyId());
    if (balance)
      balances.push_back(New<GameCurrencyAmountMessage>(balance->CurrencyId(), balance->Amount()));
  }
  const OrderedMap<int32_t, int32_t> legacyBalances{
      {static_cast<int>(Currency::CurrencyType::FAVORPOINTS), UserInfo::Instance()->FavorAmount()},
      {static_cast<int>(Currency::CurrencyType::CASH), UserInfo::Instance()->Cash()},
  };
  return New<SendClientCurrencyStateChangeEventMessage>(std::move(balances), legacyBalances);
}

Ref<IChangeEvent> SendClientGlobalEventProgressState::MakeReport() const {
  // TODO(events): a clone of GlobalEventManager's current progress.
  return New<SendClientGlobalEventProgressStateChangeEventMessage>(
      New<GlobalEventProgressMessage>());
}

Ref<IChangeEvent> SendClientPuzzleInventoryState::MakeReport() const {
  // TODO(puzzle): PuzzleUserInfo's inventory.
  return New<SendClientPuzzleInventoryStateChangeEventMessage>(OrderedMap<int32_t, int32_t>());
}

}  // namespace Tarnix::Core
