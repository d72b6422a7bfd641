/*
 * Sorts the installed events into three sets by their state at the last rebuild and answers
 * queries from those sets or straight from the installed list. The subclass supplies the rules for
 * eligibility, participation and server messages, which the code here calls while it walks the
 * sets. RefreshEvents must run before the set-based queries find anything, and their answers are
 * as old as the last rebuild. The seen handlers all go through UpdateEventProgress, so overriding
 * that changes each of them.
 */
#include "game_data/limited_time_events/limited_time_event_manager.h"

namespace Tarnix::LimitedTimeEvents {

Ref<ILimitedTimeEventManager> LimitedTimeEventManagerLocator::GetManager() {
  if (!*_manager) *_manager = New<NullLimitedTimeEventManager>();
  return *_manager;
}

// While the old manager is disposed the slot is empty, so a GetManager call made from there gets a
// null manager, which the last line then replaces.
void LimitedTimeEventManagerLocator::SetManager(Ref<ILimitedTimeEventManager> manager) {
  // Take it out first: its disposal may ask the locator.
  if (const auto previous = std::exchange(*_manager, nullptr)) previous->Dispose();
  *_manager = std::move(manager);
}

std::vector<Ref<ILimitedTimeEvent>>
DefaultLimitedTimeEventManager::ActiveEventsUserCanParticipateIn() {
  std::vector<Ref<ILimitedTimeEvent>> events;
  for (const auto& [id, event] : activeEvents) {
    if (CanParticipateInEvent(event)) events.push_back(event);
  }
  return events;
}

Ref<ILimitedTimeEvent> DefaultLimitedTimeEventManager::ActiveEventUserCanParticipateIn(
    int eventId) {
  // This looks in the installed list, not in the sets, so it works even before the first refresh.
  auto event = LimitedTimeEventListFactory::GetEventById(eventId);
  if (event && CanParticipateInEvent(event)) return event;
  return NullLimitedTimeEvent::Instance();
}

Ref<ILimitedTimeEvent> DefaultLimitedTimeEventManager::EventWithId(int eventId) {
  return LimitedTimeEventListFactory::GetEventById(eventId);
}

Ref<ILimitedTimeEvent> DefaultLimitedTimeEventManager::ActiveEventUserIsEligibleForForFilter(
    const Ref<ILimitedTimeEventFilter>& filter) {
  for (const auto& [id, event] : activeEvents) {
    // Without a filter nothing matches and the null event is returned; otherwise the first match
    // in list order wins.
    if (IsEligibleForEvent(event) && filter && filter->IsValid(*event)) return event;
  }
  return NullLimitedTimeEvent::Instance();
}

Ref<ILimitedTimeEvent> DefaultLimitedTimeEventManager::ActiveEventUserCanParticipateInForFilter(
    const Ref<ILimitedTimeEventFilter>& filter) {
  for (const auto& [id, event] : activeEvents) {
    if (CanParticipateInEvent(event) && filter && filter->IsValid(*event)) return event;
  }
  return NullLimitedTimeEvent::Instance();
}

bool DefaultLimitedTimeEventManager::RefreshEvents(bool forceUpdate) {
  // Without force, the sets are rebuilt only when a stored event has crossed a boundary: one that
  // ends at 200 still counts as active at 200 and triggers the rebuild at 201.
  if (!forceUpdate) {
    bool changed = false;
    for (const auto& [id, event] : activeEvents) changed = changed || event->IsExpiredEvent();
    for (const auto& [id, event] : incomingEvents) changed = changed || event->IsActiveEvent();
    if (!changed) return false;
  }

  activeEvents.Clear();
  incomingEvents.Clear();
  expiredWithDialogToShowEvents.Clear();
  for (const auto& event : LimitedTimeEventListFactory::GetEventsList()->Events()) {
    if (!event) continue;
    // Whatever is neither active nor upcoming lands in the expired set, whether or not its dialog
    // was seen.
    auto& set = event->IsActiveEvent()     ? activeEvents
                : event->IsUpcomingEvent() ? incomingEvents
                                           : expiredWithDialogToShowEvents;
    set.TryAdd(event->EventId(), event);
  }
  return true;
}

void DefaultLimitedTimeEventManager::UpdateEventProgress(const Ref<ILimitedTimeEvent>& myEvent,
                                                         DialogSeenState seenState) {
  if (!myEvent) return;
  const auto progress = myEvent->GetEventProgress();
  if (!progress) return;  // the null event has none
  progress->UpdateDialogSeenState(seenState);
  // Sent after the update because the message carries the combined flags: with 1 already set,
  // adding a bit of 4 sends 5.
  SendSeenStateChangeEventMessage(myEvent->EventId(), progress->EventDialogSeenFlag());
}

void DefaultLimitedTimeEventManager::OnEventIntroDialogSeen(const Ref<ILimitedTimeEvent>& myEvent) {
  UpdateEventProgress(myEvent, DialogSeenState::DialogSeenStateIntro);
}

void DefaultLimitedTimeEventManager::OnEventMainDialogSeen(const Ref<ILimitedTimeEvent>& myEvent) {
  UpdateEventProgress(myEvent, DialogSeenState::DialogSeenStateMain);
}

void DefaultLimitedTimeEventManager::OnEventAlmostExpiredDialogSeen(
    const Ref<ILimitedTimeEvent>& myEvent) {
  UpdateEventProgress(myEvent, DialogSeenState::DialogSeenStateAlmostExpired);
}

void DefaultLimitedTimeEventManager::OnEventExpiredDialogSeen(
    const Ref<ILimitedTimeEvent>& myEvent) {
  UpdateEventProgress(myEvent, DialogSeenState::DialogSeenStateExpired);
}

bool DefaultLimitedTimeEventManager::CanCompleteCurrentTaskOfEvent(
    const Ref<ILimitedTimeEvent>& myEvent) {
  if (!myEvent) return false;
  const auto task = GetCurrentTask(*myEvent);
  // The current task is empty without a progress record and the null task once all are done;
  // IsValid turns both into false.
  return IsValid(task) && task->CanCompleteTask();
}

}  // namespace Tarnix::LimitedTimeEvents
