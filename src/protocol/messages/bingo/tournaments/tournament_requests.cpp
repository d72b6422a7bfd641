/*
 * Builds two blocking requests, one to enter a flash tournament and one to set the tournament user
 * name. Each envelope is created before its call type is set on it.
 */
#include "protocol/messages/bingo/tournaments/tournament_requests.gen.h"

namespace Tarnix {

EnterFlashTournamentMessage::EnterFlashTournamentMessage(
    int32_t RoomId, int32_t bracketId, int32_t matchNumber,
    Ref<GameCurrencyAmountGroupMessage> costMessage)
    : EnterFlashTournamentMessage() {
  requestMessage = New<RequestMessage>(kMethod);
  requestMessage->ct = RequestMessage::kBlockingCall;
  roomId = RoomId;
  tournamentId = bracketId;
  this->matchNumber = matchNumber;
  cost = std::move(costMessage);
}

SetTournamentUserNameMessage::SetTournamentUserNameMessage(std::optional<std::string> userName)
    : SetTournamentUserNameMessage() {
  requestMessage = New<RequestMessage>(kMethod);
  requestMessage->ct = RequestMessage::kBlockingCall;
  // An unset name stays unset, which is distinct from an empty one.
  customUserName = std::move(userName);
}

}  // namespace Tarnix
