#pragma once

#include <optional>
#include <vector>

#include "base/ordered_map.h"
#include "base/static.h"
#include "client/api/request_observer.h"
#include "client/context/game_context_model.h"
#include "core/events/qz_event.h"
#include "core/lifecycle/managed_singleton.h"
#include "core/routines/coroutine_helper.h"
#include "features/social/foreign_user_info.h"
#include "game_data/currency/reward.h"
#include "game_data/limited_time_events/limited_time_event.h"
#include "protocol/messages/dormant/puzzle/events/king_of_the_hill.gen.h"
#include "ui/dialogs/processing_dialog.h"

// King of the Hill, a limited-time event of the puzzle game: the player is matched into a bracket,
// is its king from finishing the event's last level until another player is, earns a point for
// each enthronement, and is paid for the reign once they have seen that they lost it. The game
// that hosts the event gives its rules through `IKingOfTheHillEventDelegate`; without one no event
// is recognised, and nothing happens. No screen of this game hosts it: the King of the Hill hall
// does, a scene of its own after a login (dormant/puzzle/scene/king_of_the_hill_hall.h), and the
// tests, with a host of their own, on the brackets and progress that the local server deals and
// answers (content/puzzle/server/king_of_the_hill*).
namespace Tarnix::LimitedTimeEvents::KingOfTheHill {

class KingOfTheHillBracket;

/// What the host game supplies.
class IKingOfTheHillEventDelegate : public virtual Core::IDisposable {
 public:
  /// Builds rewards without granting them; `multipliers` holds a quantity per dethronement
  /// interval, or nothing.
  virtual Rewards::RewardList CreateItemRewardList(const Ref<PuzzleItemRewardListMessage>& rewards,
                                                   bool applyItemRewards,
                                                   const std::vector<int>& multipliers) = 0;
  virtual void HandleEnthronementError() = 0;
  virtual bool ShouldShowKingOfTheHillWorldMapTutorial() = 0;
  virtual bool ShouldShowKingOfTheHillSpecialWorldTutorial() = 0;
  virtual void ShowKingOfTheHillWorldMapTutorialIfNecessary() = 0;
  virtual void ShowKingOfTheHillSpecialWorldTutorialIfNecessary() = 0;
  /// The player's points over every event.
  virtual int GetUserLifetimePoints() = 0;
  virtual void SetUserLifetimePoints(int lifetimePoints) = 0;
  virtual bool IsKingOfTheHillEvent(const ILimitedTimeEvent& myEvent) = 0;
  /// Once, when the delegate is installed.
  virtual void CheckUserMultitaskQuitDuringPlay() = 0;
  virtual void TrackApplicationPause(bool pause) = 0;
};

class IKingOfTheHillLoadLeaderboardDelegate : public virtual Object {
 public:
  virtual void LoadedLeaderboard(bool success, bool newLeaderboardAvailable) = 0;
};

/// One bracket, over the game context's record, which it edits in place.
class KingOfTheHillBracket final : public Object {
 public:
  explicit KingOfTheHillBracket(Ref<KingOfTheHillBracketMessage> message);

  int64_t Id() const { return _id; }
  int PromotionEventId() const { return _promotionEventId; }
  /// Seconds of reign, the record's own list.
  std::vector<int32_t>& DethronementIntervals() { return _message->dethronementIntervals; }
  const OrderedMap<int, Ref<PuzzleItemRewardListMessage>>& LeaderboardRewards() const {
    return _leaderboardRewards;
  }
  /// The ranks that end the reward tiers, ascending.
  const std::vector<int>& LeaderboardRanks() const { return _leaderboardRanks; }

  /// A player of id 0 while the record names none.
  Ref<Social::ForeignUserInfo> CurrentKingUserInfo() const;
  /// None stores an empty record.
  void SetCurrentKingUserInfo(const Ref<Social::ForeignUserInfo>& user);
  /// Most recent first.
  std::vector<Ref<Social::ForeignUserInfo>> RecentKingUserInfos() const;
  void InsertRecentKingUserInfo(const Ref<Social::ForeignUserInfo>& user);
  int64_t EnthronementTime() const { return _message->enthronementTime; }
  void SetEnthronementTime(int64_t time) { _message->enthronementTime = time; }

  /// Granted as they are.
  Rewards::RewardList EnthronementRewards() const;
  /// Multiplied by the reign's length.
  Rewards::RewardList DethronementRewards() const;
  /// The rewards of the rank's tier, not applied on building; none beyond the last tier.
  std::optional<Rewards::RewardList> LeaderboardRewardsForRank(int rank) const;

  const Ref<KingOfTheHillBracketMessage>& Message() const { return _message; }

