namespace Tarnix {

class GenerateAndStartBingoGameMessage {
 public:
  /// The cards bought with auto-daub go into `autoDaubCardCount`; free retries stay allowed.
  GenerateAndStartBingoGameMessage(int32_t roomId, int32_t cardCount,
                                   int32_t autoDaubPurchaseCardCount, bool chargedAutoDaubCurrency,
                                   Ref<GameCurrencyAmountGroupMessage> cost,
                                   Ref<GameCurrencyAmountGroupMessage> clientCurrency,
                                   int32_t energyBetPerCard, int32_t betModeMultiplier,
                                   std::vector<int32_t> selectedGameOptions,
                                   int64_t autoStartStartTime, int32_t autoStartGameCount);
};

class GenerateAndStartBingoTournamentGameMessage {
 public:
  /// Takes over the round's ordinary request, and clears its bets: tournaments have none.
  GenerateAndStartBingoTournamentGameMessage(int32_t tournamentId, int32_t matchId, int32_t roundId,
                                             Ref<GenerateAndStartBingoGameMessage> round);
  /// Builds the round's ordinary request from the rest, as its own full constructor does, the
  /// bets as given: the round's start gives none for a tournament.
  GenerateAndStartBingoTournamentGameMessage(
      int32_t tournamentId, int32_t matchId, int32_t roundId, int32_t roomId, int32_t cardCount,
      int32_t autoDaubPurchaseCardCount, bool chargedAutoDaubCurrency,
      Ref<GameCurrencyAmountGroupMessage> cost, Ref<GameCurrencyAmountGroupMessage> clientCurrency,
      int32_t energyBetPerCard, int32_t betModeMultiplier, std::vector<int32_t> selectedGameOptions,
      int64_t autoStartStartTime, int32_t autoStartGameCount);
};

class GenerateAndStartBingoFlashTournamentGameMessage {
 public:
  /// Takes over the round's ordinary request, and clears its bets: tournaments have none.
  GenerateAndStartBingoFlashTournamentGameMessage(int32_t eventId, int32_t bracketId,
                                                  int32_t matchId, int32_t roundId,
                                                  Ref<GenerateAndStartBingoGameMessage> round);
  /// Builds the round's ordinary request from the rest, with no bets; the room goes into it, and
  /// this message's own room stays 0.
  GenerateAndStartBingoFlashTournamentGameMessage(
      int32_t eventId, int32_t bracketId, int32_t matchId, int32_t roundId, int32_t roomId,
      int32_t cardCount, int32_t autoDaubPurchaseCardCount, bool chargedAutoDaubCurrency,
      Ref<GameCurrencyAmountGroupMessage> cost, Ref<GameCurrencyAmountGroupMessage> clientCurrency,
      std::vector<int32_t> selectedGameOptions, int64_t autoStartStartTime,
      int32_t autoStartGameCount);
};

}  // namespace Tarnix
