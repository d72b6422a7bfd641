#pragma once

#include "base/delegate.h"
#include "base/object.h"

namespace Tarnix {
class IChangeEvent;
}

namespace Tarnix::Core {

class ChangeEventSender;
class ChangeEventController;

/// What the debug menu does with the change events: a sync error on purpose, a send of what is
/// queued, a new system-data version on the server, and a few events to queue.
class ChangeEventDebugActions {
 public:
  ChangeEventDebugActions(ChangeEventController& controller, ChangeEventSender& sender)
      : _controller(controller), _sender(sender) {}

  /// Queues an event that the server refuses, and sends it.
  void ForceSyncError();
  void SubmitChangeEvents();
  void ForceSDVUpdate();
  /// Queues the dormant board's sample event, when the dormant game serves one, and a sample of
  /// the device's performance.
  void AddChangeEvents();

  /// The board's sample event, a tap on its first cell: the dormant game serves it, since the live
  /// game names none of its records.
  static Delegate<Ref<IChangeEvent>()>& SampleBoardEventHook();

 private:
  ChangeEventController& _controller;
  ChangeEventSender& _sender;
};

}  // namespace Tarnix::Core
