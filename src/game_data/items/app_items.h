#pragma once

#include <string>
#include <vector>

#include "client/context/game_context_model.h"
#include "game_data/currency/currency_amount.h"
#include "game_data/items/item.h"
#include "game_data/items/item_factory.h"
#include "protocol/messages/bingo/shop/app_item_list.gen.h"

namespace Tarnix::Currency {
class ICurrencyCost;
class ICurrencyReward;
}  // namespace Tarnix::Currency

namespace Tarnix::Game::Items {

// This namespace hides the economy's of the same name from the rest of the game.
using namespace Tarnix::Items;

/// An item with its price and what it pays out.
class IAppItem : public virtual Object {
 public:
  /// Named with "Get", here and on the gifts: `Item` is the generic item's class, which this
  /// namespace sees, and a member of that name would hide the class in every item that makes one.
  virtual Ref<IItem> GetItem() const = 0;
  virtual Ref<Currency::ICurrencyCost> CurrencyCost() const = 0;
  /// The full cost when there is no discount.
  virtual Ref<Currency::ICurrencyCost> DiscountedCurrencyCost() const = 0;
  virtual Ref<Currency::ICurrencyReward> CurrencyReward() const = 0;
  /// The usual reward when there is no sale.
  virtual Ref<Currency::ICurrencyReward> SaleCurrencyReward() const = 0;
  virtual std::string Image() const = 0;
};

/// An item that friends can send each other: the item, what it pays, how many power-ups it
/// draws, where it stands among the gifts, and its picture. It is not an `IAppItem`: a gift has no
/// price of its own.
class ISocialGiftAppItem : public virtual Object {
 public:
  /// Named with "Get", as the priced items' is.
  virtual Ref<IItem> GetItem() const = 0;
  virtual Ref<Currency::ICurrencyReward> CurrencyReward() const = 0;
  virtual int BoostRewardQuantity() const = 0;
  virtual int GiftDisplayOrder() const = 0;
  virtual std::string Image() const = 0;
};

/// What makes the extra balls' upsell item dearer at each repeat in a round. The step is the
/// room's, so the rooms register the hook's maker (rooms/repeat_price_hooks.cpp), once, with a
/// constant at namespace scope; an item made without one keeps its price.
namespace ExtraBallsUpsellPrice {

using HookMaker = Ref<Currency::AmountHook> (*)();

HookMaker& Maker();

struct Registration {
  explicit Registration(HookMaker maker) { Maker() = maker; }
};

}  // namespace ExtraBallsUpsellPrice

class AppItem : public virtual IAppItem {
 public:
  explicit AppItem(Ref<AppItemMessage> message);

  Ref<IItem> GetItem() const override { return _item; }
  Ref<Currency::ICurrencyCost> CurrencyCost() const override { return _cost; }
  Ref<Currency::ICurrencyCost> DiscountedCurrencyCost() const override { return _discountedCost; }
  Ref<Currency::ICurrencyReward> CurrencyReward() const override { return _reward; }
  Ref<Currency::ICurrencyReward> SaleCurrencyReward() const override { return _saleReward; }
  std::string Image() const override { return _message->image; }

 private:
  /// The item as the server sent it.
  Ref<AppItemMessage> _message;
  Ref<IItem> _item;
  Ref<Currency::ICurrencyCost> _cost;
  Ref<Currency::ICurrencyCost> _discountedCost;
  Ref<Currency::ICurrencyReward> _reward;
  Ref<Currency::ICurrencyReward> _saleReward;
};

/// Both an app item and a gift, so that either list answers an unknown id with it.
class NullAppItem final : public IAppItem, public ISocialGiftAppItem {
 public:
  static Ref<NullAppItem> Instance();

  Ref<IItem> GetItem() const override { return NullItem::Instance(); }
  Ref<Currency::ICurrencyCost> CurrencyCost() const override;
  Ref<Currency::ICurrencyCost> DiscountedCurrencyCost() const override { return CurrencyCost(); }
  Ref<Currency::ICurrencyReward> CurrencyReward() const override;
  Ref<Currency::ICurrencyReward> SaleCurrencyReward() const override { return CurrencyReward(); }
  std::string Image() const override { return {}; }
  int BoostRewardQuantity() const override { return 0; }
  int GiftDisplayOrder() const override { return 0; }
};

/// Model "Items". Of two items with one id both are listed, and the later one is found.
class AppItemList final : public Core::GameContextModel<AppItemListMessage>,
                          public IItemList<IAppItem> {
 public:
  /// Makes it the item factory's list of `IAppItem` and of `IItem`, and sets their null objects.
  void RegisterWithItemFactory();

  const std::vector<Ref<IAppItem>>& Items() const override { return _appItems; }
  Ref<IAppItem> LoadById(int itemId) const override { return LoadAppItemById(itemId); }
  bool IsValid(int itemId) const override { return _map.Contains(itemId); }
  Ref<IAppItem> LoadAppItemById(int itemId) const {
    return _map.GetOr(itemId, NullAppItem::Instance());
  }

 private:
  class PlainItems;

  void HandleDataUpdated(const Ref<AppItemListMessage>& data) override;

  std::vector<Ref<IItem>> _items;
  std::vector<Ref<IAppItem>> _appItems;
  OrderedMap<int, Ref<IAppItem>> _map;
};

}  // namespace Tarnix::Game::Items
