/*
 * Keeps the player's state in a King of the Hill event and drives its requests: matching to a
 * bracket, taking the throne, polling for its loss and loading the leaderboard. The bracket and
 * progress classes wrap server messages, and their setters write into those messages; the two
 * dictionaries rebuild the wrappers whenever new data arrives. The manager finds the current event
 * first, then its progress, then the bracket that the progress names. It observes its own
 * requests, and their answers meet in HandleRequestAnswered, which tells them apart by request
 * object first and by method name second. Work that belongs to the host game goes to the delegate
 * given to Configure, without which no event is recognised.
 */
#include "dormant/puzzle/events/king_of_the_hill/king_of_the_hill.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "base/log.h"
#include "base/numbers.h"
#include "client/api/request_builder.h"
#include "client/change_events/change_event_controller.h"
#include "client/context/game_context_controller.h"
#include "client/context/shared_constants.h"
#include "client/context/user_info.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "core/time/time_utils.h"
#include "dormant/puzzle/events/king_of_the_hill/king_of_the_hill_leaderboard.h"
#include "engine/runtime/time.h"
#include "game_data/limited_time_events/limited_time_event_manager.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "ui/dialogs/processing_dialog.h"

namespace Tarnix::LimitedTimeEvents::KingOfTheHill {
namespace {

// The delay between a successful matching answer and the look at the progress. It also paces the
// repeated bracket requests, since each of their answers passes through the same wait.
constexpr float kEnterWorldDelay = 1.0f;

// A null user becomes a new, empty message, so clearing a king or a dethroner stores an empty
// message instead of null.
Ref<ForeignUserInfoMessage> MessageOf(const Ref<Social::ForeignUserInfo>& user) {
  return user ? user->Message() : New<ForeignUserInfoMessage>();
}

/// The local player as the other players see them.
Ref<Social::ForeignUserInfo> Self() {
  return New<Social::ForeignUserInfo>(Core::UserInfo::Instance());
}

}  // namespace

// The ids are read through the member because the parameter has been moved from by then. The
// message must not be null.
KingOfTheHillBracket::KingOfTheHillBracket(Ref<KingOfTheHillBracketMessage> message)
    : _message(std::move(message)),
      _id(_message->id),
      _promotionEventId(_message->promotionEventId) {
  if (_message->leaderboardRewards) {
    for (const auto& [rank, rewards] : _message->leaderboardRewards->data) {
      // The map and the list of ranks are filled together, so a rank found in the list has an
      // entry in the map.
      _leaderboardRewards[rank] = rewards;
      _leaderboardRanks.push_back(rank);
    }
  }
  // LeaderboardRewardsForRank does a binary search on this list, which needs ascending order.
  std::ranges::sort(_leaderboardRanks);
}

Ref<Social::ForeignUserInfo> KingOfTheHillBracket::CurrentKingUserInfo() const {
  return New<Social::ForeignUserInfo>(_message->currentKingUserInfo);
}

// Writes into the wrapped message, so other holders of that message see the new king too.
void KingOfTheHillBracket::SetCurrentKingUserInfo(const Ref<Social::ForeignUserInfo>& user) {
  _message->currentKingUserInfo = MessageOf(user);
}

std::vector<Ref<Social::ForeignUserInfo>> KingOfTheHillBracket::RecentKingUserInfos() const {
  std::vector<Ref<Social::ForeignUserInfo>> kings;
  for (const auto& king : _message->recentKingUserInfos)
    kings.push_back(New<Social::ForeignUserInfo>(king));
  return kings;
}

void KingOfTheHillBracket::InsertRecentKingUserInfo(const Ref<Social::ForeignUserInfo>& user) {
  auto& kings = _message->recentKingUserInfos;
  // Newest first; the list is not shortened here.
  kings.insert(kings.begin(), MessageOf(user));
}

// Without a delegate the manager gives no list, which becomes an empty one here, so applying the
// result grants nothing.
Rewards::RewardList KingOfTheHillBracket::EnthronementRewards() const {
  return KingOfTheHillEventManager::Instance()
      ->CreateItemRewardList(_message->enthronementRewards, true, {})
      .value_or(Rewards::RewardList{});
}

// Unlike the enthronement rewards, these are scaled by the length of the reign, one quantity for
// each interval of the bracket.
Rewards::RewardList KingOfTheHillBracket::DethronementRewards() const {
  const auto manager = KingOfTheHillEventManager::Instance();
  return manager
      ->CreateItemRewardList(_message->dethronementRewards, true, manager->DethronementQuantities())
      .value_or(Rewards::RewardList{});
}

std::optional<Rewards::RewardList> KingOfTheHillBracket::LeaderboardRewardsForRank(int rank) const {
  // Each listed rank is the last one its tier covers. With tiers 1, 5 and 10, rank 1 gets tier 1,
  // rank 3 gets tier 5, rank 10 gets tier 10, and rank 11 gets none.
  const auto tier = std::ranges::lower_bound(_leaderboardRanks, rank);
  if (tier == _leaderboardRanks.end()) return std::nullopt;
  return KingOfTheHillEventManager::Instance()->CreateItemRewardList(
      *_leaderboardRewards.Find(*tier), false, {});
}

Ref<Social::ForeignUserInfo> KingOfTheHillEventProgress::DethronedByUserInfo() const {
  return New<Social::ForeignUserInfo>(_message->dethronedByUserInfo);
}

void KingOfTheHillEventProgress::SetDethronedByUserInfo(const Ref<Social::ForeignUserInfo>& user) {
  _message->dethronedByUserInfo = MessageOf(user);
}

// Measured from the enthronement to now, without regard to a dethronement time. The subtraction
// saturates, so extreme server times cannot overflow, and an enthronement time ahead of the clock
// gives a negative result.
int64_t KingOfTheHillEventProgress::GetEnthronementDuration() const {
  if (EnthronementTime() <= 0) return 0;
  return SaturatingSubtract(Core::TimeUtils::Now(), EnthronementTime());
}

Ref<KingOfTheHillBracket> KingOfTheHillBracketDictionary::GetBracketByBracketId(
    int64_t bracketId) const {
  const auto* found = _brackets.Find(bracketId);
  return found ? *found : nullptr;
}

void KingOfTheHillBracketDictionary::HandleDataUpdated(
    const Ref<KingOfTheHillBracketListMessage>& data) {
  // Cleared before the null check, so an update without data leaves the dictionary empty. Wrappers
  // handed out earlier are no longer the ones that lookups return, so look a bracket up again
  // instead of keeping it across updates.
  _brackets.Clear();
  if (!data) return;
  for (const auto& bracket : data->values) {
    if (bracket) _brackets[bracket->id] = New<KingOfTheHillBracket>(bracket);
  }
}

Ref<KingOfTheHillEventProgress> KingOfTheHillEventProgressDictionary::GetProgressByEventId(
    int eventId) const {
  const auto* found = _progress.Find(eventId);
  return found ? *found : nullptr;
}

void KingOfTheHillEventProgressDictionary::HandleDataUpdated(
    const Ref<KingOfTheHillEventProgressListMessage>& data) {
  _progress.Clear();
  if (!data) return;
  for (const auto& progress : data->values) {
    // Keyed by event, not by bracket; if an event is listed twice, the later entry wins.
    if (progress) _progress[progress->promotionEventId] = New<KingOfTheHillEventProgress>(progress);
  }
}

Core::QzEvent<const Ref<KingOfTheHillBracket>&>& KingOfTheHillEventManager::OnCurrentKingChanged() {
  return *_onCurrentKingChanged;
}

Core::QzEvent<const Ref<KingOfTheHillBracket>&>&
KingOfTheHillEventManager::OnKingOfTheHillHUDTimerUpdate() {
  return *_onKingOfTheHillHUDTimerUpdate;
}

// The game context and the pause are heard weakly, as long-lived notices: a manager let go without
// its disposal still goes.
KingOfTheHillEventManager::KingOfTheHillEventManager() {
  Core::GameContextController::OnGameContextUpdated() +=
      BindWeak(this, &KingOfTheHillEventManager::HandleGameContextUpdated);
}

// May be called again to change the delegate. The same delegate passed twice is not disposed, and
// the pause handler is registered only once until Dispose.
void KingOfTheHillEventManager::Configure(Ref<IKingOfTheHillEventDelegate> eventDelegate) {
  // The old delegate's teardown is the host's: if it throws, the new one is installed all the same.
  if (_delegate && _delegate != eventDelegate)
    Log::Guard("disposing the King of the Hill delegate", [&] { _delegate->Dispose(); });
  _delegate = std::move(eventDelegate);
  if (!_pauseRegistered) {
    Core::ApplicationLifecycleUtils::RegisterForApplicationPause(
        BindWeak(this, &KingOfTheHillEventManager::TrackApplicationPause));
    _pauseRegistered = true;
  }
  // Runs on each call with a delegate, after the pause registration, so the check always meets the
  // newly installed delegate.
  if (_delegate) _delegate->CheckUserMultitaskQuitDuringPlay();
}

// The delegate is taken out of the field first, so anything that reaches the manager during the
// teardown finds none.
void KingOfTheHillEventManager::Dispose() {
  // The host's delegate goes last: its teardown may throw, and the manager's own must still run.
  const Ref<IKingOfTheHillEventDelegate> eventDelegate = std::exchange(_delegate, nullptr);
  if (std::exchange(_pauseRegistered, false)) {
    Core::ApplicationLifecycleUtils::UnregisterForApplicationPause(
        BindWeak(this, &KingOfTheHillEventManager::TrackApplicationPause));
  }
  Core::GameContextController::OnGameContextUpdated() -=
      BindWeak(this, &KingOfTheHillEventManager::HandleGameContextUpdated);
  // Stopping the poll here also ends a wait that has not run out yet.
  if (const auto poll = std::exchange(_dethronementPoll, nullptr)) poll->Stop();
  // What was put off or sent before the end belongs to a game that is gone: neither the entry
  // into the world that a matching answer put off nor an answer still under way reaches anyone.
  _loadLeaderboardDelegate = nullptr;
  _leaderboardLoads.clear();
  _matchmakingRequest = nullptr;
  // A matching under way ends here, and its spinner with it.
  _spinner.Hide();
  // Covers what cannot be withdrawn: EnterWorldSoon's delayed call and HandleRequestAnswered both
  // check it.
  _disposed = true;
  if (eventDelegate) eventDelegate->Dispose();
}

void KingOfTheHillEventManager::HandleGameContextUpdated(const Core::GameContextData& updatedKeys) {
  // Whether the player is king is read from the progress alone, so other keys cannot call for a
  // poll. The call does nothing when a poll is already under way.
  if (updatedKeys.Contains(KingOfTheHillEventProgressDictionary::kGameContextKey))
    StartDethronementPoll();
}

// The first active event wins at once. Failing that, it is the expired one that ended last: of two
// that ended at 100 and 200, the second. Events that are neither are passed over, and 0 means
// there is none.
int KingOfTheHillEventManager::GetCurrentOrPreviousKingOfTheHillEventId() {
  Ref<ILimitedTimeEvent> previous;
  for (const auto& event : LimitedTimeEventListFactory::GetEventsList()->Events()) {
    if (!event || !_delegate || !_delegate->IsKingOfTheHillEvent(*event)) continue;
    if (event->IsActiveEvent()) return event->EventId();
    if (event->IsExpiredEvent() && (!previous || event->EndTime() > previous->EndTime()))
      previous = event;
  }
  return previous ? previous->EventId() : 0;
}

Ref<KingOfTheHillEventProgress> KingOfTheHillEventManager::GetCurrentEventProgress() {
  return KingOfTheHillEventProgressDictionary::Instance()->GetProgressByEventId(
      GetCurrentOrPreviousKingOfTheHillEventId());
}

// 0 stands both for no progress and for a player not yet matched to a bracket.
int KingOfTheHillEventManager::GetCurrentBracketId() {
  const auto progress = GetCurrentEventProgress();
  return progress ? progress->BracketId() : 0;
}

Ref<KingOfTheHillBracket> KingOfTheHillEventManager::GetCurrentBracket() {
  return KingOfTheHillBracketDictionary::Instance()->GetBracketByBracketId(
      static_cast<int64_t>(GetCurrentBracketId()));
}

Ref<Social::ForeignUserInfo> KingOfTheHillEventManager::CurrentKingUserInfo() {
  const auto bracket = GetCurrentBracket();
  return bracket ? bracket->CurrentKingUserInfo() : nullptr;
}

// No value means there is no bracket; an empty list means a bracket without former kings.
std::optional<std::vector<Ref<Social::ForeignUserInfo>>>
KingOfTheHillEventManager::RecentKingUserInfos() {
  const auto bracket = GetCurrentBracket();
  if (!bracket) return std::nullopt;
  return bracket->RecentKingUserInfos();
}

// Enthroned at 100, the player is king with a dethronement time of 0, or of 50, which belongs to
// an earlier reign, but not with 100 or 150. The seen flag ends the reign as well, whatever the
// times say.
bool KingOfTheHillEventManager::IsCurrentKing() {
  const auto progress = GetCurrentEventProgress();
  if (!progress || progress->EnthronementTime() <= 0) return false;
  if (progress->DethronementTime() != 0 &&
      progress->DethronementTime() >= progress->EnthronementTime()) {
    return false;
  }
  return !progress->IsDialogSeenFlagSet(DialogSeenFlagDethronement);
}

// Starts only for a player who has progress in the event but no bracket yet; false means that
// nothing was sent.
bool KingOfTheHillEventManager::MatchmakeUser() {
  const auto progress = GetCurrentEventProgress();
  if (!progress || progress->BracketId() != 0) return false;
  // Kept because HandleRequestAnswered knows the matching's answer by this very object.
  _matchmakingRequest = New<KingOfTheHillMatchmakeUserMessage>();
  Core::RequestBuilder(_matchmakingRequest).WithObserver(this).Perform();
  _spinner.Show();
  // A span, on the clock that only goes forward.
  _matchmakingStartTime = Time::Real();
  _isMatchmaking = true;
  return true;
}

void KingOfTheHillEventManager::EnterWorldSoon() {
  // A delayed call can't be called off, so one that comes after the end is let go here.
  Core::CoroutineHelper::DoAfterDelay(kEnterWorldDelay, Bind(this, [this](bool) {
                                        if (!_disposed) TryEnterKingOfTheHillWorld(false);
                                      }));
}

// Ends in one of three ways: a bracket has come and the player enters, there is still time and the
// bracket is asked for again, or the connection dialog is shown.
void KingOfTheHillEventManager::TryEnterKingOfTheHillWorld(bool) {
  const auto progress = GetCurrentEventProgress();
  if (progress && progress->BracketId() != 0) {
    _isMatchmaking = false;
    _spinner.Hide();
    const auto events = LimitedTimeEventManagerLocator::GetManager();
    // The manager passes itself as the filter, so IsValid picks the event.
    events->OnEventNoticeOKButtonPressed(events->ActiveEventUserIsEligibleForForFilter(this));
    if (ShouldShowKingOfTheHillSpecialWorldTutorial())
      ShowKingOfTheHillSpecialWorldTutorialIfNecessary();
    return;
  }
  const int64_t timeout =
      Core::SharedConstants::Instance()->KingOfTheHillMatchmakerPollingTimeout();
  // The start time is set once by MatchmakeUser and not renewed by the polls, so the timeout
  // bounds the whole matching. Started at 100 with a timeout of 30, it still asks at 130 and gives
  // up after that. Without progress it gives up at once.
  if (progress && Time::Real() <= _matchmakingStartTime + static_cast<double>(timeout)) {
    // Replaces the request just answered, so the next answer counts as the matching's and leads
    // back here through EnterWorldSoon.
    _matchmakingRequest = New<KingOfTheHillGetPotentialBracketMessage>();
    Core::RequestBuilder(_matchmakingRequest).WithObserver(this).Perform();
    return;
  }
  AddConnectionDialog();
}

void KingOfTheHillEventManager::AddConnectionDialog() {
  _isMatchmaking = false;
  _spinner.Hide();
  const auto events = LimitedTimeEventManagerLocator::GetManager();
  events->AddConnectionDialogForEvent(events->ActiveEventUserIsEligibleForForFilter(this));
}

// Updates the local state and applies the rewards before the server has answered; a failed answer
// goes to the delegate through HandleEnthronementError. Without both progress and bracket nothing
// is changed or sent.
void KingOfTheHillEventManager::HandleCompleteLastLevel() {
  const auto progress = GetCurrentEventProgress();
  const auto bracket = GetCurrentBracket();
  if (!progress || !bracket) return;

  progress->SetEnthronementTime(Core::TimeUtils::Now());
  // The time and the seen flag of the last loss must both be cleared, or IsCurrentKing could stay
  // false and the poll further down would not start.
  progress->SetDethronementTime(0);
  progress->SetDethronedByUserInfo(nullptr);
  // Both counts are the server's: one already at the top of the range stays there.
  progress->SetPoints(SaturateToInt(int64_t{progress->Points()} + 1));
  progress->UnsetDialogSeenFlag(DialogSeenFlagDethronement);
  // The lifetime count goes up by one too, but never ends below the event's points. With 7 points
  // now, a lifetime count of 4 becomes 7, and one of 9 becomes 10.
  SetUserLifetimePoints(
      std::max(SaturateToInt(int64_t{GetUserLifetimePoints()} + 1), progress->Points()));

  bracket->SetEnthronementTime(Core::TimeUtils::Now());
  // The old king must be moved to the recent ones before being overwritten. A user id of 0 means
  // the throne was empty, and nothing is added.
  if (const auto king = bracket->CurrentKingUserInfo(); king->UserId() != 0)
    bracket->InsertRecentKingUserInfo(king);
  bracket->SetCurrentKingUserInfo(Self());

  GrantEnthronementRewards();
  Core::RequestBuilder(New<KingOfTheHillEnthronementMessage>()).WithObserver(this).Perform();
  CurrentKingChanged();
  StartDethronementPoll();
  const auto leaderboard = KingOfTheHillLeaderboard::Instance();
  // Ranked last, so that the lists are sorted with the points raised above.
  leaderboard->RankBucketedList();
  leaderboard->RankFriendList();
  leaderboard->RankGlobalList();
}

void KingOfTheHillEventManager::OnDethronementSeen() {
  const auto progress = GetCurrentEventProgress();
  if (!progress || !GetCurrentBracket()) return;
  // The reign is paid for once: a second look at the same loss, on this device or after another
  // one's seeing came down with the progress, grants nothing more.
  if (progress->IsDialogSeenFlagSet(DialogSeenFlagDethronement)) return;
  // Set before the grant, so a call that comes back here while the rewards are applied stops at
  // the check above. The reward amounts depend on the times, not on this flag.
  progress->SetDialogSeenFlag(DialogSeenFlagDethronement);
  GrantDethronementRewards();
  Core::ChangeEventControllerLocator::Get()->AddChangeEvent(
      New<KingOfTheHillDethronementChangeEventMessage>());
}

// Asks the server on a forced load, on the first one, after a failure, or once the interval has
// passed. Last asked at 100 with an interval of 60, a call at 159 is answered at once and one at
// 160 sends a request. The delegate's second argument is true only when a request has succeeded.
void KingOfTheHillEventManager::LoadLeaderboard(
    Ref<IKingOfTheHillLoadLeaderboardDelegate> loadLeaderboardDelegate, bool forceLoad) {
  const double now = Time::Real();
  const int64_t interval =
      Core::SharedConstants::Instance()->KingOfTheHillLeaderboardMinRefreshInterval();
  if (forceLoad || !_lastLeaderboardLoadTime ||
      now >= *_lastLeaderboardLoadTime + static_cast<double>(interval)) {
    _loadLeaderboardDelegate = loadLeaderboardDelegate;
    // Stamped when asking, not when answered, so unforced calls during the load do not send more
    // requests. A failure clears it again.
    _lastLeaderboardLoadTime = now;
    const Ref<IAPIRequest> request = New<KingOfTheHillGetPotentialBracketMessage>();
    // Recorded before the request is sent, so its answer finds the asker however soon it comes.
    _leaderboardLoads.emplace_back(request, loadLeaderboardDelegate);
    Core::RequestBuilder(request).WithObserver(this).Perform();
    return;
  }
  if (loadLeaderboardDelegate) loadLeaderboardDelegate->LoadedLeaderboard(true, false);
}

// Tells the latest asker, for an answer that matches no recorded load. After a failure the time is
// cleared, so the next load need not wait for the interval.
void KingOfTheHillEventManager::LoadedLeaderboard(bool success) {
  if (!success) _lastLeaderboardLoadTime.reset();
  if (const auto loadLeaderboardDelegate = _loadLeaderboardDelegate.Lock())
    loadLeaderboardDelegate->LoadedLeaderboard(success, success);
}

void KingOfTheHillEventManager::StartDethronementPoll() {
  // The field stays set from the start of the wait until the answer, which keeps it to one poll at
  // a time.
  if (_dethronementPoll || !IsCurrentKing()) return;
  const float wait = static_cast<float>(
      std::clamp(Core::SharedConstants::Instance()->KingOfTheHillDethronementPollInterval(),
                 kShortestDethronementPollInterval, kLongestDethronementPollInterval));
  _dethronementPoll = Core::CoroutineHelper::StartCoroutine(
      DethronementPoll(Weak<KingOfTheHillEventManager>(this), wait));
}

Routine KingOfTheHillEventManager::DethronementPoll(Weak<KingOfTheHillEventManager> manager,
                                                    float wait) {
  // The wait holds the manager weakly, as a routine of its own would not: let go of, it goes at
  // once, and polls no more beside the one that follows it.
  co_await WaitSeconds(wait);
  const Ref<KingOfTheHillEventManager> self = manager.Lock();
  if (!self) co_return;
  // While the request is under way the field stays set, and HandlePollAnswered clears it. A player
  // no longer king sends nothing, so it is cleared here instead, or the next reign could not start
  // a poll.
  if (self->IsCurrentKing()) {
    Core::RequestBuilder(New<KingOfTheHillDethronementPollMessage>()).WithObserver(self).Perform();
  } else {
    self->_dethronementPoll = nullptr;
  }
}

// Called for success and failure alike, so one failed poll does not end the polling. A new wait
// starts only while the player still reigns.
void KingOfTheHillEventManager::HandlePollAnswered() {
  _dethronementPoll = nullptr;
  if (IsCurrentKing()) StartDethronementPoll();
}

// Listeners are handed the bracket itself, so without one the event is not raised.
void KingOfTheHillEventManager::CurrentKingChanged() {
  if (const auto bracket = GetCurrentBracket()) OnCurrentKingChanged().Invoke(bracket);
}

void KingOfTheHillEventManager::UpdateKingOfTheHillHUDTimer() {
  if (const auto bracket = GetCurrentBracket()) OnKingOfTheHillHUDTimerUpdate().Invoke(bracket);
}

// One quantity for each interval, in the bracket's order: the whole intervals the reign lasted,
// and at least 1. A reign of 250 with intervals 100, 60, 300 and 0 gives 2, 4, 1 and 1. The list
// stays empty unless both times are set and in order.
std::vector<int> KingOfTheHillEventManager::DethronementQuantities() {
  std::vector<int> quantities;
  const auto bracket = GetCurrentBracket();
  const auto progress = GetCurrentEventProgress();
  if (!bracket || !progress || progress->EnthronementTime() <= 0 ||
      progress->DethronementTime() <= 0 ||
      progress->DethronementTime() - progress->EnthronementTime() < 0) {
    return quantities;
  }
  const auto reign =
      static_cast<float>(progress->DethronementTime() - progress->EnthronementTime());
  for (const int interval : bracket->DethronementIntervals()) {
    // An interval that is not positive counts the reign as one interval.
    const float whole = interval > 0 ? std::floor(reign / static_cast<float>(interval)) : 1;
    // Compared as a float before the cast, because converting a float beyond the range of int is
    // undefined.
    quantities.push_back(
        whole >= static_cast<float>(INT_MAX) ? INT_MAX : std::max(1, static_cast<int>(whole)));
  }
  return quantities;
}

// No value means there is no delegate to build the list, which the leaderboard passes on to its
// caller.
std::optional<Rewards::RewardList> KingOfTheHillEventManager::CreateItemRewardList(
    const Ref<PuzzleItemRewardListMessage>& rewards, bool applyItemRewards,
    const std::vector<int>& multipliers) {
  if (!_delegate) return std::nullopt;
  return _delegate->CreateItemRewardList(rewards, applyItemRewards, multipliers);
}

void KingOfTheHillEventManager::GrantEnthronementRewards() {
  if (const auto bracket = GetCurrentBracket()) Rewards::Apply(bracket->EnthronementRewards());
}

void KingOfTheHillEventManager::GrantDethronementRewards() {
  if (const auto bracket = GetCurrentBracket()) Rewards::Apply(bracket->DethronementRewards());
}

// Without a delegate the count reads as 0 and a write is dropped, so the lifetime points live with
// the host and not here.
int KingOfTheHillEventManager::GetUserLifetimePoints() {
  return _delegate ? _delegate->GetUserLifetimePoints() : 0;
}

void KingOfTheHillEventManager::SetUserLifetimePoints(int lifetimePoints) {
  if (_delegate) _delegate->SetUserLifetimePoints(lifetimePoints);
}

bool KingOfTheHillEventManager::ShouldShowKingOfTheHillWorldMapTutorial() {
  return _delegate && _delegate->ShouldShowKingOfTheHillWorldMapTutorial();
}

bool KingOfTheHillEventManager::ShouldShowKingOfTheHillSpecialWorldTutorial() {
  return _delegate && _delegate->ShouldShowKingOfTheHillSpecialWorldTutorial();
}

void KingOfTheHillEventManager::ShowKingOfTheHillWorldMapTutorialIfNecessary() {
  if (_delegate) _delegate->ShowKingOfTheHillWorldMapTutorialIfNecessary();
}

void KingOfTheHillEventManager::ShowKingOfTheHillSpecialWorldTutorialIfNecessary() {
  if (_delegate) _delegate->ShowKingOfTheHillSpecialWorldTutorialIfNecessary();
}

void KingOfTheHillEventManager::HandleEnthronementError() {
  if (_delegate) _delegate->HandleEnthronementError();
}

void KingOfTheHillEventManager::TrackApplicationPause(bool pause) {
  if (_delegate) _delegate->TrackApplicationPause(pause);
}

// The test behind the event filter: other managers' events are refused, and so is every event
// while there is no delegate.
bool KingOfTheHillEventManager::IsValid(const ILimitedTimeEvent& limitedTimeEvent) const {
  return _delegate && _delegate->IsKingOfTheHillEvent(limitedTimeEvent);
}

void KingOfTheHillEventManager::OnAPIRequestSuccess(const Ref<IAPIRequest>& request,
                                                    const Ref<ResponseMessage>&) {
  HandleRequestAnswered(request, true);
}

void KingOfTheHillEventManager::OnAPIRequestError(const Ref<IAPIRequest>& request,
                                                  const Ref<ResponseMessage>&) {
  HandleRequestAnswered(request, false);
}

void KingOfTheHillEventManager::HandleRequestAnswered(const Ref<IAPIRequest>& request,
                                                      bool success) {
  // An answer that arrives after Dispose is dropped before it can touch the delegate or start a
  // new request.
  if (_disposed) return;
  const auto envelope = request ? request->GetRequestMessage() : nullptr;
  if (!envelope || envelope->method.empty()) return;
  const std::string& method = envelope->method;
  // Matching and the leaderboard ask with the same request: only the matching's own answers it.
  // Any other, a leaderboard load under way when the matching began or an older one, is the
  // leaderboard's: its screen would wait for good, and the matching would enter the world twice.
  if (request == _matchmakingRequest) {
    // Cleared before acting, so the same answer heard again would not count as the matching's.
    // TryEnterKingOfTheHillWorld sets a new one if it has to go on asking.
    _matchmakingRequest = nullptr;
    if (success) {
      EnterWorldSoon();
    } else {
      AddConnectionDialog();
    }
  } else if (method == KingOfTheHillDethronementPollMessage::kMethod) {
    HandlePollAnswered();
  } else if (method == KingOfTheHillEnthronementMessage::kMethod) {
    // Success needs nothing more, as HandleCompleteLastLevel has already applied the change.
    if (!success) HandleEnthronementError();
  } else if (method == KingOfTheHillGetPotentialBracketMessage::kMethod) {
    // A load's answer goes to the screen that asked for it, once: with only the latest asker kept,
    // a screen that asked while another's load was under way waited for good, and the other heard
    // twice.
    const auto load = std::ranges::find(_leaderboardLoads, request,
                                        &decltype(_leaderboardLoads)::value_type::first);
    if (load == _leaderboardLoads.end()) {
      LoadedLeaderboard(success);
      return;
    }
    // The asker is taken and the entry erased before the call, because a screen that loads again
    // from its callback adds to this list. A screen that has gone meanwhile is skipped.
    const auto asker = load->second.Lock();
    _leaderboardLoads.erase(load);
    if (!success) _lastLeaderboardLoadTime.reset();
    if (asker) asker->LoadedLeaderboard(success, success);
  }
}

}  // namespace Tarnix::LimitedTimeEvents::KingOfTheHill
