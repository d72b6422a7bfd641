/*
 * Fills a gift collection event, moving in the strings and building a new dictionary record for
 * the power-ups.
 */
#include "protocol/messages/features/gift_events.gen.h"

namespace Tarnix {

AppGiftCollectionMessage::AppGiftCollectionMessage(
    std::string giftId, std::string profileId, int32_t giftItemId,
    Ref<GameCurrencyAmountGroupMessage> rewardedCurrency,
    const OrderedMap<int32_t, int32_t>& powerupIdsGiven)
    : AppGiftCollectionMessage() {
  // The parameter hides the field, so without `this->` the string would be moved into itself.
  this->giftId = std::move(giftId);
  this->profileId = std::move(profileId);
  this->giftItemId = giftItemId;
  currencyRewarded = std::move(rewardedCurrency);
  this->powerupIdsGiven = New<IntToIntDictionaryMessage>(powerupIdsGiven);
}

}  // namespace Tarnix
