/*
 * Declares the event for a collected gift; its strings are taken by value, so a caller can move
 * them in.
 */
namespace Tarnix {

class AppGiftCollectionMessage {
 public:
  /// Shares `rewardedCurrency` and copies `powerupIdsGiven`.
  AppGiftCollectionMessage(std::string giftId, std::string profileId, int32_t giftItemId,
                           Ref<GameCurrencyAmountGroupMessage> rewardedCurrency,
                           const OrderedMap<int32_t, int32_t>& powerupIdsGiven);
};

}  // namespace Tarnix
