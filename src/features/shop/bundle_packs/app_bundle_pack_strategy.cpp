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
  if (const int discount = DisplayedDiscount(); discount > 0) product->SetDiscount(discount);
  return product->PriceStringBeforeDiscount();
}

std::string AppBundlePackStrategy::FormatTimeLeftString(int remainingSeconds) {
  return Core::TimeUtils::FormatDayOrHMSString(remainingSeconds);
}

Ref<BundlePacks::IBundlePackItem> AppBundlePackStrategy::MakeItem(
    const BundlePackContentMessage& content, bool isFeatured) {
  return New<AppBundlePackItem>(content, isFeatured);
}

}  // namespace Tarnix::Game
