/*
 * Declares the events that send the client's currency and puzzle inventory state; the currency
 * list is taken by value so callers can move it in.
 */
namespace Tarnix {

class SendClientCurrencyStateChangeEventMessage {
 public:
  SendClientCurrencyStateChangeEventMessage(
      std::vector<Ref<GameCurrencyAmountMessage>> currencyState,
      const OrderedMap<int32_t, int32_t>& legacyCurrencyState);
};

class SendClientPuzzleInventoryStateChangeEventMessage {
 public:
  explicit SendClientPuzzleInventoryStateChangeEventMessage(
      const OrderedMap<int32_t, int32_t>& inventory);
};

}  // namespace Tarnix
