/*
 * Declares the three events that report a finished round, each built from a RoundReport. The
 * tournament forms take their ids, score and auto-daub card count as separate arguments.
 */
#include "protocol/messages/bingo/round/round_report.h"

namespace Tarnix {

class CompleteBingoGameChangeEventMessage {
 public:
  explicit CompleteBingoGameChangeEventMessage(const RoundReport& round);
};

class CompleteTournamentRoundChangeEventMessage {
 public:
  // Five int32_t arguments stand side by side, so a swapped pair would compile and be reported
  // wrongly.
  CompleteTournamentRoundChangeEventMessage(int32_t tournamentId, int32_t matchNumber,
                                            int32_t roundNumber, int32_t score,
                                            int32_t autoDaubPurchaseCardCount,
                                            const RoundReport& round);
};

class CompleteFlashTournamentRoundChangeEventMessage {
 public:
  CompleteFlashTournamentRoundChangeEventMessage(int32_t bracketId, int32_t matchNumber,
                                                 int32_t roundNumber, int32_t score,
                                                 int32_t autoDaubPurchaseCardCount,
                                                 const RoundReport& round);
};

}  // namespace Tarnix