 private:
  Ref<KingOfTheHillBracketMessage> _message;
  int64_t _id;
  int _promotionEventId;
  OrderedMap<int, Ref<PuzzleItemRewardListMessage>> _leaderboardRewards;
  std::vector<int> _leaderboardRanks;
};

enum DialogSeenFlag : int32_t { DialogSeenFlagNone = 0, DialogSeenFlagDethronement = 1 };

/// The player's state in one event, over the game context's record, which it edits in place.
class KingOfTheHillEventProgress final : public Object {
 public:
  explicit KingOfTheHillEventProgress(Ref<KingOfTheHillEventProgressMessage> message)
      : _message(std::move(message)) {}

  int PromotionEventId() const { return _message->promotionEventId; }
  /// 0 while not matched.
  int BracketId() const { return _message->bracketId; }
  void SetDialogSeenFlag(DialogSeenFlag flag) { _message->dialogSeenFlag |= flag; }
  void UnsetDialogSeenFlag(DialogSeenFlag flag) { _message->dialogSeenFlag &= ~flag; }
  bool IsDialogSeenFlagSet(DialogSeenFlag flag) const {
    return (_message->dialogSeenFlag & flag) != 0;
  }
  /// 0 for never.
  int64_t EnthronementTime() const { return _message->enthronementTime; }
  void SetEnthronementTime(int64_t time) { _message->enthronementTime = time; }
  int64_t DethronementTime() const { return _message->dethronementTime; }
  void SetDethronementTime(int64_t time) { _message->dethronementTime = time; }
  Ref<Social::ForeignUserInfo> DethronedByUserInfo() const;
  /// None stores an empty record.
  void SetDethronedByUserInfo(const Ref<Social::ForeignUserInfo>& user);
  int LastBeatenLevel() const { return _message->lastBeatenLevel; }
  void SetLastBeatenLevel(int level) { _message->lastBeatenLevel = level; }
  /// Enthronements in this event.
  int Points() const { return _message->points; }
  void SetPoints(int points) { _message->points = points; }
  int WorldId() const { return _message->worldId; }
  /// Seconds since the enthronement; 0 for never.
  int64_t GetEnthronementDuration() const;

  const Ref<KingOfTheHillEventProgressMessage>& Message() const { return _message; }

