/*
 * Turns a start request into the refund event for it. The three overloads share RefundOf for the
 * time, room and card counts, and the two tournament forms then add their own ids.
 */
#include "protocol/messages/bingo/round/connection_error_refund.h"

#include "protocol/messages/bingo/round/round_events.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"

namespace Tarnix::BingoGameConnectionErrorRefundChangeEventMessageExtensions {
namespace {

using Refund = BingoGameConnectionErrorRefundChangeEventMessage;

// The envelope is given apart because only the outermost one is stamped with the time.
Ref<Refund> RefundOf(const RequestMessage& envelope,
                     const GenerateAndStartBingoGameMessage& round) {
  auto refund = New<Refund>();
  refund->gameRequestTime = envelope.requestTime;
  refund->roomId = round.roomId;
  refund->cardCount = round.cardCount;
  refund->autoDaubCardCount = round.autoDaubCardCount;
  return refund;
}

}  // namespace

Ref<Refund> MakeWithMessage(const GenerateAndStartBingoGameMessage& request) {
  // An ordinary request is both the envelope's owner and the round, so it supplies both arguments.
  return RefundOf(*request.requestMessage, request);
}

Ref<Refund> MakeWithMessage(const GenerateAndStartBingoTournamentGameMessage& request) {
  // The time comes from the outer envelope and the rest from the nested round. Both references are
  // followed unchecked, so they must be set.
  auto refund = RefundOf(*request.requestMessage, *request.generateGameRequest);
  refund->tournamentId = request.tournamentId;
  refund->matchId = request.matchId;
  refund->roundId = request.roundId;
  return refund;
}

Ref<Refund> MakeWithMessage(const GenerateAndStartBingoFlashTournamentGameMessage& request) {
  auto refund = RefundOf(*request.requestMessage, *request.generateGameRequest);
  // A flash refund is identified by eventId and bracketId, and its tournamentId is left at the
  // default.
  refund->eventId = request.eventId;
  refund->bracketId = request.bracketId;
  refund->matchId = request.matchId;
  refund->roundId = request.roundId;
  return refund;
}

}  // namespace Tarnix::BingoGameConnectionErrorRefundChangeEventMessageExtensions
