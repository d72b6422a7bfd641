/*
 * Sells currency packages for in-game currency and gathers what a store tab lists. Server data is
 * turned into one CurrencyPackage per offer and paying currency, held in the list's _exchangeMap,
 * which the manager queries, sorts and hands to the caller's callback. The favor currency takes
 * another path: its items come from the store product catalogue through callbacks. A purchase
 * works on the client in a fixed order of checks, spending, reporting and gaining.
 * InitGameContextModel has to run before the manager can answer for other currencies, while the
 * discount maps work on a finished item list alone.
 */
#include "features/shop/packages/currency_package.h"

#include <algorithm>
#include <cmath>

#include "base/format.h"
#include "base/numbers.h"
#include "client/context/shared_constants.h"
#include "client/i_change_event_controller.h"
#include "features/economy/rewards/app_reward_descriptor.h"
#include "features/shop/items/store_packages.h"
#include "features/shop/products/store_product_manager.h"
#include "game_data/currency/currency_amount_group.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/items/app_items.h"
#include "protocol/messages/bingo/shop/app_item_list.gen.h"
#include "protocol/messages/bingo/shop/currency_shop_events.gen.h"

namespace Tarnix::CurrencyShop {

using namespace Currency;

namespace {

Ref<ICurrencyAmount> SingularAmount(const Ref<ICurrencyReward>& reward) {
  // A missing reward becomes the null amount object, so callers can read Amount() or CurrencyId()
  // without a check of their own.
  return reward ? GetSingularCurrencyAmount(*reward) : NullCurrencyAmount::Instance();
}

/// A package of none would take its price for nothing, and one with a line below zero would take
/// away what the player has: neither is listed or sold.
bool Sellable(const Ref<ICurrencyReward>& reward) {
  return AddsSome(reward) && !TakesAway(reward);
}

/// An amount of the server's beyond an int's range stays at its end.
int AmountOf(const Ref<ICurrencyAmount>& amount) {
  return SaturateToInt(amount->Amount());
}

/// Cheapest first; of equal price, the one that gives less.
void Sort(ShopItems& items) {
  // Items alike in both price and reward keep their incoming order. With price and reward pairs of
  // 100/50, 80/10 and 100/20, the result is 80/10, 100/20, 100/50.
  std::ranges::stable_sort(items, [](const auto& a, const auto& b) {
    if (a->Price() != b->Price()) return a->Price() < b->Price();
    return a->RewardAmount() < b->RewardAmount();
  });
}

}  // namespace

CurrencyPackage::CurrencyPackage(Ref<Game::Items::IAppItem> appItem, int costCurrencyId)
    : _appItem(std::move(appItem)), _costCurrencyId(costCurrencyId) {
  // The parameter has been moved from by now, so the body must read the member _appItem.
  const auto descriptor = New<Rewards::AppRewardDescriptor>();
  descriptor->SetCurrencyReward(_appItem->CurrencyReward());
  _rewardDescriptors = {descriptor};
}

std::string CurrencyPackage::Name() const {
  return _appItem->GetItem()->Name();
}

std::string CurrencyPackage::Image() const {
  return _appItem->Image();
}

int CurrencyPackage::ItemId() const {
  return _appItem->GetItem()->ItemId();
}

Ref<ICurrencyAmount> CurrencyPackage::CostAmount() const {
  // An offer may list several currencies in its cost; this picks out the one that this package is
  // paid in.
  return GetCurrencyAmount(*_appItem->CurrencyCost(), _costCurrencyId);
}

Ref<ICurrencyAmount> CurrencyPackage::DiscountedCostAmount() const {
  return GetCurrencyAmount(*_appItem->DiscountedCurrencyCost(), _costCurrencyId);
}

int CurrencyPackage::Price() const {
  return AmountOf(DiscountedCostAmount());
}

int CurrencyPackage::PriceBeforeDiscount() const {
  return AmountOf(CostAmount());
}

// The labels show the amounts whole.
std::string CurrencyPackage::PriceString() const {
  return ToText(DiscountedCostAmount()->Amount(), "n0");
}

std::string CurrencyPackage::PriceStringBeforeDiscount() const {
  return ToText(CostAmount()->Amount(), "n0");
}

std::string CurrencyPackage::PriceImage() const {
  return CurrencyManagerFactory::GetCurrencyManager()->GetCurrency(_costCurrencyId)->Thumbnail();
}

std::string CurrencyPackage::PriceCurrencyName() const {
  return CurrencyManagerFactory::GetCurrencyManager()->GetCurrency(_costCurrencyId)->Name();
}

int CurrencyPackage::Discount() const {
  const int price = Price();
  const int before = PriceBeforeDiscount();
  // The test for a full price of 0 also guards the division below.
  if (price == before || before == 0) return 0;
  // Both sides are made float because an int division would drop the fraction. A price of 75 from
  // 100 gives 0.75, hence a discount of 25; as ints it would give 0 and a discount of 100.
  const float share = static_cast<float>(price) / static_cast<float>(before);
  return RoundToInt((1 - share) * 100);
}

int CurrencyPackage::RewardAmount() const {
  // Counts the reward with the sale applied. Sort breaks ties by this number and
  // FavorPackageDiscountMap uses it as its key, so changing it regroups items there.
  return AmountOf(SingularAmount(_appItem->SaleCurrencyReward()));
}

int CurrencyPackage::RewardAmountBeforeSale() const {
  return AmountOf(SingularAmount(_appItem->CurrencyReward()));
}

bool CurrencyPackage::CanPurchase() const {
  return CurrencyManagerFactory::GetCurrencyManager()->CheckIfUserCanAfford(
      *_appItem->DiscountedCurrencyCost(), _costCurrencyId);
}

void CurrencyPackage::Purchase(PurchaseSuccessCallback successCallback,
                               PurchaseErrorCallback errorCallback, PurchaseCancelCallback) {
  // Read once, so that the check, the reported message and the gain all use the same reward.
  const Ref<ICurrencyReward> reward = _appItem->SaleCurrencyReward();
  // Checked before the price is spent: the gain could refuse a part of it.
  if (!Sellable(reward)) {
    errorCallback(kPurchaseErrorNotForSale);
    return;
  }
  if (!CanPurchase()) {
    errorCallback(kPurchaseErrorUserCannotAfford);
    return;
  }
  const auto currencies = CurrencyManagerFactory::GetCurrencyManager();
  const Ref<ICurrencyCost> cost = _appItem->DiscountedCurrencyCost();
  // The currency id tells which of the cost's currencies pays, the same one that CanPurchase
  // checked.
  currencies->SpendCurrency(*cost, _costCurrencyId);
  Core::QueueEvent(New<BuyCurrencyPackageChangeEventMessage>(ItemId(), _costCurrencyId,
                                                             ToMessage(cost), ToMessage(reward)));
  currencies->GainCurrency(*reward);
  successCallback(kPurchaseSuccessString);
}

void CurrencyPackageList::HandleDataUpdated(const Ref<AppItemListMessage>& data) {
  // Each update replaces the whole list. Clearing before the null check means that null data
  // leaves no offers rather than the old ones.
  _exchangeMap.clear();
  if (!data) return;
  for (const auto& message : data->values) {
    const auto appItem = New<Game::Items::AppItem>(message);
    if (!Sellable(appItem->SaleCurrencyReward())) continue;
    const int rewardCurrencyId = SingularAmount(appItem->CurrencyReward())->CurrencyId();
    // The packages of one offer share its appItem. An offer costing 100 of currency 2 or 30 of
    // currency 5 gives two entries, one for each way to pay.
    for (const auto& amount : appItem->CurrencyCost()->CurrencyAmounts()) {
      _exchangeMap.push_back({rewardCurrencyId, amount->CurrencyId(),
                              New<CurrencyPackage>(appItem, amount->CurrencyId())});
    }
  }
}

ShopItems CurrencyPackageList::GetCurrencyShopItems(int rewardedCurrencyId,
                                                    int costCurrencyId) const {
  ShopItems items;
  for (const auto& each : _exchangeMap) {
    if (each.HasExchangeRate(rewardedCurrencyId, costCurrencyId))
      items.push_back(each.CurrencyPackage);
  }
  return items;
}

// An offer payable in two currencies appears twice here, once per paying currency.
ShopItems CurrencyPackageList::GetCurrencyShopItems(int rewardedCurrencyId) const {
  ShopItems items;
  for (const auto& each : _exchangeMap) {
    if (each.RewardCurrencyId == rewardedCurrencyId) items.push_back(each.CurrencyPackage);
  }
  return items;
}

void CurrencyPackageManager::InitGameContextModel(Core::IGameContextController& gcController) {
  // A repeated call disposes the former list before dropping it; on the first call there is none.
  if (_currencyPackageList) _currencyPackageList->Dispose();
  _currencyPackageList = New<CurrencyPackageList>();
  _currencyPackageList->InitGameContextModel(gcController, "CurrencyPackageList",
                                             Core::CacheDataType::SDV, false);
}

void CurrencyPackageManager::OnDestroy() {
  if (_currencyPackageList) _currencyPackageList->Dispose();
}

void CurrencyPackageManager::GetCurrencyShopItems(int currencyId,
                                                  CurrencyShopItemRequestSuccess successCallback,
                                                  CurrencyShopItemRequestError errorCallback) {
  if (currencyId == Core::SharedConstants::Instance()->FavorCurrencyId()) {
    // The callbacks are captured by value, so the closures stay valid even if the answer comes
    // after this method has returned.
    StoreProductManager::Instance()->RequestStoreProductList(
        Closure([successCallback](const StoreProducts& products) {
          ShopItems items;
          for (const auto& product : products) {
            // The server would refuse the grant of a line below zero once the store was paid.
            if (product->IsFavorPackage() && !TakesAway(product->SaleCurrencyReward()))
              items.push_back(New<FavorPackage>(product));
          }
          Sort(items);
          successCallback(items);
        }),
        Closure([errorCallback] { errorCallback("Invalid IAP request sent to the server."); }));
    return;
  }
  // Null until InitGameContextModel has run. A list that exists but has no match is no error: it
  // succeeds with no items.
  if (!_currencyPackageList) {
    errorCallback("Currency Package List not found.");
    return;
  }
  ShopItems items = _currencyPackageList->GetCurrencyShopItems(currencyId);
  Sort(items);
  successCallback(items);
}

FavorPackageDiscountMap::FavorPackageDiscountMap(const ShopItems& items) {
  for (const auto& item : items) {
    const int reward = item->RewardAmount();
    if (item->Discount() <= 0) {
      // Of several undiscounted items with equal reward, the last one stays.
      _baseItems[reward] = item;
      continue;
    }
    const Ref<ICurrencyShopItem> held = _discountedItems.GetOr(reward);
    // On equal prices the first one stays. For a reward of 500 with discounted prices 8, 7 and 7,
    // the first item at 7 is kept.
    if (!held || held->Price() > item->Price()) _discountedItems[reward] = item;
  }
}

ShopItems FavorPackageDiscountMap::GetMergedDiscountedElements() {
  // Merged on the first call and kept; the two maps change only in the constructor, so the result
  // cannot go stale. The loop runs over the base items, so a discounted item whose reward has no
  // undiscounted twin is left out.
  if (!_merged) {
    _merged.emplace();
    for (const auto& [reward, base] : _baseItems)
      _merged->push_back(_discountedItems.GetOr(reward, base));
  }
  return *_merged;
}

Ref<ICurrencyShopItem> FavorPackageDiscountMap::GetElementBeforeDiscount(
    const Ref<ICurrencyShopItem>& discountedElement) {
  // With no base item of that reward, the caller gets its own element back.
  return _baseItems.GetOr(discountedElement->RewardAmount(), discountedElement);
}

Ref<ICurrencyShopItem> FavorPackageDiscountMap::GetElementAfterDiscount(
    const Ref<ICurrencyShopItem>& element) {
  return _discountedItems.GetOr(element->RewardAmount(), element);
}

}  // namespace Tarnix::CurrencyShop
