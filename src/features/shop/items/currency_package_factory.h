#pragma once

#include "core/lifecycle/singleton.h"
#include "features/shop/items/currency_shop_item.h"

namespace Tarnix::CurrencyShop {

/// Picks the packages to offer a player who is short of something.
class CurrencyPackageFactory final : public Core::Singleton<CurrencyPackageFactory> {
 public:
  using Predicate = Delegate<bool(const ICurrencyShopItem&)>;

  /// Accepts what gives more than `amount` of that currency.
  Predicate CreateStandardUpsellPredicate(int amount, Currency::CurrencyType type) const {
    return Closure([amount, type](const ICurrencyShopItem& item) {
      return item.RewardType() == type && item.RewardAmount() > amount;
    });
  }

  void GetUpsellPurchaseablesForPredicate(ShopItems items, const Predicate& filter,
                                          const CurrencyShopItemRequestSuccess& callback) const {
    std::erase_if(items, [&](const auto& item) { return !filter(*item); });
    callback(items);
  }
};

}  // namespace Tarnix::CurrencyShop
