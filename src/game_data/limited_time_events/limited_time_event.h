#pragma once

#include <cstdint>
#include <vector>

#include "base/ordered_map.h"
#include "base/static.h"
#include "base/subscription.h"
#include "client/context/game_context_model.h"
#include "core/forward.h"
#include "game_data/limited_time_events/global_event.h"
#include "protocol/messages/live_ops/events/limited_time_event.gen.h"

// What every limited-time event shares: the event and task contracts, the player's progress in
// each event, the installed event list and the null objects. Times are signed 32-bit Unix seconds,
// compared with the game's clock cut to its low 32 bits.
namespace Tarnix::LimitedTimeEvents {

using DialogSeenState = LimitedTimeEventDialogSeenState;

/// Which notice a dialog shows.
enum class LimitedTimeEventNoticeType : int {
  EventNoticeTypeIntro = 0,
  EventNoticeTypeMainDialog = 1,
  EventNoticeTypeCompleted = 2,
  EventNoticeTypeExpired = 3,
  EventNoticeTypeCurrentTaskCompleted = 4,
  EventNoticeTypeAlmostExpired = 5,
  EventNoticeTypeOfflineSuccess = 6,
};

/// A view over one progress record of the model "EventProgress". Changing it tells the server
/// nothing; the managers do.
class LimitedTimeEventProgress final : public Object {
 public:
  explicit LimitedTimeEventProgress(Ref<LimitedTimeEventProgressMessage> message)
      : _eventProgressMessage(std::move(message)) {}

  int EventId() const { return _eventProgressMessage->eventId; }
  void SetEventId(int eventId) { _eventProgressMessage->eventId = eventId; }
  int CurrentTaskIndex() const { return _eventProgressMessage->currentTaskId; }
  void SetCurrentTaskIndex(int index) { _eventProgressMessage->currentTaskId = index; }
  int EventDialogSeenFlag() const { return _eventProgressMessage->eventDialogSeenFlag; }
  void SetEventDialogSeenFlag(int flag) { _eventProgressMessage->eventDialogSeenFlag = flag; }
  int LastEventDialogSeenTime() const { return _eventProgressMessage->lastEventDialogSeenTime; }
  void SetLastEventDialogSeenTime(int time) {
    _eventProgressMessage->lastEventDialogSeenTime = time;
  }
  /// Fixed when the player first met the event.
  bool IsPayer() const { return _eventProgressMessage->isPayer; }
  const Ref<LimitedTimeEventProgressMessage>& Message() const { return _eventProgressMessage; }

  /// Sets the bits and stamps the time.
  void UpdateDialogSeenState(DialogSeenState seenState);
  void FinishCurrentTask() { ++_eventProgressMessage->currentTaskId; }
  bool HasSeen(DialogSeenState seenState) const {
    return (EventDialogSeenFlag() & static_cast<int>(seenState)) != 0;
  }
  bool HasSeenIntroDialog() const { return HasSeen(DialogSeenState::DialogSeenStateIntro); }
  bool HasSeenCompleteDialog() const { return HasSeen(DialogSeenState::DialogSeenStateComplete); }
  bool HasSeenAlmostExpiredDialog() const {
    return HasSeen(DialogSeenState::DialogSeenStateAlmostExpired);
  }
  bool HasSeenExpiredDialog() const { return HasSeen(DialogSeenState::DialogSeenStateExpired); }

