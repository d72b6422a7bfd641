/*
 * Builds the start requests for ordinary, tournament and flash tournament rounds. Both tournament
 * forms carry a complete ordinary request in generateGameRequest, and that nested request keeps
 * its own blocking envelope beside the outer one. Each form can adopt a round that is already
 * built or make one from loose values.
 */
#include "protocol/messages/bingo/setup/start_round.gen.h"

namespace Tarnix {

namespace {

// Makes the envelope that each request here needs, marked as a blocking call; the method name is
// the only part that varies.
Ref<RequestMessage> BlockingEnvelope(std::string method) {
  auto envelope = New<RequestMessage>(std::move(method));
  envelope->ct = RequestMessage::kBlockingCall;
  return envelope;
}

// Clears the bets in place and returns the same object, so any other holder of this round sees
// them drop to 0 as well. The reference must not be null. The cost and the selected game options
// are left as they were.
Ref<GenerateAndStartBingoGameMessage> WithoutBets(Ref<GenerateAndStartBingoGameMessage> round) {
  round->energyBetPerCard = 0;
  round->betModeMultiplier = 0;
  return round;
}

}  // namespace

GenerateAndStartBingoGameMessage::GenerateAndStartBingoGameMessage(
    int32_t roomId, int32_t cardCount, int32_t autoDaubPurchaseCardCount,
    bool chargedAutoDaubCurrency, Ref<GameCurrencyAmountGroupMessage> cost,
    Ref<GameCurrencyAmountGroupMessage> clientCurrency, int32_t energyBetPerCard,
    int32_t betModeMultiplier, std::vector<int32_t> selectedGameOptions, int64_t autoStartStartTime,
    int32_t autoStartGameCount)
    : GenerateAndStartBingoGameMessage() {
  this->roomId = roomId;
  this->cardCount = cardCount;
  autoDaubCardCount = autoDaubPurchaseCardCount;
  this->chargedAutoDaubCurrency = chargedAutoDaubCurrency;
  // Both currency groups are taken by reference, not cloned, so other holders still share them
  // with the request.
  this->cost = std::move(cost);
  this->clientCurrency = std::move(clientCurrency);
  this->energyBetPerCard = energyBetPerCard;
  this->betModeMultiplier = betModeMultiplier;
  this->selectedGameOptions = std::move(selectedGameOptions);
  this->autoStartStartTime = autoStartStartTime;
  this->autoStartGameCount = autoStartGameCount;
  // Inside a tournament request this envelope stays on the nested round; the outer message adds
  // its own and does not replace it.
  requestMessage = BlockingEnvelope(kMethod);
}

GenerateAndStartBingoTournamentGameMessage::GenerateAndStartBingoTournamentGameMessage(
    int32_t tournamentId, int32_t matchId, int32_t roundId,
    Ref<GenerateAndStartBingoGameMessage> round)
    : GenerateAndStartBingoTournamentGameMessage() {
  requestMessage = BlockingEnvelope(kMethod);
  // A round that arrives with energyBetPerCard 3 and betModeMultiplier 2 is sent with both at 0.
  generateGameRequest = WithoutBets(std::move(round));
  this->tournamentId = tournamentId;
  this->matchId = matchId;
  this->roundId = roundId;
}

// Does not go through WithoutBets, so an energyBetPerCard of 3 stays 3 in the nested request. A
// caller that wants no bets must pass 0 for both values.
GenerateAndStartBingoTournamentGameMessage::GenerateAndStartBingoTournamentGameMessage(
    int32_t tournamentId, int32_t matchId, int32_t roundId, int32_t roomId, int32_t cardCount,
    int32_t autoDaubPurchaseCardCount, bool chargedAutoDaubCurrency,
    Ref<GameCurrencyAmountGroupMessage> cost, Ref<GameCurrencyAmountGroupMessage> clientCurrency,
    int32_t energyBetPerCard, int32_t betModeMultiplier, std::vector<int32_t> selectedGameOptions,
    int64_t autoStartStartTime, int32_t autoStartGameCount)
    : GenerateAndStartBingoTournamentGameMessage() {
  // The cost, currency and options are moved into the nested round here, so these parameters must
  // not be read further down.
  generateGameRequest = New<GenerateAndStartBingoGameMessage>(
      roomId, cardCount, autoDaubPurchaseCardCount, chargedAutoDaubCurrency, std::move(cost),
      std::move(clientCurrency), energyBetPerCard, betModeMultiplier,
      std::move(selectedGameOptions), autoStartStartTime, autoStartGameCount);
  this->tournamentId = tournamentId;
  this->matchId = matchId;
  this->roundId = roundId;
  requestMessage = BlockingEnvelope(kMethod);
}

// Adopts the round as the tournament constructor does, but identifies the entry by eventId and
// bracketId.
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

// Delegates to the constructor above, which sets the envelope and the ids, so the body is empty.
// The two literal zeros are energyBetPerCard and betModeMultiplier; WithoutBets then writes the
// same zeros again.
GenerateAndStartBingoFlashTournamentGameMessage::GenerateAndStartBingoFlashTournamentGameMessage(
    int32_t eventId, int32_t bracketId, int32_t matchId, int32_t roundId, int32_t roomId,
    int32_t cardCount, int32_t autoDaubPurchaseCardCount, bool chargedAutoDaubCurrency,
    Ref<GameCurrencyAmountGroupMessage> cost, Ref<GameCurrencyAmountGroupMessage> clientCurrency,
    std::vector<int32_t> selectedGameOptions, int64_t autoStartStartTime,
    int32_t autoStartGameCount)
    : GenerateAndStartBingoFlashTournamentGameMessage(
          eventId, bracketId, matchId, roundId,
          New<GenerateAndStartBingoGameMessage>(
              roomId, cardCount, autoDaubPurchaseCardCount, chargedAutoDaubCurrency,
              std::move(cost), std::move(clientCurrency), 0, 0, std::move(selectedGameOptions),
              autoStartStartTime, autoStartGameCount)) {}

}  // namespace Tarnix
