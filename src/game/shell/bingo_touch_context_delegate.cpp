#include "game/shell/bingo_touch_context_delegate.h"

#include "client/context/shared_constants.h"
#include "game/shell/lobby/lobby_controller.h"
#include "game/shell/navigation/application_controller.h"
#include "game_data/app_constants.h"
#include "game_data/currency/currency_manager.h"

namespace Tarnix::Game {
namespace {

int64_t AmountOf(int currencyId) {
  return Currency::CurrencyManagerFactory::GetCurrencyManager()
      ->GetUserCurrency(currencyId)
      ->Amount();
}

/// The current room: the one being played, or in the lobby the one last played or asked for. Only
/// before there is one, the room that the lobby has centred.
int RoomId() {
  const Ref<IApplicationController> application = ApplicationController::Instance();
  const int roomId = application->GetCurrentRoomId();
  if (roomId >= 1) return roomId;
  const Ref<Lobby::LobbyController> lobby = application->GetLobbyController();
  return lobby ? lobby->Room()->RoomId() : roomId;
}

}  // namespace

OrderedMap<std::string, std::string> BingoTouchContextDelegate::GetContextDictionary() {
  // Before the game's constants have come there is no tickets' currency or room to name: a touch
  // before then names none.
  if (!AppConstants::IsAvailable()) return {{"favor", "0"}, {"tickets", "0"}, {"room", "0"}};
  return {{"favor", std::to_string(AmountOf(Core::SharedConstants::Instance()->FavorCurrencyId()))},
          {"tickets", std::to_string(AmountOf(AppConstants::Instance()->TicketsCurrencyId()))},
          {"room", std::to_string(RoomId())}};
}

}  // namespace Tarnix::Game
