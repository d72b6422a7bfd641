/*
 * Builds the event for buying a world event resource, with the item id and quantity joined in one
 * ItemQuantityMessage.
 */
#include "protocol/messages/change_events/world_events.gen.h"

namespace Tarnix {

BuyWorldEventResourceChangeEventMessage::BuyWorldEventResourceChangeEventMessage(
    int32_t worldEventId, int32_t itemId, int32_t quantity, int32_t threshold, int32_t favorCost,
    bool isBuyThreshold)
    : BuyWorldEventResourceChangeEventMessage() {
  changeEventMessage = New<ChangeEventMessage>();
  this->worldEventId = worldEventId;
  itemQuantity = New<ItemQuantityMessage>(itemId, quantity);
  // The threshold is stored whether or not isBuyThreshold is set.
  this->threshold = threshold;
  this->favorCost = favorCost;
  this->isBuyThreshold = isBuyThreshold;
}

}  // namespace Tarnix
