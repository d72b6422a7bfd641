/*
 * Answers questions about limited-time events: whether one is upcoming, active or over, and how
 * far the player has come. Progress is kept apart from the event's definition, in a shared
 * dictionary keyed by event id. `GetEventProgress` fills that dictionary on demand, so even a
 * plain query can create a record. Null objects stand in for unknown events, for tasks and for a
 * list that hasn't been set.
 */
#include "game_data/limited_time_events/limited_time_event.h"

#include "base/log.h"
#include "base/static.h"
#include "client/context/user_info.h"
#include "core/time/time_utils.h"

namespace Tarnix::LimitedTimeEvents {

void LimitedTimeEventProgress::UpdateDialogSeenState(DialogSeenState seenState) {
  // States are bits that add up: flags of 1 and a state of 4 would give 5. Seeing the same dialog
  // again changes only the time.
  _eventProgressMessage->eventDialogSeenFlag |= static_cast<int>(seenState);
  _eventProgressMessage->lastEventDialogSeenTime = Core::TimeUtils::Now32();
}

// An absent message becomes a fresh one, so the other methods can read `_eventMessage` without a
// test. `_globalEventData` is built from that member, as `message` may already be moved from, so
// `_eventMessage` must be declared first.
LimitedTimeEvent::LimitedTimeEvent(Ref<LimitedTimeEventMessage> message)
    : _eventMessage(message ? std::move(message) : New<LimitedTimeEventMessage>()),
      _globalEventData(
          GlobalEvents::GlobalEvent::MakeWithMessage(_eventMessage->globalEventMessage)) {}

// An event without a global record has the null description, which answers `EventTypeNone`.
bool LimitedTimeEvent::IsGlobalEvent() const {
  return GlobalEventType() != GlobalEvents::GlobalEventType::EventTypeNone;
}

GlobalEvents::GlobalEventType LimitedTimeEvent::GlobalEventType() const {
  return _globalEventData->EventType();
}

bool LimitedTimeEvent::IsUpcomingEvent() const {
  return Core::TimeUtils::Now32() < StartTime();
}

bool LimitedTimeEvent::IsExpiredEvent() const {
  return EndTime() < Core::TimeUtils::Now32();
}

// Both ends belong to the event: with a start of 100 and an end of 200 it is active at 100 and at
// 200, and over from 201.
bool LimitedTimeEvent::IsActiveEvent() const {
  return !IsUpcomingEvent() && !IsExpiredEvent();
}

// With an end of 1000 and a threshold of 100 this holds from 901 to 999. At 1000 the event is
// still active, but no longer almost expired.
bool LimitedTimeEvent::IsAlmostExpiredEvent() const {
  const int32_t now = Core::TimeUtils::Now32();
  // In 64 bits: an end near the top of the range must not wrap below the threshold.
  return now < EndTime() &&
         int64_t{now} > int64_t{EndTime()} - int64_t{_eventMessage->almostExpiredThreshold};
}

// Asking has a side effect: a player without progress for this event gets a record.
bool LimitedTimeEvent::HasUserStarted() const {
  const auto progress = GetEventProgress();
  return progress && progress->HasSeenIntroDialog();
}

// Whatever the index, the answer is the null task and not an empty reference.
Ref<ILimitedTimeEventTask> LimitedTimeEvent::GetTaskAtIndex(int) const {
  return NullLimitedTimeEventTask::Instance();
}

Ref<LimitedTimeEventProgress> LimitedTimeEvent::GetEventProgress(
    const Ref<Core::IUserInfoDataSource>& userInfoDataSource) const {
  const Ref<Core::IUserInfoDataSource> source =
      userInfoDataSource ? userInfoDataSource
                         : Ref<Core::IUserInfoDataSource>(Core::UserInfo::Instance());
  const auto dictionary = LimitedTimeEventProgressDictionary::Instance();
  // `source` matters only for a new record; one that exists is returned as it is, its payer state
  // not refreshed here.
  if (auto progress = dictionary->GetEventProgressById(EventId())) return progress;

  auto progress = dictionary->AddEventProgress(EventId(), source);
  // An event that was over before the player met it never shows its expired notice.
  if (IsExpiredEvent()) progress->UpdateDialogSeenState(DialogSeenState::DialogSeenStateExpired);
  return progress;
}

Ref<LimitedTimeEventProgress> LimitedTimeEventProgressDictionary::GetEventProgressById(
    int eventId) const {
  return _eventProgressDictionary.GetOr(eventId, nullptr);
}

Ref<LimitedTimeEventProgress> LimitedTimeEventProgressDictionary::AddEventProgress(
    int eventId, const Ref<Core::IUserInfoDataSource>& userInfoDataSource) {
  // Returning here keeps a second record for the same event out of the cached data.
  if (auto existing = GetEventProgressById(eventId)) return existing;

  auto record = New<LimitedTimeEventProgressMessage>();
  record->eventId = eventId;
  // Without a signed-in player nobody is a payer yet.
  const auto user = As<Core::UserInfo>(userInfoDataSource);
  // A `UserInfo` is asked only once it has its data; any other kind of source is asked straight
  // away. The null test has to come first, because the cast gives nothing for a missing source as
  // well as for another kind.
  record->isPayer =
      userInfoDataSource && (!user || user->HasData()) && userInfoDataSource->IsPayer();
  // The record joins the cached data, so the next save keeps it.
  if (const auto& data = Data()) data->values.push_back(record);

  // Without cached data the new progress lives in this dictionary alone, and the next update drops
  // it.
  auto progress = New<LimitedTimeEventProgress>(record);
  _eventProgressDictionary.Add(eventId, progress);
  return progress;
}

// Rebuilds all entries from the new data. Progress objects handed out earlier stay with the
// records they were made for, so fetch progress by id again after an update instead of holding on
// to it.
void LimitedTimeEventProgressDictionary::HandleDataUpdated(
    const Ref<LimitedTimeEventProgressListMessage>& data) {
  _eventProgressDictionary.Clear();
  // Absent data leaves the dictionary empty, and later queries start new records.
  if (!data) return;
  for (const auto& record : data->values) {
    if (!record) continue;
    // A repeated id keeps the first record; the server writes one per event.
    if (!_eventProgressDictionary.TryAdd(record->eventId, New<LimitedTimeEventProgress>(record)))
      Log::Warning("EventProgress repeats event {0}", record->eventId);
  }
}

void LimitedTimeEventProgressDictionary::HandleOnDispose() {
  _eventProgressDictionary.Clear();
  SharedModel::HandleOnDispose();
}

std::vector<Ref<ILimitedTimeEvent>> LimitedTimeEventList::Events() const {
  return _eventsDictionary.Values();
}

// An unknown id gives the null event, so the result can be used without a null test; `IsValid`
// tells the two apart.
Ref<ILimitedTimeEvent> LimitedTimeEventList::GetEventById(int eventId) const {
  if (const auto* event = _eventsDictionary.Find(eventId)) return *event;
  return NullLimitedTimeEvent::Instance();
}

Ref<ILimitedTimeEventTask> NullLimitedTimeEventTask::Instance() {
  static Static<Ref<ILimitedTimeEventTask>> instance;
  if (!*instance) *instance = New<NullLimitedTimeEventTask>();
  return *instance;
}

Ref<ILimitedTimeEvent> NullLimitedTimeEvent::Instance() {
  static Static<Ref<ILimitedTimeEvent>> instance;
  if (!*instance) *instance = New<NullLimitedTimeEvent>();
  return *instance;
}

Ref<ILimitedTimeEventFilter> NullLimitedTimeEventFilter::Instance() {
  static Static<Ref<ILimitedTimeEventFilter>> instance;
  if (!*instance) *instance = New<NullLimitedTimeEventFilter>();
  return *instance;
}

void LimitedTimeEventListFactory::SetEventsList(Ref<ILimitedTimeEventList> list) {
  *_eventsList = std::move(list);
}

// Never an empty reference, which is why `GetEventById` can call straight through it. Setting an
// empty list brings the default back.
Ref<ILimitedTimeEventList> LimitedTimeEventListFactory::GetEventsList() {
  return *_eventsList ? *_eventsList : DefaultEventsList();
}

Ref<ILimitedTimeEventList> LimitedTimeEventListFactory::DefaultEventsList() {
  if (!*_defaultEventsList) *_defaultEventsList = New<NullLimitedTimeEventList>();
  return *_defaultEventsList;
}

Ref<ILimitedTimeEvent> LimitedTimeEventListFactory::GetEventById(int eventId) {
  return GetEventsList()->GetEventById(eventId);
}

inline namespace ILimitedTimeEventExtensions {

bool IsValid(const Ref<ILimitedTimeEvent>& limitedTimeEvent) {
  return limitedTimeEvent && !Is<NullLimitedTimeEvent>(limitedTimeEvent);
}

// Gives null when there is no progress, and may also give the null task; the `IsValid` for tasks
// covers both.
Ref<ILimitedTimeEventTask> GetCurrentTask(const ILimitedTimeEvent& limitedTimeEvent) {
  const auto progress = limitedTimeEvent.GetEventProgress();
  if (!progress) return nullptr;
  return limitedTimeEvent.GetTaskAtIndex(progress->CurrentTaskIndex());
}

bool IsSingleTaskEvent(const Ref<ILimitedTimeEvent>& limitedTimeEvent) {
  return IsValid(limitedTimeEvent) && limitedTimeEvent->GetTaskCount() == 1;
}

int64_t GetRemainingTime(const Ref<ILimitedTimeEvent>& limitedTimeEvent) {
  if (!IsValid(limitedTimeEvent)) return 0;
  // An end of 1000 leaves 60 at time 940, and 0 rather than -5 at 1005. The 64-bit subtraction
  // keeps times that lie far apart from wrapping.
  return std::max<int64_t>(0, int64_t{limitedTimeEvent->EndTime()} - Core::TimeUtils::Now32());
}

int SeenFlags(const ILimitedTimeEvent& limitedTimeEvent) {
  const auto progress = limitedTimeEvent.GetEventProgress();
  return progress ? progress->EventDialogSeenFlag() : 0;
}

bool HasSeen(const ILimitedTimeEvent& limitedTimeEvent, DialogSeenState seenState) {
  // Flags of 5 contain a state of 4 but not one of 2; a state of 0 never counts as seen.
  return (SeenFlags(limitedTimeEvent) & static_cast<int>(seenState)) != 0;
}

}  // namespace ILimitedTimeEventExtensions

inline namespace ILimitedTimeEventTaskExtensions {

bool IsValid(const Ref<ILimitedTimeEventTask>& task) {
  return task && !Is<NullLimitedTimeEventTask>(task);
}

}  // namespace ILimitedTimeEventTaskExtensions

}  // namespace Tarnix::LimitedTimeEvents