 private:
  Ref<KingOfTheHillEventProgressMessage> _message;
};

/// The brackets by id, rebuilt on every update.
class KingOfTheHillBracketDictionary final
    : public Core::SharedModel<KingOfTheHillBracketListMessage, KingOfTheHillBracketDictionary> {
 public:
  Ref<KingOfTheHillBracket> GetBracketByBracketId(int64_t bracketId) const;
  /// Rebuilds the lookup, in the list's order.
  void HandleDataUpdated(const Ref<KingOfTheHillBracketListMessage>& data) override;

 private:
  OrderedMap<int64_t, Ref<KingOfTheHillBracket>> _brackets;
};

/// The player's progress by event id, rebuilt on every update.
class KingOfTheHillEventProgressDictionary final
    : public Core::SharedModel<KingOfTheHillEventProgressListMessage,
                               KingOfTheHillEventProgressDictionary> {
 public:
  static constexpr char kGameContextKey[] = "KingOfTheHillEventProgress";

  Ref<KingOfTheHillEventProgress> GetProgressByEventId(int eventId) const;
  /// Rebuilds the lookup, in the list's order.
  void HandleDataUpdated(const Ref<KingOfTheHillEventProgressListMessage>& data) override;

 private:
  OrderedMap<int, Ref<KingOfTheHillEventProgress>> _progress;
};

class KingOfTheHillEventManager final : public Core::ManagedSingleton<KingOfTheHillEventManager>,
                                        public Core::IAPIRequestObserver,
                                        public ILimitedTimeEventFilter {
 public:
  /// Raised with the current bracket.
  static Core::QzEvent<const Ref<KingOfTheHillBracket>&>& OnCurrentKingChanged();
  static Core::QzEvent<const Ref<KingOfTheHillBracket>&>& OnKingOfTheHillHUDTimerUpdate();

  /// The longest wait between two polls of whether the king still holds the crown, in seconds: a
  /// poll waits out the whole interval that it began with, and no other starts meanwhile, so a
  /// served interval of years must not leave the crown unpolled for good.
  static constexpr int kLongestDethronementPollInterval = 3600;
  /// The shortest, in seconds: a server that sends no interval gives 0, and a poll at every answer
  /// would keep a blocking request under way for as long as the reign lasts.
  static constexpr int kShortestDethronementPollInterval = 1;

  KingOfTheHillEventManager();

  /// Disposes a different delegate it had, and has the new one check for a game left mid-level.
  void Configure(Ref<IKingOfTheHillEventDelegate> eventDelegate);
  void Dispose() override;

  /// The active event of the host's kind, else the one that ended last; 0 without either.
  int GetCurrentOrPreviousKingOfTheHillEventId();
  Ref<KingOfTheHillEventProgress> GetCurrentEventProgress();
  int GetCurrentBracketId();
  Ref<KingOfTheHillBracket> GetCurrentBracket();
  /// None without a current bracket.
  Ref<Social::ForeignUserInfo> CurrentKingUserInfo();
  std::optional<std::vector<Ref<Social::ForeignUserInfo>>> RecentKingUserInfos();
  bool IsCurrentKing();

  /// Asks for a bracket behind the processing dialog; false without progress or once matched.
  bool MatchmakeUser();
  void TryEnterKingOfTheHillWorld(bool unused = false);
  void AddConnectionDialog();
  /// The player finished the last level of the event's world: they are king.
  void HandleCompleteLastLevel();
  /// The player saw that they lost the crown: they are paid for the reign.
  void OnDethronementSeen();
  void LoadLeaderboard(Ref<IKingOfTheHillLoadLeaderboardDelegate> loadLeaderboardDelegate,
                       bool forceLoad);
  void LoadedLeaderboard(bool success);

  void StartDethronementPoll();
  void CurrentKingChanged();
  void UpdateKingOfTheHillHUDTimer();

  /// One per dethronement interval: the whole intervals of the reign, at least 1.
  std::vector<int> DethronementQuantities();
  /// None without a delegate.
  std::optional<Rewards::RewardList> CreateItemRewardList(
      const Ref<PuzzleItemRewardListMessage>& rewards, bool applyItemRewards,
      const std::vector<int>& multipliers);
  void GrantEnthronementRewards();
  void GrantDethronementRewards();

  int GetUserLifetimePoints();
  void SetUserLifetimePoints(int lifetimePoints);
  bool ShouldShowKingOfTheHillWorldMapTutorial();
  bool ShouldShowKingOfTheHillSpecialWorldTutorial();
  void ShowKingOfTheHillWorldMapTutorialIfNecessary();
  void ShowKingOfTheHillSpecialWorldTutorialIfNecessary();
  void HandleEnthronementError();
  void TrackApplicationPause(bool pause);

  bool IsValid(const ILimitedTimeEvent& limitedTimeEvent) const override;
  void OnAPIRequestSuccess(const Ref<IAPIRequest>& request,
                           const Ref<ResponseMessage>& response) override;
  void OnAPIRequestError(const Ref<IAPIRequest>& request,
                         const Ref<ResponseMessage>& response) override;

  bool IsMatchmaking() const { return _isMatchmaking; }
  bool IsPolling() const { return _dethronementPoll != nullptr; }

 private:
  /// The class-wide events, which their accessors give. They start with no handler: raised to
  /// nobody, an event does nothing, so an empty one would only be one more to call.
  static inline Static<Core::QzEvent<const Ref<KingOfTheHillBracket>&>> _onCurrentKingChanged;
  static inline Static<Core::QzEvent<const Ref<KingOfTheHillBracket>&>>
      _onKingOfTheHillHUDTimerUpdate;
  void HandleGameContextUpdated(const Core::GameContextData& updatedKeys);
  void HandleRequestAnswered(const Ref<IAPIRequest>& request, bool success);
  void HandlePollAnswered();
  void EnterWorldSoon();
  static Routine DethronementPoll(Weak<KingOfTheHillEventManager> manager, float wait);

  Ref<IKingOfTheHillEventDelegate> _delegate;
  /// The poll under way. Its wait is the routine's own: made as the poll starts, of the interval
  /// served then, it goes with the routine, and a wait kept here beside it would outlive it.
  Ref<Core::CoroutineHelper> _dethronementPoll;
  bool _isMatchmaking = false;
  /// Up while the player is being matched to a bracket.
  UI::ProcessingSpinner _spinner;
  /// The matching's start and the last leaderboard load are measured on the engine's clock, which
  /// only goes forward, rather than the device's, which the player can turn back to wait for ever
  /// or forward to skip the wait. That clock begins at 0 with the game, so no load is "none yet"
  /// rather than 0, which would hold the first load back for the first interval of every run.
  double _matchmakingStartTime = 0;
  std::optional<double> _lastLeaderboardLoadTime;
  /// Held weakly: the manager lives as long as the game, the screen that asked only while open.
  Weak<IKingOfTheHillLoadLeaderboardDelegate> _loadLeaderboardDelegate;
  /// The loads under way, each with the screen that asked for it, which its answer goes to.
  std::vector<std::pair<Ref<IAPIRequest>, Weak<IKingOfTheHillLoadLeaderboardDelegate>>>
      _leaderboardLoads;
  /// The matching's request under way: the leaderboard asks with the same kind.
  Ref<IAPIRequest> _matchmakingRequest;
  bool _pauseRegistered = false;
  /// Set by `Dispose`, after which answers and delayed calls are let go.
  bool _disposed = false;
};

}  // namespace Tarnix::LimitedTimeEvents::KingOfTheHill
