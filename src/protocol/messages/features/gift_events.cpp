#include "protocol/messages/features/gift_events.gen.h"

namespace Tarnix {

AppGiftCollectionMessage::AppGiftCollectionMessage(std::string gift, std::string senderProfile,
                                                   int32_t item,
                                                   Ref<GameCurrencyAmountGroupMessage> currencies,
                                                   const OrderedMap<int32_t, int32_t>& powerUps)
    : AppGiftCollectionMessage() {
  giftId = std::move(gift);
  profileId = std::move(senderProfile);
  giftItemId = item;
  currencyRewarded = std::move(currencies);
  powerupIdsGiven = New<IntToIntDictionaryMessage>(powerUps);
}

}  // namespace Tarnix
