#include <algorithm>

#include "base/format.h"
#include "base/numbers.h"
#include "protocol/messages/change_events/ad_events.gen.h"
#include "protocol/messages/core/shared_constants.gen.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "protocol/messages/live_ops/rewarded_video.gen.h"
#include "server/core.h"
#include "server/features/wallet.h"

// Rewarded videos and interstitials. The client plays the video and pays its reward at once; the
// server pays the same step of the placement's sequence, and only while the limiter allows one.
namespace Tarnix::Server {
namespace {

constexpr int64_t kDay = 86400;

const GameModel<RewardedVideoAdsConfigMessage> kConfig{"RewardedVideoAdsConfig",
                                                       "rewarded_video_ads_config.yaml"};
const UserModel<RewardedVideoAdsUserViewsMessage> kViews{"RewardedVideoAdsUserViews",
                                                         "rewarded_video_ads_user_views.yaml"};
const GameModel<MediationConstantsMessage> kMediation{"MediationConstants",
                                                      "mediation_constants.yaml"};

const SharedConstantsMessage& Shared(Call& call) {
  return *call.Get(kAppConstants).sharedConstants;
}

/// The wait that the limiter asks for at `now`, given the views before it.
int64_t LimiterWait(const RewardedVideoAdsConfigMessage& config, const std::vector<int32_t>& times,
                    int64_t now) {
  int64_t wait = 0;
  for (const auto& rule : config.limiter) {
    if (!rule || rule->videos < 1 || static_cast<int>(times.size()) < rule->videos) continue;
    const auto first =
        std::ranges::find_if(times, [&](int32_t time) { return time > now - rule->seconds; });
    if (first == times.end() || times.end() - first < rule->videos) continue;
    wait = std::max(wait, int64_t{rule->seconds} + *first - now);
  }
  return wait;
}

/// The entry that the next view of the sequence pays, by the client's own rule.
Ref<RewardedVideoAdsRewardSequenceEntryMessage> NextEntry(
    const RewardedVideoAdsRewardSequenceMessage& sequence,
    const UserRewardedVideoAdsRewardSequenceDataMessage& progress, int64_t now) {
  if (sequence.rewards.empty()) return nullptr;
  const bool pastCooldown = progress.startTimestamp == 0 ||
                            SaturatingAdd(progress.startTimestamp, sequence.cooldown) < now;
  if (pastCooldown) return sequence.rewards.front();
  for (const auto& entry : sequence.rewards) {
    if (entry && entry->sequenceIndex > progress.lastSequenceIndex) return entry;
  }
  return sequence.rewards.back();
}

void Grant(Call& call, const GrantRewardedVideoAdsRewardChangeEventMessage& event) {
  const RewardedVideoAdsConfigMessage& config = call.Get(kConfig);
  if (event.rewardType != "Currency") throw Refusal("Videos pay currencies only.");
  const auto* placement =
      config.placements ? config.placements->data.Find(event.placementId) : nullptr;
  if (!placement || !*placement) throw Refusal(Format("No video plays at {0}.", event.placementId));
  const auto* sequence =
      config.sequences ? config.sequences->data.Find((*placement)->sequenceId) : nullptr;
  if (!sequence || !*sequence || (*placement)->sequenceId != event.sequenceId)
    throw Refusal("The placement pays from another sequence.");

  RewardedVideoAdsUserViewsMessage& views = call.Edit(kViews);
  // The limiter counts the views that the server has taken, at times that only move forward.
  auto& times = views.seenVideoTimestamps;
  const int64_t time = CheckEventTime(call, event.changeEventMessage->time,
                                      times.empty() ? 0 : int64_t{times.back()}, "A video");
  // A video plays only online, and the client sends its reward as it goes: one that arrives long
  // after its time is a backlog, not a view. It is taken without pay, and the reply puts the
  // client's balances and views right.
  if (time < call.Now() - kNetworkSlack) {
    TakeWithoutPay(event, "a video's reward arrives as it is earned");
    call.Send(kViews);
    call.Send(kBalances);
    return;
  }
  if (!views.sequences)
    views.sequences = New<UserRewardedVideoAdsRewardSequenceDictionaryMessage>();
  auto& progress = views.sequences->data[event.sequenceId];
  if (!progress) progress = New<UserRewardedVideoAdsRewardSequenceDataMessage>();
  const auto entry = NextEntry(**sequence, *progress, time);
  if (!entry || entry->sequenceIndex != event.sequenceIndex || entry->rewardId != event.rewardId)
    throw Refusal(Format("Step {0} of the sequence is not due.", event.sequenceIndex));

  if (const int64_t wait = LimiterWait(config, times, time); wait > 0)
    throw Refusal(Format("The next video may play in {0} s.", wait));
  if (views.placements) {
    auto* balance = views.placements->data.Find(event.placementId);
    if (!balance || !*balance || (*balance)->balance < 1)
      throw Refusal("No views are left at this placement.");
    --(*balance)->balance;
  }

  Wallet::Grant(call, entry->currencyRewardGroup);
  progress->lastSequenceIndex = entry->sequenceIndex;
  if (entry->sequenceIndex == (*sequence)->rewards.front()->sequenceIndex)
    progress->startTimestamp = static_cast<int32_t>(time);
  // Only what the limiter can still count is kept.
  int32_t longest = 0;
  for (const auto& rule : config.limiter) {
    if (rule) longest = std::max(longest, rule->seconds);
  }
  std::erase_if(times, [&](int32_t seen) { return int64_t{seen} + longest < time; });
  times.push_back(static_cast<int32_t>(time));
}
const EventHandler<GrantRewardedVideoAdsRewardChangeEventMessage> kGrant{Grant};

/// 00:00 UTC of the day of a Unix time.
int64_t DayOf(int64_t time) {
  return time - ((time % kDay) + kDay) % kDay;
}

void SeeInterstitial(Call& call, const InterstitialAdsSeenChangeEventMessage& event) {
  const SharedConstantsMessage& constants = Shared(call);
  const int64_t time = TimeWithinTheAccountsLife(call, event.changeEventMessage->time);
  UserInfoMessage& user = call.User();
  user.interstitialAdsNextAvailableTimestamp =
      time + constants.minTimeUntilNextInterstitialAdInSeconds;
  if (constants.interstitialAdsDayCap <= 0) return;
  const int64_t day = DayOf(time);
  if (day != user.interstitialAdsLastSeenDayTimestamp) {
    user.interstitialAdsLastSeenDayTimestamp = day;
    user.interstitialAdsViewCountToday = 1;
    return;
  }
  // A record's count at the top has reached the cap, as the client reads it.
  int32_t& count = user.interstitialAdsViewCountToday;
  count = SaturateToInt(int64_t{count} + 1);
  if (count >= constants.interstitialAdsDayCap) {
    user.interstitialAdsNextAvailableTimestamp = day + kDay;
    user.interstitialAdsLastSeenDayTimestamp = day + kDay;
    count = 0;
  }
}
const EventHandler<InterstitialAdsSeenChangeEventMessage> kSeen{SeeInterstitial};

void SuppressInterstitials(Call& call, const SuppressInterstitialAdsChangeEventMessage& event) {
  const int64_t time = TimeWithinTheAccountsLife(call, event.changeEventMessage->time);
  call.User().interstitialAdsNextAvailableTimestamp =
      time + Shared(call).interstitialAdsSuppressDuration;
}
const EventHandler<SuppressInterstitialAdsChangeEventMessage> kSuppress{SuppressInterstitials};

void ResetInterstitials(Call& call, const ResetInterstitialAdsSeenChangeEventMessage&) {
  UserInfoMessage& user = call.User();
  user.interstitialAdsNextAvailableTimestamp = 0;
  user.interstitialAdsLastSeenDayTimestamp = 0;
  user.interstitialAdsViewCountToday = 0;
}
const DebugEventHandler<ResetInterstitialAdsSeenChangeEventMessage> kReset{ResetInterstitials};

}  // namespace
}  // namespace Tarnix::Server
