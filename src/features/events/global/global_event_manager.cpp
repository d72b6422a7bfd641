/*
 * Finds the global event the player can take part in and opens its dialog once the player's
 * progress shows a placement. ShowGlobalEventDialog() opens it directly or starts a loop:
 * CheckMatchmaking() sends a leaderboard request, the answer reaches CheckMatchmakingResponse(),
 * and that ends the check or starts a routine that waits and asks again. _checkingMatchmaking and
 * _matchmakingRequest hold the loop's state, so answers to ordinary refreshes don't drive it.
 * Points, multipliers and dialogs are passed on to the delegate given to Configure().
 * GrantThresholdRewards() stands apart from the loop and pays prize tiers for the progress record
 * it is handed.
 */
#include "features/events/global/global_event_manager.h"

#include <cmath>
#include <utility>

#include "base/numbers.h"
#include "base/static.h"
#include "client/api/request_builder.h"
#include "client/context/shared_constants.h"
#include "core/routines/coroutine_helper.h"
#include "engine/runtime/time.h"
#include "features/events/global/global_event_rewards.h"
#include "game_data/limited_time_events/limited_time_event_manager.h"
#include "protocol/messages/live_ops/events/global_event.gen.h"
#include "ui/dialogs/processing_dialog.h"

namespace Tarnix::LimitedTimeEvents::GlobalEvents {

Ref<GlobalEventProgress> GlobalEventManager::EmptyProgress() {
  if (!*_emptyProgress)
    *_emptyProgress = New<GlobalEventProgress>(New<GlobalEventProgressMessage>());
  return *_emptyProgress;
}

void GlobalEventManager::Configure(Ref<IGlobalEventDelegate> globalEventDelegate) {
  // Configuring the installed delegate again must do nothing: going on would dispose of it and
  // then keep it in use.
  if (_delegate == globalEventDelegate) return;
  if (_delegate) _delegate->Dispose();
  _delegate = std::move(globalEventDelegate);
}

void GlobalEventManager::Dispose() {
  // A matching under way ends with the run that began it: its request's late answer, or its wait
  // to ask again, starts no poll in the next run, and tells no one there that it timed out.
  _checkingMatchmaking = false;
  _openingDialog = false;
  _matchmakingRequest = nullptr;
  // The member is emptied before Stop() runs, so nothing reached from there finds a poll still
  // held.
  if (const auto poll = std::exchange(_poll, nullptr)) poll->Stop();
  _spinner.Hide();
  if (_delegate) _delegate->Dispose();
}

// The event manager's queries take this object as their filter, so this test is what narrows them
// to global events.
bool GlobalEventManager::IsValid(const ILimitedTimeEvent& limitedTimeEvent) const {
  return limitedTimeEvent.IsGlobalEvent();
}

Ref<ILimitedTimeEvent> GlobalEventManager::CurrentEvent() {
  return LimitedTimeEventManagerLocator::GetManager()->ActiveEventUserCanParticipateInForFilter(
      this);
}

int GlobalEventManager::GetCurrentGlobalEventId() {
  const auto event = CurrentEvent();
  return event ? event->EventId() : 0;
}

GlobalEventType GlobalEventManager::GetGlobalEventEventTypeByEventId(int eventId) {
  const auto event = LimitedTimeEventManagerLocator::GetManager()->EventWithId(eventId);
  return event ? event->GlobalEventType() : GlobalEventType::EventTypeNone;
}

bool GlobalEventManager::IsGlobalEventActive() {
  const auto event = CurrentEvent();
  return !event || !event->IsExpiredEvent();
}

Ref<GlobalEventProgress> GlobalEventManager::GetCurrentGlobalEventProgress() {
  const auto progress =
      GlobalEventProgressDictionary::Instance()->GetProgressByEventId(GetCurrentGlobalEventId());
  // Without an event the lookup runs with id 0; falling back to the shared record lets callers use
  // the result without a null check.
  return progress ? progress : EmptyProgress();
}

int GlobalEventManager::GetCurrentGlobalEventBracketId() {
  return GetCurrentGlobalEventProgress()->BracketId();
}

int GlobalEventManager::GetTeamIdForCurrentUser() {
  return GetCurrentGlobalEventProgress()->TeamId();
}

bool GlobalEventManager::IsValidUserProgress() {
  const auto type = GetGlobalEventEventTypeByEventId(GetCurrentGlobalEventId());
  const auto progress = GetCurrentGlobalEventProgress();
  // A personal event has no bracket to wait for, so its record alone is enough; a community event
  // with bracket 0 is still waiting for placement. The event id check turns away the shared empty
  // record, whose id is 0.
  return (type == GlobalEventType::EventTypePersonal || progress->BracketId() > 0) &&
         progress->PromotionEventId() > 0;
}

void GlobalEventManager::ShowGlobalEventDialog() {
  const int eventId = GetCurrentGlobalEventId();
  const auto type = GetGlobalEventEventTypeByEventId(eventId);
  if (IsValidUserProgress()) {
    // Between a teardown and the start-up that configures the next delegate there is nobody to
    // open the dialog, nor a dialog for a refreshed board to fill.
    if (!_delegate) return;
    _delegate->ShowGlobalEventDialog(eventId);
    if (type != GlobalEventType::EventTypePersonal) RefreshLeaderboard();
  } else if (type != GlobalEventType::EventTypeNone) {
    // Set before the call, which returns early when a check is already running: that check then
    // opens the dialog when it succeeds.
    _openingDialog = true;
    CheckMatchmaking();
  }
}

void GlobalEventManager::RefreshLeaderboard() {
  const int64_t interval =
      Core::SharedConstants::Instance()->GlobalEventLeaderboardMinRefreshInterval();
  // Counted in whole seconds, as the server counts its interval: without one, a refresh goes out
  // once the second of the last request has passed, not at every tap within it.
  const bool due = !_lastRefreshLeaderboardTime ||
                   WholeSeconds() > SaturatingAdd(*_lastRefreshLeaderboardTime, interval);
  // With an interval of 30 and the last request in second 100, second 130 is still too early and
  // 131 is due. During a placement check the loop sends its own requests.
  if (due && !_checkingMatchmaking) GetLeaderboardRequest();
}

int64_t GlobalEventManager::WholeSeconds() {
  return static_cast<int64_t>(std::floor(Time::Real()));
}

// Each request restarts the refresh interval, those of the placement check included.
void GlobalEventManager::GetLeaderboardRequest() {
  // The intervals are spans, on the clock that only goes forward.
  _lastRefreshLeaderboardTime = WholeSeconds();
  const auto request = New<GlobalEventGetLeaderboardMessage>();
  // Only the matching's own request answers it: a refresh that was under way when it began
  // would start a second round of polling beside its own.
  if (_checkingMatchmaking) _matchmakingRequest = request;
  Core::RequestBuilder(request).WithObserver(this).Perform();
}

void GlobalEventManager::CheckMatchmaking() {
  if (_checkingMatchmaking) return;
  // Must be set before the request is made, since GetLeaderboardRequest() records a request as the
  // matching's own only while this is true.
  _checkingMatchmaking = true;
  _checkingMatchmakingStartTime = Time::Real();
  _spinner.Show();
  GetLeaderboardRequest();
}

// Judges the placement from the stored progress, not from the answer, and ends in one of three
// ways: placed, timed out, or another poll.
void GlobalEventManager::CheckMatchmakingResponse() {
  if (IsValidUserProgress()) {
    _spinner.Hide();
    _checkingMatchmaking = false;
    if (_openingDialog) {
      _openingDialog = false;
      if (_delegate) _delegate->ShowGlobalEventDialog(GetCurrentGlobalEventId());
    }
    return;
  }
  const int64_t timeout = Core::SharedConstants::Instance()->GlobalEventMatchmakerPollingTimeout();
  // Tested only when an answer arrives, so a check can outlast the limit by a wait and a slow
  // request. Started at 50.0 with a limit of 10, it gives up at the first answer after 60.0 that
  // still finds no placement.
  if (_checkingMatchmakingStartTime + static_cast<double>(timeout) < Time::Real()) {
    _spinner.Hide();
    _checkingMatchmaking = false;
    _openingDialog = false;
    const auto manager = LimitedTimeEventManagerLocator::GetManager();
    manager->AddConnectionDialogForEvent(manager->ActiveEventUserIsEligibleForForFilter(this));
    return;
  }
  // The handle is kept so that Dispose() can stop the wait.
  _poll = Core::CoroutineHelper::StartCoroutine(RepeatCheckMatchmaking(this));
}

Routine GlobalEventManager::RepeatCheckMatchmaking(Ref<GlobalEventManager> self) {
  co_await WaitSeconds(_checkMatchmakingDelay);
  // Cleared before the request goes out: handling its answer may store the next poll here, and
  // clearing afterwards would lose that handle.
  self->_poll = nullptr;
  self->GetLeaderboardRequest();
}

void GlobalEventManager::OnAPIRequestSuccess(const Ref<IAPIRequest>& request,
                                             const Ref<ResponseMessage>&) {
  HandleLeaderboardAnswered(request);
}

// A failed request counts as an answer too, so the loop goes on to its next poll or its time-out
// instead of stalling with the spinner up.
void GlobalEventManager::OnAPIRequestError(const Ref<IAPIRequest>& request,
                                           const Ref<ResponseMessage>&) {
  HandleLeaderboardAnswered(request);
}

void GlobalEventManager::HandleLeaderboardAnswered(const Ref<IAPIRequest>& request) {
  if (!_checkingMatchmaking || request != _matchmakingRequest) return;
  // Forgotten before the answer is handled, so the same request can't drive the loop twice.
  _matchmakingRequest = nullptr;
  CheckMatchmakingResponse();
}

// The calls from here on pass through to the delegate; where they test for one, its absence gives
// 0, false, an empty list or no action.
int GlobalEventManager::GlobalEventPointsEarnedInGame() const {
  return _delegate ? _delegate->GlobalEventPointsEarnedInGame() : 0;
}
int GlobalEventManager::GlobalEventPointsEarnedInMatch() const {
  return _delegate ? _delegate->GlobalEventPointsEarnedInMatch() : 0;
}
int GlobalEventManager::GlobalEventPointsMultiplier() const {
  return _delegate ? _delegate->GlobalEventPointsMultiplier() : 0;
}
void GlobalEventManager::GainGlobalEventPoints() {
  if (_delegate) _delegate->GainGlobalEventPoints();
}
bool GlobalEventManager::TryUpdatePointsMultiplier(int newMultiplier) {
  return _delegate && _delegate->TryUpdatePointsMultiplier(newMultiplier);
}
std::optional<Rewards::RewardList> GlobalEventManager::CreateItemRewardList(
    const Ref<ItemQuantityListMessage>& rewardMessage, bool applyItemRewards,
    const std::vector<int>& multipliers) {
  // An empty list rather than an absent one, which is how a delegate says that it makes none.
  if (!_delegate) return Rewards::RewardList{};
  return _delegate->CreateItemRewardList(rewardMessage, applyItemRewards, multipliers);
}
void GlobalEventManager::ShowThresholdRewardsDialog(const Rewards::RewardList& rewards,
                                                    int prizeNumber, GlobalEventType eventType) {
  if (_delegate) _delegate->ShowThresholdRewardsDialog(rewards, prizeNumber, eventType);
}
void GlobalEventManager::IncrementGlobalEventPointsEarnedInMatch(bool isNormalMatchedWithSpecial) {
  if (_delegate) _delegate->IncrementGlobalEventPointsEarnedInMatch(isNormalMatchedWithSpecial);
}
int GlobalEventManager::GetGlobalEventMultiplierForTier(int tier) {
  return _delegate->GetGlobalEventMultiplierForTier(tier);
}

// The current event's type picks the points that count: the community's total or the player's own.
// With tiers 100, 200 and 300, 250 points and nothing rewarded yet, it pays 100 as prize 1 and 200
// as prize 2, and returns 200; a second call pays nothing and returns 0.
int64_t GlobalEventManager::GrantThresholdRewards(GlobalEventProgress& progress) {
  const auto type = GetGlobalEventEventTypeByEventId(GetCurrentGlobalEventId());
  int64_t points = 0;
  if (type == GlobalEventType::EventTypeCommunity) {
    points = progress.CommunityPoints();
  } else if (type == GlobalEventType::EventTypePersonal) {
    points = progress.Points();
  } else {
    return 0;
  }

  const auto rewards = GlobalEventRewardsLocator::GetGlobalEventRewards();
  int prizeNumber = 1;
  bool granted = false;
  for (const int threshold : rewards->ThresholdTiers().value_or(std::vector<int>{})) {
    // Relies on the tiers coming in ascending order: paying one raises the rewarded points, so a
    // lower tier listed after it would be passed over.
    if (points >= threshold && progress.RewardedPoints() < threshold) {
      // Recorded before the rewards are applied and shown, so a call that comes back here from
      // either finds this tier already paid.
      progress.SetRewardedPoints(threshold);
      const auto tierRewards =
          rewards->ThresholdRewardsForTier(threshold).value_or(Rewards::RewardList{});
      Rewards::Apply(tierRewards);
      ShowThresholdRewardsDialog(tierRewards, prizeNumber, type);
      granted = true;
    }
    // Counts skipped tiers as well, so a prize keeps its number: with 100 already paid, 200 is
    // still prize 2.
    ++prizeNumber;
  }
  return granted ? progress.RewardedPoints() : 0;
}

}  // namespace Tarnix::LimitedTimeEvents::GlobalEvents
