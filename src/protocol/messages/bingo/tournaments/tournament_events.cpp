/*
 * Builds the events for entering a tournament and a flash tournament. Both take the same arguments
 * in the same order, but they store the cost under different field names.
 */
#include "protocol/messages/bingo/tournaments/tournament_events.gen.h"

namespace Tarnix {

EnterBingoTournamentChangeEventMessage::EnterBingoTournamentChangeEventMessage(
    int32_t roomId, int32_t tournamentId, int32_t matchNumber,
    Ref<GameCurrencyAmountGroupMessage> costMessage)
    : EnterBingoTournamentChangeEventMessage() {
  changeEventMessage = New<ChangeEventMessage>();
  this->roomId = roomId;
  this->tournamentId = tournamentId;
  this->matchNumber = matchNumber;
  // The group is shared by reference, not cloned.
  cost = std::move(costMessage);
}

EnterBingoFlashTournamentChangeEventMessage::EnterBingoFlashTournamentChangeEventMessage(
    int32_t RoomId, int32_t tournamentId, int32_t matchNumber,
    Ref<GameCurrencyAmountGroupMessage> costMessage)
    : EnterBingoFlashTournamentChangeEventMessage() {
  changeEventMessage = New<ChangeEventMessage>();
  // The argument's capital letter keeps it apart from the field, so `this->` is not needed.
  roomId = RoomId;
  this->tournamentId = tournamentId;
  this->matchNumber = matchNumber;
  costGroupMessage = std::move(costMessage);
}

}  // namespace Tarnix
