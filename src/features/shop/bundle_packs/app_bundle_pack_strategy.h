#pragma once

#include "features/shop/bundle_packs/bundle_packs_manager.h"

namespace Tarnix::Game {

/// An item of the game's offer dialog.
class AppBundlePackItem final : public BundlePacks::BundlePackItem {
 public:
  using BundlePackItem::BundlePackItem;

  std::string PrefabName() const override { return "bundle_pack_item_view"; }
  std::string RewardPrefabName() const override { return "bundle_pack_result_item_view"; }
};

/// The game's way of showing a pack: the server's title as it stands, the price before the
/// discount worked out from the offer's own product, and a time left of more than a day in days.
class AppBundlePackStrategy final : public BundlePacks::BundlePackStrategy {
 public:
  std::string Title() override;
  std::string PriceStringBeforeDiscount() override;
  std::string FormatTimeLeftString(int remainingSeconds) override;

 private:
  Ref<BundlePacks::IBundlePackItem> MakeItem(const BundlePackContentMessage& content,
                                             bool isFeatured) override;
};

}  // namespace Tarnix::Game
