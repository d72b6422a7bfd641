#include "protocol/messages/bingo/setup/start_round.gen.h"

namespace Tarnix {

namespace {

Ref<RequestMessage> BlockingEnvelope(std::string method) {
  auto envelope = New<RequestMessage>(std::move(method));
  envelope->ct = RequestMessage::kBlockingCall;
  return envelope;
}

Ref<GenerateAndStartBingoGameMessage> WithoutBets(Ref<GenerateAndStartBingoGameMessage> round) {
  round->energyBetPerCard = 0;
  round->betModeMultiplier = 0;
  return round;
}

}  // namespace

GenerateAndStartBingoTournamentGameMessage::GenerateAndStartBingoTournamentGameMessage(
    int32_t tournamentId, int32_t matchId, int32_t roundId,
    Ref<GenerateAndStartBingoGameMessage> round)
    : GenerateAndStartBingoTournamentGameMessage() {
  requestMessage = BlockingEnvelope(kMethod);
  generateGameRequest = WithoutBets(std::move(round));
  this->tournamentId = tournamentId;
  this->matchId = matchId;
  this->roundId = roundId;
}

GenerateAndStartBingoFlashTournamentGameMessage::GenerateAndStartBingoFlashTournamentGameMessage(
    int32_t eventId, int32_t bracketId, int32_t matchId, int32_t roundId,
    Ref<GenerateAndStartBingoGameMessage> round)
    : GenerateAndStartBingoFlashTournamentGameMessage() {
  requestMessage = BlockingEnvelope(kMethod);
  generateGameRequest = WithoutBets(std::move(round));
  this->eventId = eventId;
  this->bracketId = bracketId;
  this->matchId = matchId;
  this->roundId = roundId;
}

}  // namespace Tarnix
