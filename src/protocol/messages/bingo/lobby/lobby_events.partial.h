namespace Tarnix {

class ClaimDailyBonusChangeEventMessage {
 public:
  /// Keeps a group of its own, which shares `reward`'s amount records.
  explicit ClaimDailyBonusChangeEventMessage(const GameCurrencyAmountGroupMessage& reward);
};

}  // namespace Tarnix
