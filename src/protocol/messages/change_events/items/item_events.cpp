/*
 * Builds the buy-all event, with its source stored as an integer, and the loot event, which wraps
 * another change event.
 */
#include "protocol/messages/change_events/items/item_events.gen.h"

namespace Tarnix {

BuyAllItemsChangeEventMessage::BuyAllItemsChangeEventMessage(
    Core::ChangeEvents::BuyAllItemsChangeEventSource source)
    : BuyAllItemsChangeEventMessage() {
  trackingSource = static_cast<int32_t>(source);
}

LootChangeEventMessage::LootChangeEventMessage(const IChangeEvent& message)
    : LootChangeEventMessage() {
  wrappedChangeEventMessage = New<SelfDescribingProtobufMessage>(message);
  changeEventMessage = New<ChangeEventMessage>();
  // The wrapped event must already have its envelope, which is read unchecked.
  changeEventMessage->time = message.GetChangeEventMessage()->time;
}

}  // namespace Tarnix
