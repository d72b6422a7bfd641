#include <algorithm>

#include "base/format.h"
#include "protocol/messages/change_events/offer_events.gen.h"
#include "protocol/messages/live_ops/shop/bundle_pack.gen.h"
#include "server/features/core.h"
#include "server/features/power_ups.h"
#include "server/features/store.h"
#include "server/features/wallet.h"

// Time-limited packs of items for one store product. The client picks the next pack itself and
// reports it as shown; the server keeps the player's current pack, sends it back at every login
// and marks it bought when its product's purchase is completed.

namespace Tarnix::Server {
namespace {

/// How far ahead of ours the client's corrected clock may be, in seconds.
constexpr int64_t kClockTolerance = 300;
constexpr int32_t kPurchasedFlag = 1;
constexpr int kBundleProductType = 2;
const std::string kCurrentPack = "bundlePack";

/// The catalogue and its cooldown; the player's pack is added for each login.
const GameModel<BundlePacksInfoMessage> kCatalogue{kUnpublished, "bundle_packs.yaml"};
/// The items of a pack that are currencies, by item id.
const GameModel<IntToIntDictionaryMessage> kCurrencyItems{kUnpublished,
                                                          "bundle_pack_currency_items.yaml"};

Ref<BundlePackMessage> FindPack(Call& call, int32_t bundleId) {
  const auto& packs = call.Get(kCatalogue).bundlePacks;
  return packs ? packs->data.GetOr(bundleId) : nullptr;
}

Ref<ProtobufMessage> MakeInfo(Call& call) {
  auto info = CopyOf(call.Get(kCatalogue));
  const auto& current = call.Record<UserBundlePackMessage>(kCurrentPack);
  if (current.bundleId != 0) info->userBundlePack = CopyOf(current);
  return info;
}
const ComputedModel kInfo{"BundlePacksInfo", MakeInfo};

/// The time is the event's, since a pack seen offline is told late, but never ahead of ours.
void Shown(Call& call, const ShownPackChangeEventMessage& event) {
  const auto pack = FindPack(call, event.packId);
  if (!pack) throw Refusal(Format("There is no bundle pack {0}.", event.packId));
  if (event.seenTime > call.Now() + kClockTolerance) {
    throw Refusal("A bundle pack can't be seen in the future.");
  }
  if (event.seenTime < pack->startTime || event.seenTime > pack->endTime) {
    throw Refusal(Format("Bundle pack {0} is not on offer then.", event.packId));
  }
  const int level = call.User().level;
  if (level < pack->minLevel || level > pack->maxLevel) {
    throw Refusal(Format("Bundle pack {0} is not for level {1}.", event.packId, level));
  }
  auto& current = call.Record<UserBundlePackMessage>(kCurrentPack);
  current.bundleId = pack->bundleId;
  current.endTime = event.seenTime + pack->duration;
  current.bundleFlags = 0;
}
const EventHandler<ShownPackChangeEventMessage> kShown{Shown};

/// Only the pack that is on offer, and only once: what the player was shown is what is sold.
void GrantPack(Call& call, const StoreProductMessage& product) {
  auto& current = call.Record<UserBundlePackMessage>(kCurrentPack);
  const auto pack = FindPack(call, current.bundleId);
  if (!pack || pack->productId != product.productId) {
    throw Refusal("That bundle pack is not on offer.");
  }
  if ((current.bundleFlags & kPurchasedFlag) != 0 || current.endTime < call.Now()) {
    throw Refusal("That bundle pack is over.");
  }
  const auto& currencyItems = call.Get(kCurrencyItems).data;
  for (const auto& content : pack->content) {
    if (!content) continue;
    if (const auto* currencyId = currencyItems.Find(content->itemId)) {
      Wallet::Grant(call, *currencyId, content->quantity);
      continue;
    }
    const auto& powerUps = call.Get(kPowerUps).values;
    const auto powerUp = std::find_if(powerUps.begin(), powerUps.end(), [&](const auto& each) {
      return each && each->itemId == content->itemId;
    });
    if (powerUp == powerUps.end()) {
      throw Refusal(
          Format("Bundle pack {0} holds an unknown item {1}.", pack->bundleId, content->itemId));
    }
    PowerUpStock::Grant(call, (*powerUp)->powerUpId, content->quantity);
  }
  current.endTime = call.Now();
  current.bundleFlags |= kPurchasedFlag;
  call.Send(kInfo);
}
const ProductGrant kBundleGrant{kBundleProductType, GrantPack};

}  // namespace
}  // namespace Tarnix::Server
