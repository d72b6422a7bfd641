/*
 * Builds the gifts a friend can send from the server's item list and keeps them in two forms: a
 * vector in the server's order for display, and a map by item id for lookups. Each data update
 * replaces both together, so they describe the same list.
 */
#include "features/social/gifting/social_gift_items.h"

#include "base/static.h"

namespace Tarnix::Game::Social {

SocialGiftAppItem::SocialGiftAppItem(const Ref<AppItemMessage>& message)
    : _item(New<Items::Item>(message->baseItem)),
      _currencyReward(
          Currency::GameCurrencyReward::CreateGameCurrencyReward(message->currencyRewardGroup)),
      _boostRewardQuantity(message->boostRewardQuantity),
      _giftDisplayOrder(message->giftDisplayOrder),
      _image(message->image) {}

Ref<Items::ISocialGiftAppItem> NullSocialGiftItem::Instance() {
  if (!*_instance) *_instance = New<NullSocialGiftItem>();
  return *_instance;
}

void SocialGiftItemList::RegisterWithItemFactory() {
  Items::ItemFactory::RegisterItemList<Items::ISocialGiftAppItem>(this);
  Items::ItemFactory::RegisterNullObject<Items::ISocialGiftAppItem>(Items::NullAppItem::Instance());
}

Ref<Items::ISocialGiftAppItem> SocialGiftItemList::LoadById(int itemId) const {
  return _map.GetOr(itemId, Items::NullAppItem::Instance());
}

void SocialGiftItemList::HandleDataUpdated(const Ref<AppItemListMessage>& data) {
  _map.Clear();
  _appItems.clear();
  // Null data leaves the list empty, since the old gifts are already dropped.
  if (!data) return;
  for (const auto& message : data->values) {
    if (!message) continue;
    const auto item = New<SocialGiftAppItem>(message);
    _map[item->GetItem()->ItemId()] = item;
    _appItems.push_back(item);
  }
}

}  // namespace Tarnix::Game::Social
