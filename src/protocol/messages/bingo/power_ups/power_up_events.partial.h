/*
 * Declares the package purchase event, which takes the added power-ups as a map and the cost as a
 * group.
 */
namespace Tarnix {

class BuyPowerUpPackageChangeEventMessage {
 public:
  BuyPowerUpPackageChangeEventMessage(int32_t itemId, std::string hash,
                                      const OrderedMap<int32_t, int32_t>& powerUpsAdded,
                                      Ref<GameCurrencyAmountGroupMessage> clientCostSpent);
};

}  // namespace Tarnix
