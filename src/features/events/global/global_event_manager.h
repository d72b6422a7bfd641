#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/static.h"
#include "client/api/request_observer.h"
#include "core/lifecycle/managed_singleton.h"
#include "core/routines/coroutine_helper.h"
#include "engine/scene/routine.h"
#include "features/events/global/global_event_progress.h"
#include "game_data/currency/reward.h"
#include "game_data/limited_time_events/global_event.h"
#include "game_data/limited_time_events/limited_time_event.h"
#include "ui/dialogs/processing_dialog.h"

namespace Tarnix {
class ItemQuantityListMessage;
}  // namespace Tarnix

namespace Tarnix::LimitedTimeEvents::GlobalEvents {

/// What the game supplies to global events: the points of a round and their multiplier, and the
/// dialogs.
class IGlobalEventDelegate : public virtual Core::IDisposable {
 public:
  /// The multiplied points of the current round.
  virtual int GlobalEventPointsEarnedInGame() const = 0;
  /// The round's score, waiting to be multiplied.
  virtual int GlobalEventPointsEarnedInMatch() const = 0;
  virtual int GlobalEventPointsMultiplier() const = 0;
  virtual void GainGlobalEventPoints() = 0;
  /// Raises the multiplier only.
  virtual bool TryUpdatePointsMultiplier(int newMultiplier) = 0;
  /// Absent when the delegate makes none.
  virtual std::optional<Rewards::RewardList> CreateItemRewardList(
      const Ref<ItemQuantityListMessage>& rewardMessage, bool applyItemRewards,
      const std::vector<int>& multipliers) = 0;
  virtual void ShowGlobalEventDialog(int eventId) = 0;
  virtual void ShowThresholdRewardsDialog(const Rewards::RewardList& rewards, int prizeNumber,
                                          GlobalEventType eventType) = 0;
  virtual void IncrementGlobalEventPointsEarnedInMatch(bool isNormalMatchedWithSpecial) = 0;
  /// Tiers count from 0; beyond the list the last one holds.
  virtual int GetGlobalEventMultiplierForTier(int tier) = 0;
};

/// The global event that the player can take part in, the player's progress in it, the placement
/// check (matchmaking) that polls the server once a second until the player has a bracket, and the
/// throttled leaderboard refresh. It is the filter of its own queries.
class GlobalEventManager final : public Core::ManagedSingleton<GlobalEventManager>,
                                 public Core::IAPIRequestObserver,
                                 public ILimitedTimeEventFilter {
 public:
  /// A different delegate than the installed one disposes of that one first.
  void Configure(Ref<IGlobalEventDelegate> globalEventDelegate);
  void Dispose() override;

  /// 0 when there is none.
  int GetCurrentGlobalEventId();
  GlobalEventType GetGlobalEventEventTypeByEventId(int eventId);
  /// False only when the current global event has expired: with none, it is true.
  bool IsGlobalEventActive();
  /// A shared record of zeros when the player has none; never empty.
  Ref<GlobalEventProgress> GetCurrentGlobalEventProgress();
  int GetCurrentGlobalEventBracketId();
  int GetTeamIdForCurrentUser();
  /// The player has a record for the event, and a bracket unless the event is personal.
  bool IsValidUserProgress();

  /// Opens the event once the player is placed, checking the placement first if need be.
  void ShowGlobalEventDialog();
  /// At most once per the server's interval, and never during a placement check.
  void RefreshLeaderboard();
  void CheckMatchmaking();
  void GetLeaderboardRequest();
  void CheckMatchmakingResponse();
  bool IsCheckingMatchmaking() const { return _checkingMatchmaking; }

  void OnAPIRequestSuccess(const Ref<IAPIRequest>& request,
                           const Ref<ResponseMessage>& response) override;
  void OnAPIRequestError(const Ref<IAPIRequest>& request,
                         const Ref<ResponseMessage>& response) override;
  bool IsValid(const ILimitedTimeEvent& limitedTimeEvent) const override;

  int GlobalEventPointsEarnedInGame() const;
  int GlobalEventPointsEarnedInMatch() const;
  int GlobalEventPointsMultiplier() const;
  void GainGlobalEventPoints();
  bool TryUpdatePointsMultiplier(int newMultiplier);
  std::optional<Rewards::RewardList> CreateItemRewardList(
      const Ref<ItemQuantityListMessage>& rewardMessage, bool applyItemRewards,
      const std::vector<int>& multipliers);
  void ShowThresholdRewardsDialog(const Rewards::RewardList& rewards, int prizeNumber,
                                  GlobalEventType eventType);
  void IncrementGlobalEventPointsEarnedInMatch(bool isNormalMatchedWithSpecial);
  /// Needs a delegate.
  int GetGlobalEventMultiplierForTier(int tier);

  /// Pays every threshold that the points have newly reached, lowest first. The new rewarded
  /// points when one was paid, else 0.
  int64_t GrantThresholdRewards(GlobalEventProgress& progress);

 private:
  Ref<ILimitedTimeEvent> CurrentEvent();
  static Routine RepeatCheckMatchmaking(Ref<GlobalEventManager> self);
  void HandleLeaderboardAnswered(const Ref<IAPIRequest>& request);

  /// Made on first use and shared: the progress of an event that has no record of its own.
  static Ref<GlobalEventProgress> EmptyProgress();
  /// The clock that only goes forward, in whole seconds.
  static int64_t WholeSeconds();

  /// Points of a round of an event without a record stay on it for the rest of the run.
  static inline Static<Ref<GlobalEventProgress>> _emptyProgress;
  Ref<IGlobalEventDelegate> _delegate;
  bool _checkingMatchmaking = false;
  /// Up while the matching is checked.
  UI::ProcessingSpinner _spinner;
  bool _openingDialog = false;
  /// On the engine's clock that only goes forward, not the device's, which the player may set
  /// back or on: the check's time-out and the refresh's interval are spans, not moments.
  double _checkingMatchmakingStartTime = 0;
  /// Whole seconds of that clock, none before the first request: that clock begins near 0 when
  /// the game starts, so a 0 there would hold back the first refresh for a whole interval.
  std::optional<int64_t> _lastRefreshLeaderboardTime;
  /// The matching's request under way; the answers to any other leave the matching be.
  Ref<IAPIRequest> _matchmakingRequest;
  /// The matching's wait to ask again.
  Ref<Core::CoroutineHelper> _poll;
  /// Seconds between two looks at the matching. A routine's wait is spent by the routine that
  /// awaits it, so each poll makes its own from this length rather than reusing one.
  static constexpr double _checkMatchmakingDelay = 1;
};

}  // namespace Tarnix::LimitedTimeEvents::GlobalEvents
