/*
 * Fills the three round completion events from one RoundReport. The ordinary event copies the
 * report itself; the two tournament events wrap such an event and add the ids, score and auto-daub
 * card count that the report lacks. The wrapped event keeps a change event envelope of its own,
 * apart from the outer one.
 */
#include "protocol/messages/bingo/round/round_completion.gen.h"

namespace Tarnix {

namespace {

// Builds the full event and then overwrites one field, so a report with betModeMultiplier 5 sends
// 0 and is itself unchanged. The other bet values, energyBetPerCard and energyBetPayouts, pass
// through as reported.
Ref<CompleteBingoGameChangeEventMessage> CompleteWithoutBetMode(const RoundReport& round) {
  auto event = New<CompleteBingoGameChangeEventMessage>(round);
  event->betModeMultiplier = 0;
  return event;
}

}  // namespace

CompleteBingoGameChangeEventMessage::CompleteBingoGameChangeEventMessage(const RoundReport& round)
    : CompleteBingoGameChangeEventMessage() {
  changeEventMessage = New<ChangeEventMessage>();
  roomId = round.roomId;
  rewardedExperience = round.rewardedExperience;
  // Message groups and scores are shared with the report by reference, while the integer lists
  // below are copied.
  rewardedCurrencyAmountGroup = round.rewardedAmountGroup;
  usedPowerUpMessage = round.usedPowerUpMessage;
  cardsBingoed = round.cardsBingoed;
  userDaubs = round.userDaubs;
  cardsPlayed = round.cardsPlayed;
  boostsUsed = round.boostsUsed;
  numberBingos = round.numberBingos;
  bonusDaubByType = New<IntToIntDictionaryMessage>(round.bonusDaubByType);
  bingoWinPatternList = New<IntToIntDictionaryMessage>(round.bingoWinPatternList);
  // The two lists have the same type and differently named fields: counts by rank go here, counts
  // by balls called go to the next field.
  bingoWinRankList = round.bingoByRankCountList;
  bingosByBallsCalledList = round.bingoByBallCalledCountList;
  betModeMultiplier = round.betModeMultiplier;
  globalEventScore = round.globalEventScore;
  superTournamentScore = round.superTournamentScore;
  energyBetPerCard = round.energyBetPerCard;
  gameRewardMultiplier = round.gameRewardMultiplier;
  selectedGameOptions = round.selectedGameOptions;
  // An unset optional leaves the field as the default constructor made it; a set but empty map
  // still creates a dictionary message.
  if (round.energyBetPayouts) {
    energyBetPayouts = New<IntToIntDictionaryMessage>(*round.energyBetPayouts);
  }
}

CompleteTournamentRoundChangeEventMessage::CompleteTournamentRoundChangeEventMessage(
    int32_t tournamentId, int32_t matchNumber, int32_t roundNumber, int32_t score,
    int32_t autoDaubPurchaseCardCount, const RoundReport& round)
    : CompleteTournamentRoundChangeEventMessage() {
  changeEventMessage = New<ChangeEventMessage>();
  completeGameMessage = CompleteWithoutBetMode(round);
  this->tournamentId = tournamentId;
  this->matchNumber = matchNumber;
  this->roundNumber = roundNumber;
  this->score = score;
  autoDaubCardCount = autoDaubPurchaseCardCount;
}

CompleteFlashTournamentRoundChangeEventMessage::CompleteFlashTournamentRoundChangeEventMessage(
    int32_t bracketId, int32_t matchNumber, int32_t roundNumber, int32_t score,
    int32_t autoDaubPurchaseCardCount, const RoundReport& round)
    : CompleteFlashTournamentRoundChangeEventMessage() {
  changeEventMessage = New<ChangeEventMessage>();
  completeGameMessage = CompleteWithoutBetMode(round);
  // This event is identified by bracketId where the other one has tournamentId.
  this->bracketId = bracketId;
  this->matchNumber = matchNumber;
  this->roundNumber = roundNumber;
  this->score = score;
  autoDaubCardCount = autoDaubPurchaseCardCount;
}

}  // namespace Tarnix