 private:
  Ref<LimitedTimeEventProgressMessage> _eventProgressMessage;
};

class ILimitedTimeEventTask : public virtual Object {
 public:
  virtual int TaskIndex() const = 0;
  /// An `EventTaskType`.
  virtual int TaskType() const = 0;
  virtual bool HasRelevantDataDownloaded() const = 0;
  /// The player has met the task's goal.
  virtual bool CanCompleteTask() const = 0;
};

class ILimitedTimeEvent : public virtual Object {
 public:
  virtual int EventId() const = 0;
  virtual int32_t StartTime() const = 0;
  virtual int32_t EndTime() const = 0;
  /// An `EventTaskType`, as written in the record.
  virtual int EventType() const = 0;
  virtual int MinLevel() const = 0;
  virtual bool IsGlobalEvent() const = 0;
  virtual GlobalEvents::GlobalEventType GlobalEventType() const = 0;
  virtual Ref<GlobalEvents::IGlobalEvent> GlobalEventData() const = 0;
  virtual bool IsUpcomingEvent() const = 0;
  /// Active from its start through its end.
  virtual bool IsActiveEvent() const = 0;
  virtual bool IsExpiredEvent() const = 0;
  virtual bool IsAlmostExpiredEvent() const = 0;
  /// The player has seen its intro.
  virtual bool HasUserStarted() const = 0;
  virtual int GetTaskCount() const = 0;
  /// The null task outside the range.
  virtual Ref<ILimitedTimeEventTask> GetTaskAtIndex(int taskIndex) const = 0;
  /// Reading it makes the record when there is none. Empty only for the null event. Without a data
  /// source the signed-in player's.
  virtual Ref<LimitedTimeEventProgress> GetEventProgress(
      const Ref<Core::IUserInfoDataSource>& userInfoDataSource = nullptr) const = 0;
};

/// Picks the events of one kind out of the active ones.
class ILimitedTimeEventFilter : public virtual Object {
 public:
  virtual bool IsValid(const ILimitedTimeEvent& limitedTimeEvent) const = 0;
};

class ILimitedTimeEventList : public virtual Object {
 public:
  /// In the list's order.
  virtual std::vector<Ref<ILimitedTimeEvent>> Events() const = 0;
  virtual Ref<ILimitedTimeEvent> GetEventById(int eventId) const = 0;
};

/// The core event over one record; it has no tasks.
class LimitedTimeEvent final : public ILimitedTimeEvent {
 public:
  explicit LimitedTimeEvent(Ref<LimitedTimeEventMessage> message);

  int EventId() const override { return _eventMessage->eventId; }
  int32_t StartTime() const override { return _eventMessage->startTime; }
  int32_t EndTime() const override { return _eventMessage->endTime; }
  int EventType() const override { return _eventMessage->eventType; }
  int MinLevel() const override { return _eventMessage->minLevel; }
  bool IsGlobalEvent() const override;
  GlobalEvents::GlobalEventType GlobalEventType() const override;
  Ref<GlobalEvents::IGlobalEvent> GlobalEventData() const override { return _globalEventData; }
  bool IsUpcomingEvent() const override;
  bool IsActiveEvent() const override;
  bool IsExpiredEvent() const override;
  bool IsAlmostExpiredEvent() const override;
  bool HasUserStarted() const override;
  int GetTaskCount() const override { return 0; }
  Ref<ILimitedTimeEventTask> GetTaskAtIndex(int taskIndex) const override;
  Ref<LimitedTimeEventProgress> GetEventProgress(
      const Ref<Core::IUserInfoDataSource>& userInfoDataSource = nullptr) const override;

  const Ref<LimitedTimeEventMessage>& Message() const { return _eventMessage; }

 private:
  Ref<LimitedTimeEventMessage> _eventMessage;
  Ref<GlobalEvents::IGlobalEvent> _globalEventData;
};

/// Model "EventProgress": the player's progress in every event met. The model's data is the
/// authority; the lookup is rebuilt from it on every update.
class LimitedTimeEventProgressDictionary final
    : public Core::SharedModel<LimitedTimeEventProgressListMessage,
                               LimitedTimeEventProgressDictionary> {
 public:
  static constexpr char kGameContextKey[] = "EventProgress";

  /// Empty when there is none.
  Ref<LimitedTimeEventProgress> GetEventProgressById(int eventId) const;
  /// The existing record, else a new one with the data source's payer flag of this moment.
  Ref<LimitedTimeEventProgress> AddEventProgress(
      int eventId, const Ref<Core::IUserInfoDataSource>& userInfoDataSource);

 protected:
  void HandleDataUpdated(const Ref<LimitedTimeEventProgressListMessage>& data) override;
  void HandleOnDispose() override;

 private:
  OrderedMap<int, Ref<LimitedTimeEventProgress>> _eventProgressDictionary;
};

/// A plain list of core events, for a game whose events have no tasks. This game uses its own.
class LimitedTimeEventList final : public Core::GameContextModel<LimitedTimeEventListMessage>,
                                   public ILimitedTimeEventList {
 public:
  std::vector<Ref<ILimitedTimeEvent>> Events() const override;
  Ref<ILimitedTimeEvent> GetEventById(int eventId) const override;

 protected:
  /// Builds nothing, as the list it derives from never did.
  void HandleDataUpdated(const Ref<LimitedTimeEventListMessage>& data) override {}

 private:
  OrderedMap<int, Ref<ILimitedTimeEvent>> _eventsDictionary;
};

class NullLimitedTimeEventTask final : public ILimitedTimeEventTask {
 public:
  static Ref<ILimitedTimeEventTask> Instance();

