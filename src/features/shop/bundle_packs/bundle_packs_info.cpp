/*
 * Picks which bundle pack a player may be offered next, tracks the pack they hold now, and counts
 * how often each pack has been offered. The getters read through one lazily kept catalogue entry,
 * which is dropped at a data update and replaced when a new current pack is set. A choice starts
 * with whether the cool-down of the current pack is over, then filters the catalogue by the
 * player's record, the chain and the offer counts, and takes the highest priority. Showing or
 * buying a pack changes the local copy of the data.
 */
#include "features/shop/bundle_packs/bundle_packs_info.h"

#include <algorithm>

#include "base/log.h"
#include "base/numbers.h"
#include "client/context/user_info.h"
#include "core/time/time_utils.h"
#include "protocol/messages/core/collections.gen.h"

namespace Tarnix::BundlePacks {

// Null covers no data, no catalogue and an id the catalogue lacks, so callers need a single check.
Ref<BundlePackMessage> BundlePacksInfo::CatalogueEntry(int32_t bundleId) const {
  if (!HasData() || !Data()->bundlePacks) return nullptr;
  return Data()->bundlePacks->data.GetOr(bundleId);
}

bool BundlePacksInfo::HasUserBundlePack() const {
  return HasData() && Data()->userBundlePack && CatalogueEntry(Data()->userBundlePack->bundleId);
}

// A null result is not kept as an answer: the lookup runs again at the next call, so a pack that
// arrives later is still found.
Ref<BundlePackMessage> BundlePacksInfo::ActiveBundlePackMessage() const {
  if (!_activeBundlePackMessage && HasUserBundlePack()) {
    _activeBundlePackMessage = CatalogueEntry(Data()->userBundlePack->bundleId);
  }
  return _activeBundlePackMessage;
}

// The raw pointer outlives the local `active` because `_activeBundlePackMessage` holds the same
// entry. Use it at once: resetting that member may free what it points to.
const BundlePackDisplayInfoMessage* BundlePacksInfo::DisplayInfo() const {
  const auto active = ActiveBundlePackMessage();
  return active && active->displayInfo ? active->displayInfo.Get() : nullptr;
}

// Goes negative once the offer has ended: an end of 1000 read at 1060 gives -60. A plain 0 also
// stands for having no current pack.
int64_t BundlePacksInfo::TimeLeft() const {
  return HasUserBundlePack()
             ? SaturatingAdd(Data()->userBundlePack->endTime, -Core::TimeUtils::Now())
             : 0;
}

bool BundlePacksInfo::IsUserBundlePackPurchased() const {
  return IsUserBundleFlagSet(USER_BUNDLE_PACK_FLAGS_PURCHASED);
}

// Doesn't consult the catalogue or the end time, so it stays true for an unbought pack that has
// run out or is no longer listed.
bool BundlePacksInfo::IsUserBundlePackOnlySeen(int32_t bundleId) const {
  return HasData() && Data()->userBundlePack && Data()->userBundlePack->bundleId == bundleId &&
         !IsUserBundlePackPurchased();
}

int64_t BundlePacksInfo::GetCooldownForBundleId(int32_t bundleId) const {
  const auto entry = CatalogueEntry(bundleId);
  return entry ? entry->cooldown : 0;
}

bool BundlePacksInfo::ShouldShowTimer() const {
  const auto* info = DisplayInfo();
  return !info || !info->hideTimer;
}

std::string BundlePacksInfo::LabelInPlaceOfTimer() const {
  const auto* info = DisplayInfo();
  return info ? info->labelInPlaceOfTimer : std::string();
}

std::vector<Ref<BundlePackContentMessage>> BundlePacksInfo::Content() const {
  const auto active = ActiveBundlePackMessage();
  return active ? active->content : std::vector<Ref<BundlePackContentMessage>>{};
}

std::string BundlePacksInfo::ProductId() const {
  const auto active = ActiveBundlePackMessage();
  return active ? active->productId : std::string();
}

std::string BundlePacksInfo::Title() const {
  const auto* info = DisplayInfo();
  return info ? info->title : std::string();
}

std::vector<int32_t> BundlePacksInfo::FeaturedItemIds() const {
  const auto* info = DisplayInfo();
  return info ? info->featuredItemIds : std::vector<int32_t>{};
}

std::string BundlePacksInfo::OldProductId() const {
  const auto* info = DisplayInfo();
  return info ? info->oldProduct : std::string();
}

int32_t BundlePacksInfo::DisplayedDiscount() const {
  const auto* info = DisplayInfo();
  return info ? info->discount : 0;
}

int32_t BundlePacksInfo::RepeatableBundlePackNoPaymentCooldown() const {
  return HasData() ? Data()->repeatableBundlePackNoPaymentCooldown : 0;
}

// The comparison is strict: with an end of 1000 and a cool-down of 600, the player is ready from
// 1601. A current pack that has left the catalogue counts as none and holds nothing back.
bool BundlePacksInfo::IsUserReadyForNextBundle() const {
  if (!HasUserBundlePack()) return true;
  const auto& pack = *Data()->userBundlePack;
  // A cool-down that would carry the next pack past the end of time keeps it away for good.
  return SaturatingAdd(pack.endTime, GetCooldownForBundleId(pack.bundleId)) <
         Core::TimeUtils::Now();
}

int32_t BundlePacksInfo::GetNextBundlePackId() const {
  if (!HasData() || !Data()->bundlePacks) return 0;
  Ref<BundlePackMessage> best;
  for (const auto& [id, pack] : Data()->bundlePacks->data) {
    if (!DoesUserMeetRequirementsForBundlePack(pack)) continue;
    // Strictly greater, so among equal priorities the first one visited wins.
    if (!best || pack->priority > best->priority) best = pack;
  }
  return best ? best->bundleId : 0;
}

bool BundlePacksInfo::DoesUserMeetRequirementsForBundlePack(
    const Ref<BundlePackMessage>& pack) const {
  if (!pack || !IsSellable(*pack)) return false;
  const int64_t now = Core::TimeUtils::Now();
  // Both ends are inclusive, as are the level bounds below.
  if (pack->startTime > now || now > pack->endTime) return false;
  const auto user = Core::UserInfo::Instance();
  // Until the player's record has come, their level, spending and last purchase read as a new
  // player's: a pack chosen on them may not be the player's, and once told seen it holds the offer
  // and its cool-down.
  if (!user->HasData()) return false;
  const int32_t level = user->Level();
  if (level < pack->minLevel || level > pack->maxLevel) return false;
  // A pack without criteria is never offered. The chain and count checks still test for null
  // criteria themselves, since they can be called on their own.
  if (!pack->criteria) return false;
  if (!(user->IsPayer() ? pack->criteria->Payer : pack->criteria->NonPayer)) return false;
  if (IsBundlePackBlockedByChain(*pack)) return false;
  if (!IsBundlePackOfferCountRequirementFulfilled(*pack)) return false;
  // The gap must exceed the required one: 1000 seconds since the last purchase does not satisfy a
  // requirement of 1000.
  const int64_t sinceLastPurchase = SaturatingSubtract(now, user->LastPurchaseTime());
  return sinceLastPurchase > pack->criteria->numberOfSecondsSinceLastPurchase;
}

// Say chained pack 7 lists 5 as a previous purchase. It is open while 5 is the current pack and
// bought, or while 7 itself is current and unbought. It is blocked while 5 is only seen, and when
// there is no current pack.
bool BundlePacksInfo::IsBundlePackBlockedByChain(const BundlePackMessage& pack) const {
  if (!IsBundleFlagSet(pack, BUNDLE_PACK_FLAGS_CHAIN)) return false;
  if (!HasData() || !Data()->userBundlePack) return true;
  const auto& current = *Data()->userBundlePack;
  const bool purchased = IsUserBundlePackPurchased();
  if (current.bundleId == pack.bundleId && !purchased) return false;
  if (!purchased || !pack.criteria) return true;
  const auto& previous = pack.criteria->previousPurchaseIds;
  return std::find(previous.begin(), previous.end(), current.bundleId) == previous.end();
}

// Every listed minimum must be met. Asking for a count adds a record for a pack that has none, so
// this check can grow the offer-count list.
bool BundlePacksInfo::IsBundlePackOfferCountRequirementFulfilled(
    const BundlePackMessage& pack) const {
  if (!pack.criteria || !pack.criteria->offerCountRequirements) return true;
  const auto counts = UserBundlePackOfferCountManager::Instance();
  for (const auto& [bundleId, minimum] : pack.criteria->offerCountRequirements->data) {
    if (counts->OfferCountFor(bundleId) < minimum) return false;
  }
  return true;
}

// Null and zero lines count neither way: quantities 5 and 0 can be sold, 0 alone cannot, and
// neither can 5 with -1.
bool BundlePacksInfo::IsSellable(const BundlePackMessage& pack) {
  const auto gives = [](const auto& content) { return content && content->quantity > 0; };
  const auto takes = [](const auto& content) { return content && content->quantity < 0; };
  return std::ranges::any_of(pack.content, gives) && std::ranges::none_of(pack.content, takes);
}

bool BundlePacksInfo::IsUserBundleFlagSet(int32_t flag) const {
  return HasData() && Data()->userBundlePack && (Data()->userBundlePack->bundleFlags & flag) != 0;
}

bool BundlePacksInfo::IsBundleFlagSet(const BundlePackMessage& pack, int32_t flag) {
  return (pack.flags & flag) != 0;
}

void BundlePacksInfo::SetUserBundlePack(int32_t bundleId, int64_t seenTime) {
  if (!HasData()) return;
  // Set before the end time is worked out, which reads the duration from it. For an id the
  // catalogue lacks it is null, and the pack ends at `seenTime`.
  _activeBundlePackMessage = CatalogueEntry(bundleId);
  auto pack = New<UserBundlePackMessage>();
  pack->bundleId = bundleId;
  // An offer that would last past the end of time lasts until then, rather than having ended.
  pack->endTime =
      SaturatingAdd(seenTime, _activeBundlePackMessage ? _activeBundlePackMessage->duration : 0);
  pack->bundleFlags = USER_BUNDLE_PACK_FLAGS_NONE;
  Data()->userBundlePack = pack;
}

void BundlePacksInfo::MarkUserBundlePackAsPurchased() {
  if (!HasData() || !Data()->userBundlePack) return;
  Data()->userBundlePack->endTime = Core::TimeUtils::Now();
  // Or-ed in, so other flags on the pack survive.
  Data()->userBundlePack->bundleFlags |= USER_BUNDLE_PACK_FLAGS_PURCHASED;
}

void BundlePacksInfo::HandleDataUpdated(const Ref<BundlePacksInfoMessage>&) {
  // The server may have moved the player to another pack: the kept entry would still show and
  // sell the old one.
  _activeBundlePackMessage = nullptr;
}

void BundlePacksInfo::Dispose() {
  _activeBundlePackMessage = nullptr;
  SharedModel::Dispose();
}

Ref<UserBundlePackOfferCountMessage> UserBundlePackOfferCountManager::RecordFor(int32_t bundleId) {
  if (const auto* found = _map.Find(bundleId)) return *found;
  auto record = New<UserBundlePackOfferCountMessage>(bundleId);
  _map.Add(bundleId, record);
  // The list is the map's records, in the map's order. Once it has been made so, a record more
  // goes at its end: made anew for each, a pack's criteria that name many packs without a count
  // would cost the square of their number in a single check.
  auto& values = Data()->values;
  // The sizes differ by one only when the new record is all the list lacks. Otherwise the rebuild
  // also drops null and duplicate records that came with the data.
  if (_listMatchesMap && values.size() + 1 == _map.size()) {
    values.push_back(record);
  } else {
    values.clear();
    for (const auto& [id, each] : _map) values.push_back(each);
    _listMatchesMap = true;
  }
  return record;
}

int32_t UserBundlePackOfferCountManager::OfferCountFor(int32_t bundleId) {
  if (!HasData()) {
    Log::Warning("OfferCountFor - {0} will not do anything because no data!", bundleId);
    return 0;
  }
  return RecordFor(bundleId)->offerCount;
}

void UserBundlePackOfferCountManager::IncrementOfferCountFor(int32_t bundleId) {
  if (!HasData()) {
    Log::Warning("IncrementOfferCountFor - {0} will not do anything because no data!", bundleId);
    return;
  }
  // The server's count may already stand at the top: it stays there rather than wrap round.
  auto& count = RecordFor(bundleId)->offerCount;
  // Widened before adding, so 2147483647 + 1 is formed in 64 bits and then clamped, not
  // overflowed.
  count = SaturateToInt(int64_t{count} + 1);
}

// Null data leaves the existing map in place. For a repeated id the last record wins. The map
// shares its records with the list, so an increment shows in both.
void UserBundlePackOfferCountManager::HandleDataUpdated(
    const Ref<UserBundlePackOfferCountListMessage>& data) {
  if (!data) return;
  _listMatchesMap = false;
  _map.Clear();
  for (const auto& record : data->values) {
    if (record) _map[record->bundleId] = record;
  }
}

}  // namespace Tarnix::BundlePacks
