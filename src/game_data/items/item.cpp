#include "game_data/items/item.h"

#include "protocol/messages/core/item.gen.h"

namespace Tarnix::Items {
namespace {

Static<Ref<IItem>> nullItem;

}  // namespace

Item::Item(const Ref<ItemMessage>& message) {
  if (!message) return;
  _itemId = message->itemId;
  _quantity = message->quantity;
  _bonusAmount = message->bonusAmount;
  _name = message->name;
  _icon = message->icon;
  _labelReplacement = message->labelReplacement;
}

int Item::Quantity() const {
  return ItemHooks::quantityHooks()->Apply(*this, _quantity);
}

Ref<IItem> NullItem::Instance() {
  Core::QzDebug::LogMethod();
  if (!*nullItem) *nullItem = New<NullItem>();
  return *nullItem;
}

Ref<Core::HookList<IItem, int>>& ItemHooks::quantityHooks() {
  if (!*_quantityHooks) *_quantityHooks = New<Core::NullHookList<IItem, int>>();
  return *_quantityHooks;
}

bool IItemExtensions::IsValid(const Ref<IItem>& item) {
  return item && !Is<NullItem>(item);
}

ItemQuantity::ItemQuantity(const ItemQuantityMessage& message)
    : ItemQuantity(message.itemId, message.quantity) {}

Ref<ItemQuantityMessage> ItemQuantity::MakeItemQuantityMessage() const {
  return New<ItemQuantityMessage>(_itemId, _quantity);
}

}  // namespace Tarnix::Items