  int TaskIndex() const override { return -1; }
  int TaskType() const override { return -1; }
  bool HasRelevantDataDownloaded() const override { return false; }
  bool CanCompleteTask() const override { return false; }
};

class NullLimitedTimeEvent final : public ILimitedTimeEvent {
 public:
  static Ref<ILimitedTimeEvent> Instance();

  int EventId() const override { return 0; }
  int32_t StartTime() const override { return 0; }
  int32_t EndTime() const override { return 0; }
  int EventType() const override { return 0; }
  int MinLevel() const override { return 0; }
  bool IsGlobalEvent() const override { return false; }
  GlobalEvents::GlobalEventType GlobalEventType() const override {
    return GlobalEvents::GlobalEventType::EventTypeNone;
  }
  Ref<GlobalEvents::IGlobalEvent> GlobalEventData() const override {
    return GlobalEvents::NullGlobalEvent::Instance();
  }
  bool IsUpcomingEvent() const override { return false; }
  bool IsActiveEvent() const override { return false; }
  bool IsExpiredEvent() const override { return false; }
  bool IsAlmostExpiredEvent() const override { return false; }
  bool HasUserStarted() const override { return false; }
  int GetTaskCount() const override { return 0; }
  Ref<ILimitedTimeEventTask> GetTaskAtIndex(int) const override {
    return NullLimitedTimeEventTask::Instance();
  }
  Ref<LimitedTimeEventProgress> GetEventProgress(
      const Ref<Core::IUserInfoDataSource>& = nullptr) const override {
    return nullptr;
  }
};

class NullLimitedTimeEventFilter final : public ILimitedTimeEventFilter {
 public:
  static Ref<ILimitedTimeEventFilter> Instance();
  bool IsValid(const ILimitedTimeEvent&) const override { return false; }
};

/// Holds no events; unlike the game's list it answers an unknown id with nothing.
class NullLimitedTimeEventList final : public ILimitedTimeEventList {
 public:
  std::vector<Ref<ILimitedTimeEvent>> Events() const override { return {}; }
  Ref<ILimitedTimeEvent> GetEventById(int) const override { return nullptr; }
};

/// The installed event list: the game sets its own when it binds its models.
class LimitedTimeEventListFactory final {
 public:
  LimitedTimeEventListFactory() = delete;
  static void SetEventsList(Ref<ILimitedTimeEventList> eventsList);
  /// The default null list while none is installed.
  static Ref<ILimitedTimeEventList> GetEventsList();
  static Ref<ILimitedTimeEventList> DefaultEventsList();
  static Ref<ILimitedTimeEvent> GetEventById(int eventId);

 private:
  /// The list that `SetEventsList` installed.
  static inline Static<Ref<ILimitedTimeEventList>> _eventsList;
  /// A `NullLimitedTimeEventList`, made on first use.
  static inline Static<Ref<ILimitedTimeEventList>> _defaultEventsList;
};

inline namespace ILimitedTimeEventExtensions {
/// Present and not the null event.
bool IsValid(const Ref<ILimitedTimeEvent>& limitedTimeEvent);
/// The task at the progress's current index (the null task once all are done); empty without a
/// progress record.
Ref<ILimitedTimeEventTask> GetCurrentTask(const ILimitedTimeEvent& limitedTimeEvent);
bool IsSingleTaskEvent(const Ref<ILimitedTimeEvent>& limitedTimeEvent);
/// Seconds, never negative; 0 for an invalid event.
int64_t GetRemainingTime(const Ref<ILimitedTimeEvent>& limitedTimeEvent);
/// The progress's seen bits, 0 without a record.
int SeenFlags(const ILimitedTimeEvent& limitedTimeEvent);
bool HasSeen(const ILimitedTimeEvent& limitedTimeEvent, DialogSeenState seenState);
}  // namespace ILimitedTimeEventExtensions

inline namespace ILimitedTimeEventTaskExtensions {
/// Present and not the null task.
bool IsValid(const Ref<ILimitedTimeEventTask>& task);
}  // namespace ILimitedTimeEventTaskExtensions

}  // namespace Tarnix::LimitedTimeEvents
