namespace Tarnix {

// The bracket is the argument `bracketId`, kept as `tournamentId`, and the cost `costMessage`.
class EnterFlashTournamentMessage {
 public:
  EnterFlashTournamentMessage(int32_t RoomId, int32_t bracketId, int32_t matchNumber,
                              Ref<GameCurrencyAmountGroupMessage> costMessage);
};

class SetTournamentUserNameMessage {
 public:
  explicit SetTournamentUserNameMessage(std::optional<std::string> userName);
};

}  // namespace Tarnix
