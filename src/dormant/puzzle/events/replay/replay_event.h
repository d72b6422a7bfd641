#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "base/static.h"
#include "client/context/game_context_model.h"
#include "game_data/currency/reward.h"
#include "protocol/messages/dormant/puzzle/events/replay_event.gen.h"
#include "protocol/messages/dormant/puzzle/events/replay_event_progress.gen.h"

// The replay event of the puzzle game: a timed event in which replaying levels earns tokens, which
// pay rewards and rank the player in leagues. The server sends the calendar and the player's
// tokens; the device keeps which levels count as replays, a cooldown per level and the passes and
// fails of each. The game's rules come from an `IReplayEventDelegate`; without one nothing is a
// replay level and nothing is paid.
namespace Tarnix::ReplayEvent {

class IReplayEvent : public virtual Object {
 public:
  virtual int EventId() const = 0;
  virtual std::string Name() const = 0;
  virtual int64_t StartTime() const = 0;
  virtual int64_t EndTime() const = 0;
  virtual int MinLevel() const = 0;
  virtual Ref<ReplayEventRewardsMessage> Rewards() const = 0;
  virtual Ref<ReplayEventPerformanceTiersRewardsMessage> PerformanceTiersRewards() const = 0;
  virtual Ref<ReplayEventDisplayInfoMessage> DisplayInfo() const = 0;
  virtual Ref<ReplayEventPayerBucketsMessage> ReplayEventPayerBuckets() const = 0;
  virtual void SetReplayEventPayerBuckets(Ref<ReplayEventPayerBucketsMessage> buckets) = 0;
  virtual int WorldMapTutorialId() const = 0;
  virtual int InGameTutorialId() const = 0;
  virtual int GiveFreeTokensTutorialId() const = 0;
};

/// An event over its record; without one, zeros and nothing.
class ReplayEvent final : public IReplayEvent {
 public:
  explicit ReplayEvent(Ref<ReplayEventMessage> message) : _message(std::move(message)) {}

  int EventId() const override { return _message ? _message->eventId : 0; }
  std::string Name() const override { return _message ? _message->name : std::string(); }
  int64_t StartTime() const override { return _message ? _message->startTime : 0; }
  int64_t EndTime() const override { return _message ? _message->endTime : 0; }
  int MinLevel() const override { return _message ? _message->minLevel : 0; }
  Ref<ReplayEventRewardsMessage> Rewards() const override {
    return _message ? _message->rewards : nullptr;
  }
  Ref<ReplayEventPerformanceTiersRewardsMessage> PerformanceTiersRewards() const override {
    return _message ? _message->performanceTiersRewards : nullptr;
  }
  Ref<ReplayEventDisplayInfoMessage> DisplayInfo() const override {
    return _message ? _message->displayInfo : nullptr;
  }
  Ref<ReplayEventPayerBucketsMessage> ReplayEventPayerBuckets() const override {
    return _message ? _message->replayEventPayerBuckets : nullptr;
  }
  void SetReplayEventPayerBuckets(Ref<ReplayEventPayerBucketsMessage> buckets) override {
    if (_message) _message->replayEventPayerBuckets = std::move(buckets);
  }
  int WorldMapTutorialId() const override { return _message ? _message->worldMapTutorialId : 0; }
  int InGameTutorialId() const override { return _message ? _message->inGameTutorialId : 0; }
  int GiveFreeTokensTutorialId() const override {
    return _message ? _message->giveFreeTokensTutorialId : 0;
  }

 private:
  Ref<ReplayEventMessage> _message;
};

class IReplayEventProgress : public virtual Object {
 public:
  virtual int EventId() const = 0;
  virtual int UserId() const = 0;
  virtual int CurrentNumberOfReplayEventTokens() const = 0;
  virtual int64_t EventStartTime() const = 0;
};

/// The player's tokens in one event: a copy of the record, or a new one.
class ReplayEventProgress final : public IReplayEventProgress {
 public:
  explicit ReplayEventProgress(const ReplayEventProgressMessage& message);
  /// For the local player, starting when the event dictionary says the event does.
  explicit ReplayEventProgress(int eventId);

