/*
 * Builds priced items from the server's messages and serves them by id. New data makes
 * HandleDataUpdated rebuild the whole list, and each AppItem settles its costs and rewards once,
 * in its constructor. RegisterWithItemFactory offers the list both as priced items and as plain
 * ones, with null objects beside them. A price hook must be registered before the item is made,
 * because only the constructor looks for it.
 */
#include "game_data/items/app_items.h"

#include "game_data/app_constants.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/currency/currency_reward.h"
#include "game_data/null_instance.h"

namespace Tarnix::Game::Items {

using Currency::GameCurrencyCost;
using Currency::GameCurrencyReward;

AppItem::AppItem(Ref<AppItemMessage> message)
    : _message(std::move(message)),
      _item(New<Item>(_message->baseItem)),
      _cost(GameCurrencyCost::CreateGameCurrencyCost(_message->currencyCostGroup)),
      _discountedCost(_cost),
      _reward(GameCurrencyReward::CreateGameCurrencyReward(_message->currencyRewardGroup)),
      _saleReward(_reward) {
  // Until replaced here, the discounted cost is the same object as the full one.
  if (_message->discountedCurrencyCostGroup) {
    _discountedCost = New<GameCurrencyCost>(_message->discountedCurrencyCostGroup);
  }
  if (_message->saleCurrencyRewardGroup) {
    _saleReward = New<GameCurrencyReward>(_message->saleCurrencyRewardGroup);
  }
  if (AppConstants::IsAvailable() &&
      _item->ItemId() == AppConstants::Instance()->ExtraBallsUpsellItemId()) {
    // Without a discount group, the hook on _cost shows in the discounted cost too, as both are
    // one object.
    if (const auto makeHook = ExtraBallsUpsellPrice::Maker())
      AddHookToCurrencyAmounts(*_cost, makeHook());
  }
}

ExtraBallsUpsellPrice::HookMaker& ExtraBallsUpsellPrice::Maker() {
  // A local static is ready at the first call, so a Registration in another source file can set it
  // in any start-up order.
  static HookMaker maker = nullptr;
  return maker;
}

Ref<NullAppItem> NullAppItem::Instance() {
  return Bingo::BingoNullInstanceHelper<NullAppItem>::Instance();
}

Ref<Currency::ICurrencyCost> NullAppItem::CurrencyCost() const {
  return Currency::NullCurrencyCost::Instance();
}

Ref<Currency::ICurrencyReward> NullAppItem::CurrencyReward() const {
  return Currency::NullCurrencyReward::Instance();
}

/// The same list, for those who know only the economy's items. The list can't answer as both
/// kinds itself: the two contracts' `Items` and `LoadById` take the same arguments and differ only
/// in what they return, which one class can't override twice.
class AppItemList::PlainItems final : public IItemList<IItem> {
 public:
  explicit PlainItems(Ref<AppItemList> list) : _list(std::move(list)) {}

  const std::vector<Ref<IItem>>& Items() const override { return _list->_items; }
  Ref<IItem> LoadById(int itemId) const override {
    // An unknown id gives NullAppItem, whose GetItem is the null item.
    return _list->LoadAppItemById(itemId)->GetItem();
  }
  bool IsValid(int itemId) const override { return _list->IsValid(itemId); }

 private:
  Ref<AppItemList> _list;
};

void AppItemList::RegisterWithItemFactory() {
  ItemFactory::RegisterItemList<IItem>(New<PlainItems>(this));
  ItemFactory::RegisterItemList<IAppItem>(this);
  ItemFactory::RegisterNullObject<IItem>(NullAppItem::Instance()->GetItem());
  ItemFactory::RegisterNullObject<IAppItem>(NullAppItem::Instance());
  ItemFactory::RegisterNullObject<ISocialGiftAppItem>(NullAppItem::Instance());
}

void AppItemList::HandleDataUpdated(const Ref<AppItemListMessage>& data) {
  // Clearing comes before the null check, so null data leaves an empty list, not the old one.
  _map.Clear();
  _items.clear();
  _appItems.clear();
  if (!data) return;

  for (const auto& message : data->values) {
    const auto appItem = New<AppItem>(message);
    // With ids 5, 7, 5 the vectors get three entries and the map two, 5 leading to the last.
    _map[appItem->GetItem()->ItemId()] = appItem;
    _appItems.push_back(appItem);
    _items.push_back(appItem->GetItem());
  }
}

}  // namespace Tarnix::Game::Items
