#pragma once

#include <vector>

#include "client/change_events/change_event_queue.h"
#include "client/change_events/change_event_settings.h"

namespace Tarnix {
class IAPIRequest;
}

namespace Tarnix::Core {

class IGameContextControllerInternal;

/// What the parts of the change-event controller share: the events not sent yet, the one batch on
/// its way, and how far the controller has got with them. The game context owns the change-event
/// version; the store raises it as it numbers and confirms events.
struct ChangeEventStore {
  /// Not sent yet.
  ChangeEventQueue changeEvents{1};
  /// Sent, and not confirmed yet.
  ChangeEventQueue pendingChangeEvents{1};
  /// The request whose outcome decides the pending batch.
  Ref<IAPIRequest> carrier;
  // The defaults until `Init`: a controller is located from its waking step, and an event can come
  // before its start, as one from the models of a game that a sync error is booting again does.
  Ref<ChangeEventControllerSettings> settings = New<ChangeEventControllerSettings>();
  Ref<IGameContextControllerInternal> gameContext;
  /// The starting version is known.
  bool hasBeenInitialized = false;
  /// The kept events restored could not be trusted with their versions: the server's, not the one
  /// that the models kept on the device name, numbers them.
  bool waitForTheServersVersion = false;
  bool hasLoggedIn = false;
  /// Resets so far.
  uint32_t storeGeneration = 0;

  uint32_t NextChangeEventVersion() const { return changeEvents.NextChangeEventVersion(); }
  /// The batch on its way, then what was queued after it.
  std::vector<Ref<IChangeEvent>> Unconfirmed() const;
  /// Empty queues numbered from 1, the starting version unknown.
  void Empty();

  /// Confirms the batch on its way.
  void ResetPendingChangeEvents();
  /// Puts the batch on its way back ahead of what was queued since.
  void RequeuePendingEventsBeforeLastRequest();
  /// Drops the batch on its way, and the queue unless `keepWhatFollows` and it is numbered on
  /// from that version.
  void ResetQueuesWithChangeEventVersion(uint32_t changeEventVersion, bool keepWhatFollows = false);
  /// Never lowers the game context's.
  void RaiseGameContextVersion(uint32_t version, bool save) const;
};

}  // namespace Tarnix::Core
