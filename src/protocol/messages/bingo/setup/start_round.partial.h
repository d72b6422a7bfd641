namespace Tarnix {

class GenerateAndStartBingoTournamentGameMessage {
 public:
  /// Takes over the round's ordinary request, and clears its bets: tournaments have none.
  GenerateAndStartBingoTournamentGameMessage(int32_t tournamentId, int32_t matchId, int32_t roundId,
                                             Ref<GenerateAndStartBingoGameMessage> round);
};

class GenerateAndStartBingoFlashTournamentGameMessage {
 public:
  /// Takes over the round's ordinary request, and clears its bets: tournaments have none.
  GenerateAndStartBingoFlashTournamentGameMessage(int32_t eventId, int32_t bracketId,
                                                  int32_t matchId, int32_t roundId,
                                                  Ref<GenerateAndStartBingoGameMessage> round);
};

}  // namespace Tarnix