  int EventId() const override { return _eventId; }
  int UserId() const override { return _userId; }
  int CurrentNumberOfReplayEventTokens() const override { return _tokens; }
  void SetCurrentNumberOfReplayEventTokens(int tokens) { _tokens = tokens; }
  int64_t EventStartTime() const override { return _eventStartTime; }

 private:
  int _userId = 0;
  int _eventId = 0;
  int _tokens = 0;
  int64_t _eventStartTime = 0;
};

struct PassFailCount {
  int passCount = 0;
  int failCount = 0;
};

class IReplayEventDictionary : public virtual Object {
 public:
  virtual Ref<IReplayEvent> LoadByEventId(int eventId) const = 0;
  /// In the map's order.
  virtual std::vector<Ref<IReplayEvent>> Events() const = 0;
};

using ProgressByEvent = OrderedMap<int, Ref<ReplayEventProgress>>;

class IReplayEventProgressDictionary : public virtual Object {
 public:
  virtual Ref<ReplayEventProgress> GetEventProgress(int64_t startTime, int eventId) const = 0;
  virtual void UpdateEventProgress(int64_t startTime, int eventId, int progressGained) = 0;
  /// One map of events for each start time.
  virtual std::vector<ProgressByEvent> ProgressByStartTime() const = 0;
};

/// The calendar. Making one installs it as the current one.
class ReplayEventDictionary final : public Core::GameContextModel<ReplayEventListMessage>,
                                    public IReplayEventDictionary {
 public:
  ReplayEventDictionary();
  Ref<IReplayEvent> LoadByEventId(int eventId) const override;
  std::vector<Ref<IReplayEvent>> Events() const override;
  void HandleDataUpdated(const Ref<ReplayEventListMessage>& data) override;

 private:
  OrderedMap<int, Ref<IReplayEvent>> _events;
};

/// The player's tokens by event start time and id. Making one installs it as the current one.
class ReplayEventProgressDictionary final
    : public Core::GameContextModel<ReplayEventProgressListMessage>,
      public IReplayEventProgressDictionary {
 public:
  ReplayEventProgressDictionary();
  Ref<ReplayEventProgress> GetEventProgress(int64_t startTime, int eventId) const override;
  /// Adds to the tokens, in the map and in the model's records, making the record on first gain.
  void UpdateEventProgress(int64_t startTime, int eventId, int progressGained) override;
  std::vector<ProgressByEvent> ProgressByStartTime() const override;
  void HandleDataUpdated(const Ref<ReplayEventProgressListMessage>& data) override;

 private:
  OrderedMap<int64_t, ProgressByEvent> _progress;
};

class NullReplayEventDictionary final : public IReplayEventDictionary {
 public:
  Ref<IReplayEvent> LoadByEventId(int eventId) const override;
  std::vector<Ref<IReplayEvent>> Events() const override;
  Ref<ReplayEventListMessage> GetReplayEventList() const { return New<ReplayEventListMessage>(); }
  void HandleGameContextUpdated() {}
};

class NullReplayEventProgressDictionary final : public IReplayEventProgressDictionary {
 public:
  Ref<ReplayEventProgress> GetEventProgress(int64_t startTime, int eventId) const override;
  void UpdateEventProgress(int64_t startTime, int eventId, int progressGained) override;
  std::vector<ProgressByEvent> ProgressByStartTime() const override;
  void HandleDataUpdated() {}
};

namespace ReplayEventDictionaryFactory {
Ref<IReplayEventDictionary> GetReplayEventDictionary();
void SetReplayEventDictionary(Ref<IReplayEventDictionary> dictionary);
Ref<IReplayEventDictionary> GetDefaultReplayEventDictionary();
}  // namespace ReplayEventDictionaryFactory

namespace ReplayEventProgressDictionaryFactory {
Ref<IReplayEventProgressDictionary> GetReplayEventProgressDictionary();
void SetReplayEventProgressDictionary(Ref<IReplayEventProgressDictionary> dictionary);
Ref<IReplayEventProgressDictionary> GetDefaultReplayEventProgessDictionary();
}  // namespace ReplayEventProgressDictionaryFactory

/// The game's rules of the event.
class IReplayEventDelegate : public virtual Object {
 public:
  virtual void CompleteReplayLevel(int levelId, bool levelSuccess) = 0;
  virtual void UpdateCooldowns() = 0;
  virtual void UpdateReplayLevelSet() = 0;
  virtual std::string NameForLeagueId(int leagueId) = 0;
  virtual int TutorialIdToPlay() = 0;
  virtual int GiveFreeTokensTutorialIdToPlay() = 0;
  virtual bool ShouldShowReplayEventIntroDialog() = 0;
  virtual void ReplayEventIntroDialogShown() = 0;
  virtual bool GetLeaderboardProgress(bool forceLoad) = 0;
  /// What reaching `currentProgress` by a gain of `progressGained` pays; none for nothing.
  virtual std::optional<Rewards::RewardList> RewardsForProgress(
      const Ref<IReplayEvent>& replayEvent, int currentProgress, int progressGained) = 0;
};

enum class LeagueAdvancement { LeagueDemotion = 0, LeagueSame = 1, LeaguePromotion = 2 };

class ReplayEventManager final : public Object {
 public:
  static Ref<ReplayEventManager> Instance();

