namespace Tarnix {

// The entry's cost is the argument `costMessage`, kept as each event's cost group.
class EnterBingoTournamentChangeEventMessage {
 public:
  EnterBingoTournamentChangeEventMessage(int32_t roomId, int32_t tournamentId, int32_t matchNumber,
                                         Ref<GameCurrencyAmountGroupMessage> costMessage);
};

class EnterBingoFlashTournamentChangeEventMessage {
 public:
  EnterBingoFlashTournamentChangeEventMessage(int32_t RoomId, int32_t tournamentId,
                                              int32_t matchNumber,
                                              Ref<GameCurrencyAmountGroupMessage> costMessage);
};

}  // namespace Tarnix
