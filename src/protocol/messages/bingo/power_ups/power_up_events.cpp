/*
 * Builds the event for buying a power-up package, with a fresh change event envelope, the
 * power-ups added and the cost spent.
 */
#include "protocol/messages/bingo/power_ups/power_up_events.gen.h"

namespace Tarnix {

BuyPowerUpPackageChangeEventMessage::BuyPowerUpPackageChangeEventMessage(
    int32_t itemId, std::string hash, const OrderedMap<int32_t, int32_t>& powerUpsAdded,
    Ref<GameCurrencyAmountGroupMessage> clientCostSpent)
    : BuyPowerUpPackageChangeEventMessage() {
  changeEventMessage = New<ChangeEventMessage>();
  this->itemId = itemId;
  this->hash = std::move(hash);
  this->powerUpsAdded = New<IntToIntDictionaryMessage>(powerUpsAdded);
  // The cost group is taken by reference, not cloned, so other holders still share it.
  this->clientCostSpent = std::move(clientCostSpent);
}

}  // namespace Tarnix
