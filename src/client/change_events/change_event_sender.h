#pragma once

#include <vector>

#include "client/change_events/change_event_queue.h"
#include "client/i_change_event_controller.h"

namespace Tarnix::Core {

class ChangeEventAccounts;
class ChangeEventController;
class ChangeEventDeviceCopy;

/// Numbers and stamps the events that the game queues, and sends them: with every blocking
/// request, in batches the server takes, on a timer and on pause and quit.
class ChangeEventSender {
 public:
  ChangeEventSender(ChangeEventController& controller, ChangeEventDeviceCopy& deviceCopy,
                    ChangeEventAccounts& accounts)
      : _controller(controller), _deviceCopy(deviceCopy), _accounts(accounts) {}

  void AddChangeEvent(Ref<IChangeEvent> changeEvent);
  void AddConsequentChangeEvent(Ref<IChangeEvent> changeEvent);
  /// Queues the consequences held back until now, in the order they came.
  void QueueConsequences();
  /// Forgets the consequences held back, for a switch of account.
  void DropConsequences() { _consequences.clear(); }
  bool HasUnsentChangeEvents() const;

  bool ShouldFlushChangeEvents() const;
  void FlushChangeEvents(bool synchronousFlush, bool updateTimeSkew);
  void FlushChangeEventsOnPauseOrQuit();
  void PiggybackChangeEventsOntoRequestMessage(const Ref<IAPIRequest>& requestMessage);
  /// Each frame: the timer's flush.
  void Update();
  void RestartTimer();
  /// Whether the batch in flight left events behind, which follow once it is confirmed; asked once.
  bool TakeWhetherMoreFollow() { return std::exchange(_hasMoreToSend, false); }

 private:
  ChangeEventController& _controller;
  ChangeEventDeviceCopy& _deviceCopy;
  ChangeEventAccounts& _accounts;
  /// Queued at the end of the frame, after what caused them.
  std::vector<Ref<IChangeEvent>> _consequences;
  bool _hasMoreToSend = false;
};

}  // namespace Tarnix::Core
