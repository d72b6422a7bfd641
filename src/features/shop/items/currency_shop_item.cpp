#include "features/shop/items/currency_shop_item.h"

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
  constexpr std::string_view kWord = "favor";
  const std::string id = item.ProductId();
  for (size_t word = id.find(kWord); word != id.npos; word = id.find(kWord, word + 1)) {
    const size_t first = word + kWord.size() + 1;  // any one character comes between
    const size_t end = std::min(id.find_first_not_of("0123456789", first), id.size());
    if (first < end) return id.substr(first, end - first);
  }
  return "";
}

}  // namespace ICurrencyShopItemExtensions
}  // namespace Tarnix::CurrencyShop
