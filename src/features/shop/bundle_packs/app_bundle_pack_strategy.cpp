#include "features/shop/bundle_packs/app_bundle_pack_strategy.h"

#include <unordered_set>

#include "core/time/time_utils.h"
#include "features/shop/bundle_packs/bundle_packs_info.h"

namespace Tarnix::Game {

std::string AppBundlePackStrategy::Title() {
  return BundlePacks::BundlePacksInfo::Instance()->Title();
}

std::string AppBundlePackStrategy::PriceStringBeforeDiscount() {
  const auto product = Product();
  if (!product) return {};
  const int discount = DisplayedDiscount();
  if (discount <= 0) return product->PriceStringBeforeDiscount();
  // The store holds one product for every pack and shop tile that sells it: the pack's discount
  // prices it for this pack alone, and the product keeps its own for the rest.
  const int own = product->Discount();
  product->SetDiscount(discount);
  std::string before = product->PriceStringBeforeDiscount();
  product->SetDiscount(own);
  return before;
}

std::vector<Ref<BundlePacks::IBundlePackItem>> AppBundlePackStrategy::Items() {
  const auto info = BundlePacks::BundlePacksInfo::Instance();
  // Both lists are the catalogue's, of any length: each line is looked up, not sought.
  const auto ids = info->FeaturedItemIds();
  const std::unordered_set<int32_t> featured(ids.begin(), ids.end());
  std::vector<Ref<BundlePacks::IBundlePackItem>> items;
  for (const auto& content : info->Content()) {
    if (!content) continue;
    items.push_back(New<AppBundlePackItem>(*content, featured.contains(content->itemId)));
  }
  return items;
}

std::string AppBundlePackStrategy::FormatTimeLeftString(int remainingSeconds) {
  return Core::TimeUtils::FormatDayOrHMSString(remainingSeconds);
}

}  // namespace Tarnix::Game
