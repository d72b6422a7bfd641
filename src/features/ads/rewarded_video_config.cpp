/*
 * Decides which placement may offer a rewarded video, what its next view pays and how long the
 * player has to wait, from two server records: the config and the player's views. A placement
 * leads to a sequence, the player's progress in it to the next entry, and the entry's reward type
 * to the manager that says whether it can be granted. The config and the views reach each other
 * through the factories, so both have to be installed first; until then null objects answer. A
 * grant moves the progress and the balance but adds no watched time: the limiter counts what
 * AddSeenVideoTimestamp is given.
 */
#include "features/ads/rewarded_video_config.h"

#include <algorithm>

#include "base/log.h"
#include "base/numbers.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "core/time/time_utils.h"

namespace Tarnix::RewardedVideoAds {
namespace {

constexpr char kNullConfigLog[] =
    "RewardedVideoAdsConfig not set. Please use either the shared RewardedVideoAdsConfig or an "
    "AppRewardedVideoAdsConfig that calls RewardedVideoAdsConfigFactory::SetRewardedVideoAdsConfig";
constexpr char kNullViewsLog[] =
    "RewardedVideoAdsUserViews not set. Please use either the shared RewardedVideoAdsUserViews or "
    "an AppRewardedVideoAdsUserViews that calls "
    "RewardedVideoAdsUserViewsFactory::SetRewardedVideoAdsUserViews";
constexpr char kNullManagerLog[] =
    "RewardedVideoAdsRewardsManager not set. Please use either the shared "
    "RewardedVideoAdsRewardsManager or an AppRewardedVideoAdsRewardsManager that calls "
    "RewardedVideoAdsRewardsManagerFactory::SetDefaultRewardedVideoAdsRewardsManager";

}  // namespace

// The server's configuration

Ref<RewardedVideoAdsConfig> RewardedVideoAdsConfig::Create() {
  const auto config = New<RewardedVideoAdsConfig>();
  // A later call puts its new config in the place of the one installed before.
  RewardedVideoAdsConfigFactory::SetRewardedVideoAdsConfig(config);
  return config;
}

void RewardedVideoAdsConfig::HandleDataUpdated(const Ref<RewardedVideoAdsConfigMessage>&) {
  _configUpdated();
}

std::string RewardedVideoAdsConfig::AppId() const {
  return HasData() ? Data()->appId : std::string();
}
std::string RewardedVideoAdsConfig::SecurityToken() const {
  return HasData() ? Data()->clientSecurityToken : std::string();
}
std::string RewardedVideoAdsConfig::UserId() const {
  return HasData() ? Data()->userId : std::string();
}
int32_t RewardedVideoAdsConfig::BucketId() const {
  return HasData() ? Data()->bucketId : 0;
}
int32_t RewardedVideoAdsConfig::ConditionGroupId() const {
  return HasData() ? Data()->conditionGroupId : 0;
}
std::string RewardedVideoAdsConfig::Segment() const {
  return HasData() ? Data()->segment : std::string();
}

// Returned by value, so SecondsUntilNextVideo can walk the list without holding on to the config
// it came from.
std::vector<Ref<RewardedVideoAdsLimiterMessage>> RewardedVideoAdsConfig::Limiter() const {
  return HasData() ? Data()->limiter : std::vector<Ref<RewardedVideoAdsLimiterMessage>>{};
}

// Starting from 0 keeps a negative length from ever being the result, and Prune can add it to a
// time as it is.
int32_t RewardedVideoAdsConfig::MaxInterval() const {
  int32_t longest = 0;
  for (const auto& rule : Limiter()) {
    if (rule) longest = std::max(longest, rule->seconds);
  }
  return longest;
}

// 0 stands both for a cap of 0 and for a placement that the server does not list.
int32_t RewardedVideoAdsConfig::ViewCapForPlacement(RewardedVideoAdsPlacement placement) const {
  if (!HasData() || !Data()->placements) return 0;
  const auto* record = Data()->placements->data.Find(static_cast<int32_t>(placement));
  return record && *record ? (*record)->viewCap : 0;
}

// Two lookups: the placement's record gives a sequence id, and the id gives the sequence. Either
// map may lack the key or hold an empty reference, and all of these come out as null.
Ref<RewardedVideoAdsRewardSequenceMessage> RewardedVideoAdsConfig::SequenceForPlacement(
    RewardedVideoAdsPlacement placement) const {
  if (!HasData() || !Data()->placements || !Data()->sequences) return nullptr;
  const auto* record = Data()->placements->data.Find(static_cast<int32_t>(placement));
  if (!record || !*record) return nullptr;
  const auto* sequence = Data()->sequences->data.Find((*record)->sequenceId);
  return sequence ? *sequence : nullptr;
}

// Strictly past: with a start of 1000 and a cooldown of 60, second 1060 is still inside and 1061
// is the first one past. No progress, or a start of 0, means that no window was opened, so the
// sequence begins at its first entry.
bool RewardedVideoAdsConfig::IsPastCooldown(const SequenceProgress& progress,
                                            const RewardedVideoAdsRewardSequenceMessage& sequence) {
  if (!progress || progress->startTimestamp == 0) return true;
  // Summed wide, as the server sums it: a cooldown that ends past the last second a record holds
  // has not ended yet.
  return SaturatingAdd(progress->startTimestamp, sequence.cooldown) < Core::TimeUtils::Now();
}

SequenceEntry RewardedVideoAdsConfig::NextEntryForSequence(
    const Ref<RewardedVideoAdsRewardSequenceMessage>& sequence) {
  if (!sequence || sequence->rewards.empty()) return nullptr;
  const SequenceProgress progress =
      RewardedVideoAdsUserViewsFactory::GetRewardedVideoAdsUserViews()->UserViewsForSequence(
          sequence->sequenceId);
  // This also takes the case of a null progress, so the loop below can read it without a check.
  if (IsPastCooldown(progress, *sequence)) return sequence->rewards.front();
  // Takes the first entry in list order whose index is above the last one granted, which relies on
  // the list running upwards. With indexes 1, 2, 3 and a last index of 1, it gives 2.
  for (const SequenceEntry& entry : sequence->rewards) {
    if (entry && entry->sequenceIndex > progress->lastSequenceIndex) return entry;
  }
  // Once the last entry is granted it is offered again and again until the cooldown has passed,
  // and then the sequence starts over.
  return sequence->rewards.back();
}

SequenceEntry RewardedVideoAdsConfig::NextReward(RewardedVideoAdsPlacement placement) {
  return NextEntryForSequence(SequenceForPlacement(placement));
}

bool RewardedVideoAdsConfig::UserViewsAvailableForPlacement(RewardedVideoAdsPlacement placement) {
  const auto record =
      RewardedVideoAdsUserViewsFactory::GetRewardedVideoAdsUserViews()->UserViewsForPlacement(
          placement);
  // No record means that no balance limits the placement. A record made for a placement missing
  // from the balance map has no views left, and refuses.
  return !record || record->balance >= 1;
}

// Asking can change the player's data: both lookups of the views make a missing record and keep
// it.
bool RewardedVideoAdsConfig::IsPlacementAvailable(RewardedVideoAdsPlacement placement) {
  if (!UserViewsAvailableForPlacement(placement)) return false;
  if (!SequenceForPlacement(placement)) return false;
  const SequenceEntry entry = NextReward(placement);
  if (!entry) return false;
  // A reward type without a manager gets the null manager, which refuses, so its placement is not
  // available. The result is never null and can be called directly.
  return RewardedVideoAdsRewardsManagerFactory::GetRewardedVideoAdsRewardsManager(entry)
      ->CanGrantReward(entry);
}

void RewardedVideoAdsConfig::GrantRewardsForPlacement(
    RewardedVideoAdsPlacement placement, const Ref<IRewardedVideoAdsRewardsGranter>& granter) {
  const auto sequence = SequenceForPlacement(placement);
  const SequenceEntry entry = NextEntryForSequence(sequence);
  // An entry also proves that the sequence exists and has rewards, which the lines below rely on.
  if (!entry) return;
  const auto views = RewardedVideoAdsUserViewsFactory::GetRewardedVideoAdsUserViews();
  const SequenceProgress progress = views->UserViewsForSequence(sequence->sequenceId);
  // Without the player's record there is nothing to move on, and nothing is paid.
  if (!progress) return;
  // This is the stored record itself, so the next call of NextEntryForSequence already goes on
  // from here.
  progress->lastSequenceIndex = entry->sequenceIndex;
  // Granting the first entry opens the cooldown window, and later entries leave its start alone.
  // With a grant at 1000 and a cooldown of 86400, the first entry comes round again at 87401. In a
  // sequence of one entry every grant opens the window anew.
  const SequenceEntry& first = sequence->rewards.front();
  if (first && entry->sequenceIndex == first->sequenceIndex)
    progress->startTimestamp = Core::TimeUtils::Now32();
  // A balance of 0 stays at 0, and a missing balance map leaves nothing to count down.
  if (const auto balance = views->UserViewsForPlacement(placement); balance && balance->balance > 0)
    --balance->balance;
  if (granter) granter->GrantRewards(entry, progress, placement, BucketId());
}

// The player's views

Ref<RewardedVideoAdsUserViews> RewardedVideoAdsUserViews::Create() {
  const auto views = New<RewardedVideoAdsUserViews>();
  RewardedVideoAdsUserViewsFactory::SetRewardedVideoAdsUserViews(views);
  return views;
}

void RewardedVideoAdsUserViews::HandleDataUpdated(
    const Ref<RewardedVideoAdsUserViewsMessage>& data) {
  if (data && !data->sequences)
    data->sequences = New<UserRewardedVideoAdsRewardSequenceDictionaryMessage>();
}

// Points at the record's own list, which Prune and AddSeenVideoTimestamp change in place, so the
// pointer is for reading at once and not for keeping.
const std::vector<int32_t>* RewardedVideoAdsUserViews::SeenVideoTimestamps() const {
  return HasData() ? &Data()->seenVideoTimestamps : nullptr;
}

SequenceProgress RewardedVideoAdsUserViews::UserViewsForSequence(int32_t sequenceId) {
  if (!HasData()) return nullptr;
  auto& sequences = Data()->sequences;
  if (!sequences) sequences = New<UserRewardedVideoAdsRewardSequenceDictionaryMessage>();
  SequenceProgress& progress = sequences->data[sequenceId];
  if (!progress) progress = New<UserRewardedVideoAdsRewardSequenceDataMessage>();
  return progress;
}

Ref<UserRewardedVideoAdsRewardPlacementDataMessage>
RewardedVideoAdsUserViews::UserViewsForPlacement(RewardedVideoAdsPlacement placement) {
  // A missing balance map is not made here, unlike the map of sequences: null tells
  // UserViewsAvailableForPlacement that nothing limits the placement, while an empty map would
  // refuse every one.
  if (!HasData() || !Data()->placements) return nullptr;
  // A balance that the server never gave is none: no views left, and no placement id either.
  auto& record = Data()->placements->data[static_cast<int32_t>(placement)];
  if (!record) record = New<UserRewardedVideoAdsRewardPlacementDataMessage>();
  return record;
}

// Drops the times that no limiter rule can still count. The list has to run from oldest to newest,
// since everything before the first time kept is erased. With a longest window of 3600 and now at
// 10000, 6399 goes and 6400 stays.
void RewardedVideoAdsUserViews::Prune(int32_t now) {
  if (!HasData()) return;
  const int32_t maxInterval =
      RewardedVideoAdsConfigFactory::GetRewardedVideoAdsConfig()->MaxInterval();
  auto& times = Data()->seenVideoTimestamps;
  const auto kept = std::ranges::find_if(
      times, [&](int32_t time) { return static_cast<int64_t>(time) + maxInterval >= now; });
  times.erase(times.begin(), kept);
}

int32_t RewardedVideoAdsUserViews::SecondsUntilNextVideo() {
  const int32_t now = Core::TimeUtils::Now32();
  Prune(now);
  if (!HasData()) return 0;
  const auto& times = Data()->seenVideoTimestamps;
  int32_t wait = 0;
  for (const auto& rule : RewardedVideoAdsConfigFactory::GetRewardedVideoAdsConfig()->Limiter()) {
    // Fewer times than the rule allows cannot fill it, and a rule for less than one video is
    // ignored.
    if (!rule || rule->videos < 1 || static_cast<int32_t>(times.size()) < rule->videos) continue;
    // Finds the oldest view inside the rule's window; from there to the end are the views that
    // count against it. For 3 videos in 3600 seconds, now at 10000 and views at 7000, 8000 and
    // 9000, all three count, and the oldest leaves the window in 3600 + 7000 - 10000 = 600
    // seconds.
    const auto first = std::ranges::find_if(times, [&](int32_t time) {
      return static_cast<int64_t>(time) > int64_t{now} - rule->seconds;
    });
    if (first == times.end() || times.end() - first < rule->videos) continue;
    // A record's times and a rule's length are the server's: their sum may pass an int's end.
    wait = std::max(wait, SaturateToInt(int64_t{rule->seconds} + *first - now));
  }
  // Every rule has to allow the video, so the longest wait holds.
  return wait;
}

// Counts after Prune, so a period longer than the config's MaxInterval finds only the times that
// were kept. With a period of 60 and now at 1000, 941 counts and 940 does not.
int32_t RewardedVideoAdsUserViews::VideosSeenInTimePeriod(int32_t timePeriod) {
  const int32_t now = Core::TimeUtils::Now32();
  Prune(now);
  if (!HasData()) return 0;
  return static_cast<int32_t>(std::ranges::count_if(
      Data()->seenVideoTimestamps, [&](int32_t time) { return int64_t{now} - time < timePeriod; }));
}

// Times have to be added in rising order, because Prune and SecondsUntilNextVideo search from the
// oldest. Without data the time is dropped.
void RewardedVideoAdsUserViews::AddSeenVideoTimestamp(int32_t time) {
  if (HasData()) Data()->seenVideoTimestamps.push_back(time);
}

// The null objects

int32_t NullRewardedVideoAdsConfig::MaxInterval() const {
  Log::Debug(kNullConfigLog);
  return 0;
}
bool NullRewardedVideoAdsConfig::IsPlacementAvailable(RewardedVideoAdsPlacement) {
  Log::Debug(kNullConfigLog);
  return false;
}
void NullRewardedVideoAdsConfig::GrantRewardsForPlacement(
    RewardedVideoAdsPlacement, const Ref<IRewardedVideoAdsRewardsGranter>&) {
  Log::Debug(kNullConfigLog);
}
SequenceEntry NullRewardedVideoAdsConfig::NextReward(RewardedVideoAdsPlacement) {
  Log::Debug(kNullConfigLog);
  return nullptr;
}

// Null makes GrantRewardsForPlacement stop before it pays, while NextEntryForSequence takes it as
// a fresh start.
SequenceProgress NullRewardedVideoAdsUserViews::UserViewsForSequence(int32_t) {
  Log::Debug(kNullViewsLog);
  return nullptr;
}
Ref<UserRewardedVideoAdsRewardPlacementDataMessage>
NullRewardedVideoAdsUserViews::UserViewsForPlacement(RewardedVideoAdsPlacement) {
  Log::Debug(kNullViewsLog);
  return nullptr;
}
int32_t NullRewardedVideoAdsUserViews::SecondsUntilNextVideo() {
  Log::Debug(kNullViewsLog);
  return 0;
}
void NullRewardedVideoAdsUserViews::AddSeenVideoTimestamp(int32_t) {
  Log::Debug(kNullViewsLog);
}

Ref<NullRewardedVideoAdsRewardsManager> NullRewardedVideoAdsRewardsManager::Instance() {
  if (!*_instance) *_instance = New<NullRewardedVideoAdsRewardsManager>();
  return *_instance;
}
bool NullRewardedVideoAdsRewardsManager::CanGrantReward(const SequenceEntry&) {
  Log::Debug(kNullManagerLog);
  return false;
}

Ref<NullRewardedVideoAdsRewardsGranter> NullRewardedVideoAdsRewardsGranter::Instance() {
  if (!*_instance) *_instance = New<NullRewardedVideoAdsRewardsGranter>();
  return *_instance;
}

Ref<NullRewardedVideoAdsRewardsGranterFactory>
NullRewardedVideoAdsRewardsGranterFactory::Instance() {
  if (!*_instance) *_instance = New<NullRewardedVideoAdsRewardsGranterFactory>();
  return *_instance;
}

// The locators

Ref<IRewardedVideoAdsConfig> RewardedVideoAdsConfigFactory::GetRewardedVideoAdsConfig() {
  // Never null, so callers use the result without a check. Installing an empty reference brings
  // the null config back.
  return *_rewardedVideoAdsConfig ? *_rewardedVideoAdsConfig : GetDefaultRewardedVideoAdsConfig();
}
void RewardedVideoAdsConfigFactory::SetRewardedVideoAdsConfig(Ref<IRewardedVideoAdsConfig> config) {
  *_rewardedVideoAdsConfig = std::move(config);
}
Ref<IRewardedVideoAdsConfig> RewardedVideoAdsConfigFactory::GetDefaultRewardedVideoAdsConfig() {
  if (!*_defaultRewardedVideoAdsConfig)
    *_defaultRewardedVideoAdsConfig = New<NullRewardedVideoAdsConfig>();
  // The same object each time, so values set on the null config last.
  return *_defaultRewardedVideoAdsConfig;
}

Ref<IRewardedVideoAdsUserViews> RewardedVideoAdsUserViewsFactory::GetRewardedVideoAdsUserViews() {
  return *_rewardedVideoAdsUserViews ? *_rewardedVideoAdsUserViews
                                     : GetDefaultRewardedVideoAdsUserViews();
}
void RewardedVideoAdsUserViewsFactory::SetRewardedVideoAdsUserViews(
    Ref<IRewardedVideoAdsUserViews> views) {
  *_rewardedVideoAdsUserViews = std::move(views);
}
Ref<IRewardedVideoAdsUserViews>
RewardedVideoAdsUserViewsFactory::GetDefaultRewardedVideoAdsUserViews() {
  if (!*_defaultRewardedVideoAdsUserViews)
    *_defaultRewardedVideoAdsUserViews = New<NullRewardedVideoAdsUserViews>();
  return *_defaultRewardedVideoAdsUserViews;
}

// A second manager for the same type replaces the first.
void RewardedVideoAdsRewardsManagerFactory::SetRewardedVideoAdsRewardsManager(
    const std::string& rewardType, Ref<IRewardedVideoAdsRewardsManager> manager) {
  (*_rewardedVideoAdsRewardsManagers)[rewardType] = std::move(manager);
}
Ref<IRewardedVideoAdsRewardsManager>
RewardedVideoAdsRewardsManagerFactory::GetRewardedVideoAdsRewardsManager(
    const SequenceEntry& entry) {
  if (entry) {
    // A type registered with an empty reference is treated like one that was never registered.
    if (const auto* manager = _rewardedVideoAdsRewardsManagers->Find(entry->rewardType);
        manager && *manager)
      return *manager;
  }
  return NullRewardedVideoAdsRewardsManager::Instance();
}

void RewardedVideoAdsRewardsGranterFactoryLocator::SetFactory(
    Ref<IRewardedVideoAdsRewardsGranterFactory> factory) {
  *_factory = std::move(factory);
}
Ref<IRewardedVideoAdsRewardsGranterFactory>
RewardedVideoAdsRewardsGranterFactoryLocator::GetFactory() {
  // Without an installed factory, the granters made pay nothing.
  if (*_factory) return *_factory;
  return NullRewardedVideoAdsRewardsGranterFactory::Instance();
}

}  // namespace Tarnix::RewardedVideoAds
