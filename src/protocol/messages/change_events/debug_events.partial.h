/*
 * Makes debug currency events through two named factories, so callers need not pass a bare flag.
 */
namespace Tarnix {

class DebugCurrencyChangeEventMessage {
 public:
  static Ref<DebugCurrencyChangeEventMessage> MakeGainCurrencyChangeEventMessage(
      Ref<GameCurrencyAmountGroupMessage> amount) {
    return New<DebugCurrencyChangeEventMessage>(std::move(amount), false);
  }

  static Ref<DebugCurrencyChangeEventMessage> MakeSpendCurrencyChangeEventMessage(
      Ref<GameCurrencyAmountGroupMessage> amount) {
    // The amount is not negated; only the flag tells a spend from a gain.
    return New<DebugCurrencyChangeEventMessage>(std::move(amount), true);
  }
};

}  // namespace Tarnix
