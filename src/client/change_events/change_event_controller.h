#pragma once

#include "base/subscription.h"
#include "client/api/request_observer.h"
#include "client/change_events/change_event_accounts.h"
#include "client/change_events/change_event_answers.h"
#include "client/change_events/change_event_debug_actions.h"
#include "client/change_events/change_event_device_copy.h"
#include "client/change_events/change_event_sender.h"
#include "client/change_events/change_event_store.h"
#include "client/context/game_context_data.h"
#include "client/i_change_event_controller.h"

namespace Tarnix::Core {

class GameContextObserver;

/// The queue of change events, the one batch that is on its way, and their file on the device. Its
/// parts each do one job: the sender queues and sends, the answers hear the server, the device
/// copy keeps them, the accounts say whose they are, and the debug actions serve the debug menu.
class ChangeEventController final : public IChangeEventControllerInternal {
 public:
  static Ref<IChangeEventController> Instance() { return ChangeEventControllerLocator::Get(); }

  static constexpr uint32_t kLargestServerChangeEventVersion =
      ChangeEventAnswers::kLargestServerChangeEventVersion;

  /// The server refused a blocking request.
  static APIRequestEvent& OnSyncError();
  static Multicast<void()>& OnWillSendChangeEvents();
  /// What a handler queues leaves with that flush.
  static Multicast<void()>& OnWillSendChangeEventsOnTimerInterval();
  /// The unsent events could no longer be kept on the device, which had kept them until then: a
  /// crash before they are sent would lose them.
  static Multicast<void()>& OnCouldNotKeepChangeEvents();

  void Init(ITarnAPI& tarnAPI, IGameContextControllerInternal& gameContextController,
            Ref<ChangeEventControllerSettings> settings) override;
  void Dispose() override;
  /// One let go without its Dispose stops observing the game context with it.
  ~ChangeEventController() override;

  /// Not sent yet.
  const ChangeEventQueue& ChangeEvents() const { return _store.changeEvents; }
  /// Sent, and not confirmed yet.
  const ChangeEventQueue& PendingChangeEvents() const { return _store.pendingChangeEvents; }
  uint32_t NextChangeEventVersion() const override { return _store.NextChangeEventVersion(); }
  std::string ChangeEventQueueDescription() const override {
    return _store.changeEvents.ToString();
  }
  bool WaitsToKnowItsAccount() const override { return _accounts.WaitsToKnowItsAccount(); }
  /// Where the events kept for `account`, which the device signs in as no longer, wait for it.
  std::string SetAsidePath(int32_t account) const;
  /// Its copy, written second and removed first.
  std::string SetAsideCopyPath(int32_t account) const;
  bool CantSendOnTimer() const override { return _sender.CantSendOnTimer(); }
  void SetCantSendOnTimer(bool cantSend) override { _sender.SetCantSendOnTimer(cantSend); }
  const std::string& CachePath() const { return _deviceCopy.CachePath(); }

  void AddChangeEvent(Ref<IChangeEvent> changeEvent) override;
  void AddConsequentChangeEvent(Ref<IChangeEvent> changeEvent) override;
  /// Queues the consequences held back until now, in the order they came.
  void QueueConsequences();
  bool HasPendingChangeEvents() const override { return _sender.HasUnsentChangeEvents(); }
  void AddPreCommitHook(Ref<IChangeEventPreCommitHook> hook) override {
    _sender.AddPreCommitHook(std::move(hook));
  }
  void AddPostCommitHook(Ref<IChangeEventPostCommitHook> hook) override {
    _sender.AddPostCommitHook(std::move(hook));
  }

  bool ShouldFlushChangeEvents() const { return _sender.ShouldFlushChangeEvents(); }
  using IChangeEventController::FlushChangeEvents;
  void FlushChangeEvents(bool synchronousFlush, bool updateTimeSkew) override;
  void PiggybackChangeEventsOntoRequestMessage(const Ref<IAPIRequest>& requestMessage) override;

  /// Drops the queued events. Their versions are not used again.
  void DiscardChangeEvents();
  void ClearChangeEventCache() override;
  void ResetChangeEventController() override;
  uint32_t StoreGeneration() const override { return _store.storeGeneration; }

  void DebugForceSyncError() override;
  void DebugSubmitChangeEvents() override { _debug.SubmitChangeEvents(); }
  void DebugForceSDVUpdate() override { _debug.ForceSDVUpdate(); }
  void DebugAddChangeEvents();

 private:
  class Telling;

  void Update();
  void HandleOnApplicationPause(bool pause);
  void HandleOnApplicationQuit();
  void HandleObserverGameContextUpdated(const std::string& propertyName,
                                        const GameContextValue& value);
  void GameContextUpdatedFromServer(const GameContextData& gameContextData);
  void HandleLoginRequestSuccess(const Ref<IAPIRequest>& request,
                                 const Ref<ResponseMessage>& response);
  void HandleAPIRequestSuccess(const Ref<IAPIRequest>& request,
                               const Ref<ResponseMessage>& response);
  void HandleAPIRequestError(const Ref<IAPIRequest>& request, const Ref<ResponseMessage>& response);
  /// The game context found the client ahead of the server: the tracker hears what is queued.
  void ReportTheQueue();
  /// The game context, which owns the change-event version, hears what waits for the server
  /// whenever that may have changed, so that it never asks.
  void TellTheGameContext() const;

  ChangeEventStore _store;
  // Each holds the others that it works with; none uses them before all are made.
  ChangeEventDeviceCopy _deviceCopy{_store, _accounts};
  ChangeEventAccounts _accounts{_store, _deviceCopy, _sender};
  ChangeEventSender _sender{_store, _deviceCopy, _accounts};
  ChangeEventAnswers _answers{_store, _sender, _deviceCopy, _accounts};
  ChangeEventDebugActions _debug{_store, _sender};
  Ref<GameContextObserver> _observer;
  Subscriptions _subscriptions;
};

}  // namespace Tarnix::Core
