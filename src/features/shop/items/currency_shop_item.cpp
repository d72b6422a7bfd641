#include "features/shop/items/currency_shop_item.h"

#include <regex>

#include "base/numbers.h"

namespace Tarnix::CurrencyShop {
inline namespace ICurrencyShopItemExtensions {

bool IsDiscounted(const ICurrencyShopItem& item) {
  return item.Discount() > 0;
}

int SalePercent(const ICurrencyShopItem& item) {
  if (item.RewardAmountBeforeSale() == 0) return 0;
  const float ratio =
      static_cast<float>(item.RewardAmount()) / static_cast<float>(item.RewardAmountBeforeSale());
  // A sale that the server makes many times the size of the earlier reward says the most an int
  // holds, where the cut to an int wrapped it round.
  return RoundToInt((ratio - 1) * 100);
}

std::string PriceTier(const ICurrencyShopItem& item) {
  static const std::regex kTier(R"re(favor.(\d+))re");
  const std::string id = item.ProductId();
  std::smatch match;
  return std::regex_search(id, match, kTier) ? match[1].str() : "";
}

}  // namespace ICurrencyShopItemExtensions
}  // namespace Tarnix::CurrencyShop
