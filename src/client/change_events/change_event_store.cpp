#include "client/change_events/change_event_store.h"

#include "client/context/game_context_controller.h"
#include "platform/diagnostics/breadcrumb.h"

namespace Tarnix::Core {

std::vector<Ref<IChangeEvent>> ChangeEventStore::Unconfirmed() const {
  std::vector<Ref<IChangeEvent>> events(pendingChangeEvents.begin(), pendingChangeEvents.end());
  events.insert(events.end(), changeEvents.begin(), changeEvents.end());
  return events;
}

void ChangeEventStore::Empty() {
  changeEvents = ChangeEventQueue(1);
  pendingChangeEvents = ChangeEventQueue(1);
  carrier = nullptr;
  hasBeenInitialized = false;
  waitForTheServersVersion = false;
}

void ChangeEventStore::ResetPendingChangeEvents() {
  LeaveBreadcrumb("ChangeEventController#ResetPendingChangeEvents");
  pendingChangeEvents = ChangeEventQueue(changeEvents.BaseChangeEventVersion());
  carrier = nullptr;
  // The version before the queue's first: the last that the server has.
  RaiseGameContextVersion(pendingChangeEvents.LastChangeEventVersion(), true);
}

void ChangeEventStore::RequeuePendingEventsBeforeLastRequest() {
  pendingChangeEvents.AddEventsFromQueue(changeEvents);
  changeEvents = std::move(pendingChangeEvents);
  ResetPendingChangeEvents();
}

void ChangeEventStore::ResetQueuesWithChangeEventVersion(uint32_t changeEventVersion,
                                                         bool keepWhatFollows) {
  pendingChangeEvents = ChangeEventQueue(changeEventVersion);
  carrier = nullptr;
  if (!std::exchange(hasBeenInitialized, true)) {
    // What the player did before the numbering was known is numbered from here on.
    ChangeEventQueue numbered(changeEventVersion);
    numbered.AddEventsFromQueue(changeEvents);
    changeEvents = std::move(numbered);
    return;
  }
  // Events queued after the batch, numbered on from the server's version, are still what the
  // player did: the server takes them as they come.
  const bool follows =
      keepWhatFollows && changeEventVersion == changeEvents.BaseChangeEventVersion();
  if (changeEventVersion != NextChangeEventVersion() && !follows)
    changeEvents = ChangeEventQueue(changeEventVersion);
}

void ChangeEventStore::RaiseGameContextVersion(uint32_t version, bool save) const {
  if (gameContext) gameContext->UpdateChangeEventVersion(version, save);
}

}  // namespace Tarnix::Core
