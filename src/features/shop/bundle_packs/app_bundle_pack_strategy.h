#pragma once

#include "features/shop/bundle_packs/bundle_packs_manager.h"

namespace Tarnix::Game {

/// An item of the game's offer dialog.
class AppBundlePackItem final : public BundlePacks::BundlePackItem {
 public:
  AppBundlePackItem(const BundlePackContentMessage& message, bool isFeatured)
      : BundlePackItem(message, isFeatured) {
    SetPrefabName("bundle_pack_item_view");
  }

  std::string RewardPrefabName() const override { return "bundle_pack_result_item_view"; }
};

/// The game's way of showing a pack: the server's title as it stands, the price before the
/// discount worked out from the offer's own product, and a time left of more than a day in days.
class AppBundlePackStrategy final : public BundlePacks::BundlePackStrategy {
 public:
  std::string Title() override;
  std::string PriceStringBeforeDiscount() override;
  /// One of the game's items for each entry of the offer, in order.
  std::vector<Ref<BundlePacks::IBundlePackItem>> Items() override;
  std::string FormatTimeLeftString(int remainingSeconds) override;
};

}  // namespace Tarnix::Game
