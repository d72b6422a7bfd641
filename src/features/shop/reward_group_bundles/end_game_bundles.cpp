/*
 * Looks up a bundle's item ids in the model's current data, treating a null record as a missing
 * one.
 */
#include "features/shop/reward_group_bundles/end_game_bundles.h"

namespace Tarnix::EndGameBundles {

std::vector<int32_t> EndGameBundleDictionary::ItemIdsInBundle(int bundleId) const {
  if (!HasData()) return {};
  const auto* bundle = Data()->data.Find(bundleId);
  if (!bundle || !*bundle) return {};
  return (*bundle)->itemIds;
}

}  // namespace Tarnix::EndGameBundles
