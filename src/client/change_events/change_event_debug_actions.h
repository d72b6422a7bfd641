#pragma once

namespace Tarnix::Core {

class ChangeEventSender;
struct ChangeEventStore;

/// What the debug menu does with the change events: a sync error on purpose, a send of what is
/// queued, a new system-data version on the server, and a few events to queue.
class ChangeEventDebugActions {
 public:
  ChangeEventDebugActions(ChangeEventStore& store, ChangeEventSender& sender)
      : _store(store), _sender(sender) {}

  /// Queues an event that the server refuses, and sends it.
  void ForceSyncError();
  void SubmitChangeEvents();
  void ForceSDVUpdate();
  void AddChangeEvents();

 private:
  ChangeEventStore& _store;
  ChangeEventSender& _sender;
};

}  // namespace Tarnix::Core
