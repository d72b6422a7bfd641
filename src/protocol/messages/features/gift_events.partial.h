namespace Tarnix {

class AppGiftCollectionMessage {
 public:
  /// Shares `currencies` and copies `powerUps`.
  AppGiftCollectionMessage(std::string gift, std::string senderProfile, int32_t item,
                           Ref<GameCurrencyAmountGroupMessage> currencies,
                           const OrderedMap<int32_t, int32_t>& powerUps);
};

}  // namespace Tarnix
