/*
 * Builds catalogue items from server messages and passes each item's quantity through a
 * replaceable hook list. The null item and the default hook list are shared objects, made when
 * first asked for.
 */
#include "game_data/items/item.h"

#include "protocol/messages/core/item.gen.h"

namespace Tarnix::Items {
Item::Item(const Ref<ItemMessage>& message) {
  if (!message) return;
  _itemId = message->itemId;
  _name = message->name;
  _quantity = message->quantity;
  _icon = message->icon;
  _labelReplacement = message->labelReplacement;
  _bonusAmount = message->bonusAmount;
}

int Item::Quantity() const {
  return ItemHooks::quantityHooks()->Apply(*this, _quantity);
}

Ref<IItem> NullItem::Instance() {
  Core::QzDebug::LogMethod();
  if (!*_instance) *_instance = New<NullItem>();
  return *_instance;
}

Ref<Core::HookList<IItem, int>>& ItemHooks::quantityHooks() {
  if (!*_quantityHooks) *_quantityHooks = New<Core::NullHookList<IItem, int>>();
  return *_quantityHooks;
}

bool IItemExtensions::IsValid(const Ref<IItem>& item) {
  // Goes by type and not by id, so an item built from an absent message, with id 0, still counts
  // as valid.
  return item && !Is<NullItem>(item);
}

ItemQuantity::ItemQuantity(const ItemQuantityMessage& message)
    : ItemQuantity(message.itemId, message.quantity) {}

Ref<ItemQuantityMessage> ItemQuantity::MakeItemQuantityMessage() const {
  return New<ItemQuantityMessage>(_itemId, _quantity);
}

}  // namespace Tarnix::Items
