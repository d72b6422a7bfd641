/*
 * Handles the store's sales of one product type: the bought product's id picks a bundle from the
 * game's data, and that bundle's reward group goes to the player's wallet.
 */
#include "base/format.h"
#include "protocol/messages/live_ops/shop/reward_group_bundle.gen.h"
#include "server/features/store.h"
#include "server/features/wallet.h"

// Store products that grant a reward group: the special sales.

namespace Tarnix::Server {
namespace {

constexpr int kRewardGroupBundleProductType = 6;

const GameModel<RewardGroupBundleListMessage> kBundles{"RewardGroupBundleList",
                                                       "reward_group_bundles.yaml"};

void GrantBundle(Call& call, const StoreProductMessage& product) {
  // The first bundle with the product's id wins, so a later duplicate is never granted.
  for (const auto& bundle : call.Get(kBundles).values) {
    if (!bundle || bundle->storeProductId != product.productId) continue;
    Wallet::Grant(call, bundle->rewardGroupMessage);
    return;
  }
  throw Refusal(Format("No bundle is sold as {0}.", product.productId));
}
const ProductGrant kBundleGrant{kRewardGroupBundleProductType, GrantBundle};

}  // namespace
}  // namespace Tarnix::Server
