#include "features/shop/bundle_packs/app_bundle_pack_strategy.h"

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
  return ItemsOfThePack([](const BundlePackContentMessage& content, bool isFeatured) {
    return Ref<BundlePacks::IBundlePackItem>(New<AppBundlePackItem>(content, isFeatured));
  });
}

std::string AppBundlePackStrategy::FormatTimeLeftString(int remainingSeconds) {
  return Core::TimeUtils::FormatDayOrHMSString(remainingSeconds);
}

}  // namespace Tarnix::Game