  void SetupWithDelegate(Ref<IReplayEventDelegate> eventDelegate);

  Ref<IReplayEvent> GetCurrentReplayEvent();
  /// The first event, in the calendar's order, that runs at that time, both ends included.
  Ref<IReplayEvent> GetReplayEvent(int64_t time);
  /// Of the events that have ended, the one that ended last.
  Ref<IReplayEvent> GetPreviousReplayEvent();
  int NumberOfEventsUntilNow();

  /// Each is read from the device on first use, and saved at once when replaced.
  const std::vector<int>& CurrentReplayLevels();
  void SetCurrentReplayLevels(std::vector<int> levels);
  const OrderedMap<int, int64_t>& CooldownLevelDictionary();
  void SetCooldownLevelDictionary(OrderedMap<int, int64_t> cooldowns);
  const OrderedMap<int, PassFailCount>& ReplayLevelProgress();
  void SetReplayLevelProgress(OrderedMap<int, PassFailCount> progress);
  void SaveReplayLevelList();
  void SaveCooldowns();
  void SaveReplayLevelProgress();

  void CompleteReplayLevel(int levelId, bool levelSuccess);
  void UpdateCooldowns();
  void UpdateReplayLevelSet();
  /// Adds the tokens and pays what the delegate says they earn; only the newly earned rewards.
  void GainCachedReplayEventProgress(const Ref<IReplayEvent>& replayEvent, int progressGained);
  int GetCachedReplayEventProgress(const Ref<IReplayEvent>& replayEvent);
  bool IsReplayLevel(const Ref<IReplayEvent>& replayEvent, int levelId);
  /// Every reward the gains have paid, oldest first.
  const Rewards::RewardList& ReceivedRewards() const { return _receivedRewards; }
  int TutorialIdToPlay();
  int GiveFreeTokensTutorialIdToPlay();
  bool ShouldShowReplayEventIntroDialog();
  void ReplayEventIntroDialogShown();

  // The leagues.
  int GetUserLeague();
  std::optional<std::string> GetNameForLeagueId(int leagueId);
  bool GetReplayEventLeaderboardProgress(bool forceLoad);
  LeagueAdvancement GetLeagueAdvancementForRank(int rank);
  /// Whether the player's outlook in their league differs from when they last looked this week.
  bool LeagueAdvancementChanged(int currentWeek);
  bool ShouldShowLeagueNotice(int week);
  int GetLastViewedRank();
  int GetLastViewedWeek();
  void SetLastViewedRank(int rank);
  void SetLastViewedWeek(int week);

 private:
  std::optional<std::vector<int>> _currentReplayLevels;
  std::optional<OrderedMap<int, int64_t>> _cooldownLevelDictionary;
  std::optional<OrderedMap<int, PassFailCount>> _replayLevelProgress;
  Rewards::RewardList _receivedRewards;
  Ref<IReplayEventDelegate> _delegate;
  static inline Static<Ref<ReplayEventManager>> _instance;
};

}  // namespace Tarnix::ReplayEvent
