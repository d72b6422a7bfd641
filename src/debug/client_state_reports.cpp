#include "debug/client_state_reports.h"

#include "client/api/tarn_api.h"
#include "client/change_events/change_event_controller.h"
#include "client/context/user_info.h"
#include "debug/debug_menu.h"
#include "engine/authoring/fields.h"
#include "features/economy/currency/legacy_currency_manager.h"
#include "features/events/global/global_event_manager.h"
#include "game_data/currency/currency_amount_group.h"
#include "game_data/currency/currency_manager.h"
#include "protocol/messages/change_events/client_state_events.gen.h"
#include "protocol/messages/core/currency_type.h"

namespace Tarnix::Core {

REGISTER_TYPE(SendClientCurrencyState);
REGISTER_TYPE(SendClientGlobalEventProgressState);

void ClientStateReport::OnStart() {
  // The scene starts before the login has answered, and may hold the built-in record of a first
  // start or the one kept from the last run: the server's record decides.
  _userKnown = DebugTools::WhenTheUserIsKnown(Bind(this, &ClientStateReport::FollowTheUser));
}

void ClientStateReport::FollowTheUser() {
  if (UserInfo::Instance()->IsTestingUser()) {
    if (!_willSend.Active()) {
      _willSend = ChangeEventController::OnWillSendChangeEventsOnTimerInterval().Subscribe(
          Bind(this, &ClientStateReport::HandleOnWillSendChangeEvents));
    }
    return;
  }
  _willSend.Reset();
  // The login has said that the player isn't testing: nothing more to wait for.
  if (DebugTools::TheLoginHasAnswered()) Destroy(*this);
}

void ClientStateReport::HandleOnWillSendChangeEvents() {
  // The answer to a request in flight could change the state under the snapshot.
  if (!TarnAPILocator::GetAPI()->IsBlockingCallInProgress()) QueueEvent(MakeReport());
}

Ref<IChangeEvent> SendClientCurrencyState::MakeReport() const {
  using namespace Currency;
  _cachedCurrencyList.clear();
  for (const auto& amount : CurrencyManagerFactory::GetCurrencyManager()->GetUserCurrencyList()) {
    _cachedCurrencyList.push_back(
        New<GameCurrencyAmountMessage>(amount->CurrencyId(), amount->Amount()));
  }
  _cachedLegacyCurrencyMap.Clear();
  for (const CurrencyType type : {CurrencyType::FAVORPOINTS, CurrencyType::CASH}) {
    _cachedLegacyCurrencyMap.Add(
        static_cast<int>(type),
        LegacyCurrencyManagerFactory::GetCurrencyManager()->CurrencyAmount(type));
  }
  return New<SendClientCurrencyStateChangeEventMessage>(_cachedCurrencyList,
                                                        _cachedLegacyCurrencyMap);
}

Ref<IChangeEvent> SendClientGlobalEventProgressState::MakeReport() const {
  using namespace LimitedTimeEvents::GlobalEvents;
  const auto progress = GlobalEventManager::Instance()->GetCurrentGlobalEventProgress();
  return New<SendClientGlobalEventProgressStateChangeEventMessage>(
      Clone(*progress->EventProgressMessage()));
}

}  // namespace Tarnix::Core
