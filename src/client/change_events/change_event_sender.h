#pragma once

#include <vector>

#include "client/change_events/change_event_store.h"
#include "client/i_change_event_controller.h"

namespace Tarnix::Core {

class ChangeEventAccounts;
class ChangeEventDeviceCopy;

/// Numbers and stamps the events that the game queues, and sends them: with every blocking
/// request, in batches the server takes, on a timer and on pause and quit.
class ChangeEventSender {
 public:
  ChangeEventSender(ChangeEventStore& store, ChangeEventDeviceCopy& deviceCopy,
                    ChangeEventAccounts& accounts)
      : _store(store), _deviceCopy(deviceCopy), _accounts(accounts) {}

  bool CantSendOnTimer() const { return _cantSendOnTimer; }
  void SetCantSendOnTimer(bool cantSend) { _cantSendOnTimer = cantSend; }
  void AddPreCommitHook(Ref<IChangeEventPreCommitHook> hook) {
    _preSubmitHooks.push_back(std::move(hook));
  }
  void AddPostCommitHook(Ref<IChangeEventPostCommitHook> hook) {
    _postSubmitHooks.push_back(std::move(hook));
  }

  void AddChangeEvent(Ref<IChangeEvent> changeEvent);
  void AddConsequentChangeEvent(Ref<IChangeEvent> changeEvent);
  /// Queues the consequences held back until now, in the order they came.
  void QueueConsequences();
  /// Forgets the consequences held back, for a switch of account.
  void DropConsequences() { _consequences.clear(); }
  bool HasUnsentChangeEvents() const {
    return !_store.changeEvents.IsEmpty() || !_consequences.empty();
  }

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
  ChangeEventStore& _store;
  ChangeEventDeviceCopy& _deviceCopy;
  ChangeEventAccounts& _accounts;
  /// Queued at the end of the frame, after what caused them.
  std::vector<Ref<IChangeEvent>> _consequences;
  std::vector<Ref<IChangeEventPreCommitHook>> _preSubmitHooks;
  std::vector<Ref<IChangeEventPostCommitHook>> _postSubmitHooks;
  bool _cantSendOnTimer = false;
  bool _hasMoreToSend = false;
  double _lastFlushChangeEventsTime = 0;
};

}  // namespace Tarnix::Core
