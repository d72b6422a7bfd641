#pragma once

#include <vector>

#include "base/ordered_map.h"
#include "base/static.h"
#include "client/context/game_context_model.h"
#include "game_data/currency/currency_reward.h"
#include "game_data/items/app_items.h"
#include "game_data/items/item.h"
#include "game_data/items/item_factory.h"
#include "protocol/messages/bingo/shop/app_item_list.gen.h"

namespace Tarnix::Game::Social {

/// What a friend can send: an item, the currencies that it pays, how many power-ups it draws, its
/// place among the gifts and its icon. Of the server's record it reads nothing else: a gift has
/// no price of its own.
class SocialGiftAppItem final : public Items::ISocialGiftAppItem {
 public:
  explicit SocialGiftAppItem(const Ref<AppItemMessage>& message);

  Ref<Items::IItem> GetItem() const override { return _item; }
  Ref<Currency::ICurrencyReward> CurrencyReward() const override { return _currencyReward; }
  int BoostRewardQuantity() const override { return _boostRewardQuantity; }
  int GiftDisplayOrder() const override { return _giftDisplayOrder; }
  std::string Image() const override { return _image; }

 private:
  Ref<Items::IItem> _item;
  Ref<Currency::ICurrencyReward> _currencyReward;
  int _boostRewardQuantity;
  int _giftDisplayOrder;
  std::string _image;
};

/// Stands in for a gift whose item is missing: no item, no currencies, no picture.
class NullSocialGiftItem final : public Items::ISocialGiftAppItem {
 public:
  static Ref<Items::ISocialGiftAppItem> Instance();

  Ref<Items::IItem> GetItem() const override { return Items::NullItem::Instance(); }
  Ref<Currency::ICurrencyReward> CurrencyReward() const override {
    return Currency::NullCurrencyReward::Instance();
  }
  int BoostRewardQuantity() const override { return 0; }
  int GiftDisplayOrder() const override { return 0; }
  std::string Image() const override { return ""; }

 private:
  static inline Static<Ref<Items::ISocialGiftAppItem>> _instance;
};

/// Model "SocialGiftItemList", the item registry's list of gifts. Of two gifts with one id both
/// are listed, and the later one is found.
class SocialGiftItemList final : public Core::GameContextModel<AppItemListMessage>,
                                 public Items::IItemList<Items::ISocialGiftAppItem> {
 public:
  static constexpr char kGameContextKey[] = "SocialGiftItemList";

  void RegisterWithItemFactory();

  const std::vector<Ref<Items::ISocialGiftAppItem>>& Items() const override { return _appItems; }
  Ref<Items::ISocialGiftAppItem> LoadById(int itemId) const override;
  bool IsValid(int itemId) const override { return _map.Contains(itemId); }

  void HandleDataUpdated(const Ref<AppItemListMessage>& data) override;

 private:
  std::vector<Ref<Items::ISocialGiftAppItem>> _appItems;
  OrderedMap<int, Ref<Items::ISocialGiftAppItem>> _map;
};

}  // namespace Tarnix::Game::Social
