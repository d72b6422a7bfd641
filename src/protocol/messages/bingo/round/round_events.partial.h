namespace Tarnix {

class GenerateAndStartBingoGameMessage;
class GenerateAndStartBingoTournamentGameMessage;
class GenerateAndStartBingoFlashTournamentGameMessage;

class BingoGameConnectionErrorRefundChangeEventMessage {
 public:
  /// The refund of a start request that was sent and brought no deal.
  static Ref<BingoGameConnectionErrorRefundChangeEventMessage> MakeWithMessage(
      const GenerateAndStartBingoGameMessage& request);
  static Ref<BingoGameConnectionErrorRefundChangeEventMessage> MakeWithMessage(
      const GenerateAndStartBingoTournamentGameMessage& request);
  static Ref<BingoGameConnectionErrorRefundChangeEventMessage> MakeWithMessage(
      const GenerateAndStartBingoFlashTournamentGameMessage& request);
};

}  // namespace Tarnix
