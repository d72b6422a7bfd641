#include <algorithm>
#include <string>

#include "base/format.h"
#include "base/numbers.h"
#include "protocol/messages/change_events/offer_events.gen.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "protocol/messages/live_ops/shop/bundle_pack.gen.h"
#include "server/core.h"
#include "server/features/power_ups.h"
#include "server/features/store.h"
#include "server/features/wallet.h"

// Time-limited packs of items for one store product. The client picks the next pack itself and
// reports it as shown; the server keeps the player's current pack, sends it back at every login
// and marks it bought when its product's purchase is completed. A pack shown must be one that the
// client could have picked then, by the rules that it picks by, from what the server knows: the
// window, the level, the payer's flag, the chain, the wait after the last pack and purchase. A pack
// sold only once leaves the player's window when it is bought, so that no client offers it again.

namespace Tarnix::Server {
namespace {

/// How far ahead of ours the client's corrected clock may be, in seconds.
constexpr int64_t kClockTolerance = 300;
constexpr int32_t kPurchasedFlag = 1;
constexpr int32_t kOnlyBuyOnceFlag = 1;
constexpr int32_t kChainFlag = 4;
constexpr int kBundleProductType = 2;
const std::string kCurrentPack = "bundlePack";
/// How often each pack has been offered to the player, which a pack's criteria may ask of them.
const UserModel<UserBundlePackOfferCountListMessage> kOfferCounts{"UserBundlePackOfferCountList"};

/// The catalogue and its cooldown; the player's pack is added for each login.
const GameModel<BundlePacksInfoMessage> kCatalogue{kUnpublished, "bundle_packs.yaml"};
/// The items of a pack that are currencies, by item id.
const GameModel<IntToIntDictionaryMessage> kCurrencyItems{kUnpublished,
                                                          "bundle_pack_currency_items.yaml"};

/// Whether buying the pack gives something and takes nothing away: the client offers no pack that
/// would take its price for nothing, nor one with a line below zero, which no grant would take.
bool Sellable(const BundlePackMessage& pack) {
  const auto gives = [](const auto& content) { return content && content->quantity > 0; };
  const auto takes = [](const auto& content) { return content && content->quantity < 0; };
  return std::ranges::any_of(pack.content, gives) && std::ranges::none_of(pack.content, takes);
}

std::string BoughtCounter(int32_t bundleId) {
  return "bundlePackBought:" + std::to_string(bundleId);
}

/// The pack as this player's catalogue has it: one sold only once ends its window when bought.
Ref<BundlePackMessage> FindPack(Call& call, int32_t bundleId) {
  const auto& packs = call.Get(kCatalogue).bundlePacks;
  const auto pack = packs ? packs->data.GetOr(bundleId) : nullptr;
  if (!pack || (pack->flags & kOnlyBuyOnceFlag) == 0) return pack;
  const int64_t bought = call.Counter(BoughtCounter(bundleId));
  if (bought == 0 || bought >= pack->endTime) return pack;
  auto mine = CopyOf(*pack);
  mine->endTime = bought;
  return mine;
}

Ref<ProtobufMessage> MakeInfo(Call& call) {
  auto info = CopyOf(call.Get(kCatalogue));
  if (info->bundlePacks) {
    for (auto& [bundleId, pack] : info->bundlePacks->data) pack = FindPack(call, bundleId);
  }
  const auto& current = call.Record<UserBundlePackMessage>(kCurrentPack);
  if (current.bundleId != 0) info->userBundlePack = CopyOf(current);
  return info;
}
const ComputedModel kInfo{"BundlePacksInfo", MakeInfo};

/// A `Refusal` unless the client, picking the next pack at `seen`, could have picked this one.
void CheckCanBeShown(Call& call, const BundlePackMessage& pack, int64_t seen) {
  const int32_t id = pack.bundleId;
  const auto& current = call.Record<UserBundlePackMessage>(kCurrentPack);
  const auto shown = current.bundleId != 0 ? FindPack(call, current.bundleId) : nullptr;
  const bool bought = shown && (current.bundleFlags & kPurchasedFlag) != 0;
  // The next pack is picked only once the last one's offer and its cool-down are over.
  if (shown &&
      SaturatingAdd(seen, kClockTolerance) <= SaturatingAdd(current.endTime, shown->cooldown)) {
    throw Refusal(
        Format("Bundle pack {0} can't be shown before the last one's cool-down ends.", id));
  }
  if (!Sellable(pack))
    throw Refusal(Format("Bundle pack {0} grants nothing, or takes away in a line.", id));
  const UserInfoMessage& user = call.User();
  if (user.createdTime > 0 && seen < user.createdTime)
    throw Refusal("A bundle pack can't be seen before the account was made.");
  const auto& criteria = pack.criteria;
  if (!criteria || !(user.isPayer ? criteria->Payer : criteria->NonPayer))
    throw Refusal(Format("Bundle pack {0} is not for this player.", id));
  if ((pack.flags & kChainFlag) != 0) {
    const bool followsPurchase =
        bought && std::ranges::find(criteria->previousPurchaseIds, current.bundleId) !=
                      criteria->previousPurchaseIds.end();
    const bool isOnOffer = current.bundleId == id && !bought;
    if (!followsPurchase && !isOnOffer)
      throw Refusal(Format("Bundle pack {0} follows the purchase of another.", id));
  }
  // The client judges a pack's wait for other offers by the counts that we keep and send it.
  if (criteria->offerCountRequirements) {
    const auto& counts = call.Edit(kOfferCounts).values;
    for (const auto& [other, least] : criteria->offerCountRequirements->data) {
      const auto count = std::ranges::find_if(
          counts, [&](const auto& each) { return each && each->bundleId == other; });
      if ((count == counts.end() ? 0 : (*count)->offerCount) < least)
        throw Refusal(Format("Bundle pack {0} waits for other offers.", id));
    }
  }
  // The wait runs from the last purchase made before the pack was seen: one made later was not
  // yet the client's to judge by, though its event may reach us after the purchase.
  const int64_t lastPurchase =
      seen < user.lastPurchaseTime ? call.Counter(kPurchaseBeforeLast) : user.lastPurchaseTime;
  if (seen >= lastPurchase && seen - lastPurchase <= criteria->numberOfSecondsSinceLastPurchase)
    throw Refusal(Format("Bundle pack {0} waits longer after a purchase.", id));
}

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
  // A client that lost our answer to its report, killed or offline, still holds the catalogue
  // without its pack and picks the same one again: while that offer runs it stays as first shown.
  const auto& onOffer = call.Record<UserBundlePackMessage>(kCurrentPack);
  if (onOffer.bundleId == pack->bundleId && (onOffer.bundleFlags & kPurchasedFlag) == 0 &&
      event.seenTime < onOffer.endTime &&
      SaturatingAdd(event.seenTime, pack->duration) >= onOffer.endTime)
    return;
  CheckCanBeShown(call, *pack, event.seenTime);
  auto& current = call.Record<UserBundlePackMessage>(kCurrentPack);
  current.bundleId = pack->bundleId;
  // An offer that would last past the end of time lasts until then, rather than having ended.
  current.endTime = SaturatingAdd(event.seenTime, pack->duration);
  current.bundleFlags = 0;
  auto& counts = call.Edit(kOfferCounts).values;
  auto count = std::ranges::find_if(counts, [&](const Ref<UserBundlePackOfferCountMessage>& each) {
    return each && each->bundleId == pack->bundleId;
  });
  if (count == counts.end()) {
    counts.push_back(New<UserBundlePackOfferCountMessage>(pack->bundleId));
    count = counts.end() - 1;
  }
  // A stored count at the top stays there, as the client's does.
  (*count)->offerCount = SaturateToInt(int64_t{(*count)->offerCount} + 1);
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
  // Refused, the purchase keeps nothing and the client doesn't consume it.
  if (!Sellable(*pack)) {
    throw Refusal(
        Format("Bundle pack {0} grants nothing, or takes away in a line.", pack->bundleId));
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
  if ((pack->flags & kOnlyBuyOnceFlag) != 0)
    call.Counter(BoughtCounter(pack->bundleId)) = call.Now();
  call.Send(kInfo);
}
const ProductGrant kBundleGrant{kBundleProductType, GrantPack};

}  // namespace
}  // namespace Tarnix::Server
