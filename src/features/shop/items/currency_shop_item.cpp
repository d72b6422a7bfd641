#include "features/shop/items/currency_shop_item.h"

#include <algorithm>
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
  // The pattern favor.(\d+), whose run of digits is taken by hand from its first digit on: the
  // library's matcher walks a repetition by recursion, and a store's id with a long run of digits
  // would overflow the stack.
  static const std::regex kTierStart(R"re(favor.(\d))re");
  const std::string id = item.ProductId();
  std::smatch match;
  if (!std::regex_search(id, match, kTierStart)) return "";
  const size_t first = static_cast<size_t>(match.position(1));
  const size_t end = std::min(id.find_first_not_of("0123456789", first), id.size());
  return id.substr(first, end - first);
}

}  // namespace ICurrencyShopItemExtensions
}  // namespace Tarnix::CurrencyShop
