#pragma once

#include "base/static.h"
#include "base/subscription.h"
#include "client/api/request_observer.h"
#include "client/change_events/change_event_accounts.h"
#include "client/change_events/change_event_answers.h"
#include "client/change_events/change_event_debug_actions.h"
#include "client/change_events/change_event_device_copy.h"
#include "client/change_events/change_event_queue.h"
#include "client/change_events/change_event_sender.h"
#include "client/change_events/change_event_settings.h"
#include "client/context/game_context_data.h"
#include "client/i_change_event_controller.h"

namespace Tarnix::Core {

class GameContextObserver;
class IGameContextControllerInternal;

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
  const ChangeEventQueue& ChangeEvents() const { return _changeEvents; }
  /// Sent, and not confirmed yet.
  const ChangeEventQueue& PendingChangeEvents() const { return _pendingChangeEvents; }
  uint32_t NextChangeEventVersion() const override {
    return _changeEvents.NextChangeEventVersion();
  }
  std::string ChangeEventQueueDescription() const override { return _changeEvents.ToString(); }
  bool WaitsToKnowItsAccount() const override { return _accounts.WaitsToKnowItsAccount(); }
  /// Where the events kept for `account`, which the device signs in as no longer, wait for it.
  std::string SetAsidePath(int32_t account) const;
  /// Its copy, written second and removed first.
  std::string SetAsideCopyPath(int32_t account) const;
  bool CantSendOnTimer() const override { return _cantSendOnTimer; }
  void SetCantSendOnTimer(bool cantSend) override { _cantSendOnTimer = cantSend; }
  const std::string& CachePath() const { return _changeEventCache.CachePath(); }

  void AddChangeEvent(Ref<IChangeEvent> changeEvent) override;
  void AddConsequentChangeEvent(Ref<IChangeEvent> changeEvent) override;
  /// Queues the consequences held back until now, in the order they came.
  void QueueConsequences();
  bool HasPendingChangeEvents() const override { return _sender.HasUnsentChangeEvents(); }
  void AddPreCommitHook(Ref<IChangeEventPreCommitHook> hook) override {
    preSubmitHooks.push_back(std::move(hook));
  }
  void AddPostCommitHook(Ref<IChangeEventPostCommitHook> hook) override {
    postSubmitHooks.push_back(std::move(hook));
  }

  bool ShouldFlushChangeEvents() const { return _sender.ShouldFlushChangeEvents(); }
  using IChangeEventController::FlushChangeEvents;
  void FlushChangeEvents(bool synchronousFlush, bool updateTimeSkew) override;
  void PiggybackChangeEventsOntoRequestMessage(const Ref<IAPIRequest>& requestMessage) override;

  /// Drops the queued events. Their versions are not used again.
  void DiscardChangeEvents();
  void ClearChangeEventCache() override;
  void ResetChangeEventController() override;
  uint32_t StoreGeneration() const override { return _storeGeneration; }

  void DebugForceSyncError() override;
  void DebugSubmitChangeEvents() override { _debug.SubmitChangeEvents(); }
  void DebugForceSDVUpdate() override { _debug.ForceSDVUpdate(); }
  void DebugAddChangeEvents();

 private:
  class Telling;
  // The parts that do the controller's work, each one job, on the state that it keeps here.
  friend class ChangeEventAccounts;
  friend class ChangeEventAnswers;
  friend class ChangeEventDebugActions;
  friend class ChangeEventDeviceCopy;
  friend class ChangeEventSender;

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
  /// From the version that a server answer names: numbering goes on after it.
  void ResetQueuesWithServerChangeEventVersion(uint32_t serverChangeEventVersion,
                                               bool keepWhatFollows = false);
  /// Drops what the server says it has.
  void CheckForServerVersionMismatch(uint32_t serverChangeEventVersion);
  /// Keeps the unconfirmed events on the device, then the models that show them; its device copy
  /// writes them.
  void CacheChangeEvents() { _changeEventCache.CacheChangeEvents(); }
  /// Reads back what a run before kept, the last step of `Init`.
  void RestoreCachedChangeEvents() { _changeEventCache.RestoreCachedChangeEvents(); }
  /// Never lowers the game context's.
  void RaiseGameContextVersion(uint32_t version, bool save) const;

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

  /// Not sent yet.
  ChangeEventQueue _changeEvents{1};
  /// Sent, and not confirmed yet.
  ChangeEventQueue _pendingChangeEvents{1};
  std::vector<Ref<IChangeEventPreCommitHook>> preSubmitHooks;
  std::vector<Ref<IChangeEventPostCommitHook>> postSubmitHooks;
  /// The class-wide events, which their accessors give.
  static inline Static<APIRequestEvent> _onSyncError;
  static inline Static<Multicast<void()>> _onWillSendChangeEvents;
  static inline Static<Multicast<void()>> _onWillSendChangeEventsOnTimerInterval;
  /// The queue's file on the device, and its copy: a file alone, as a message cache keeps it,
  /// would lose every unsent event to one bit flipped in its versions, where the copy stands in.
  ChangeEventDeviceCopy _changeEventCache{*this, _accounts};
  /// The starting version is known.
  bool _hasBeenInitialized = false;
  bool _hasLoggedIn = false;
  /// The timer's reference time, on the frame clock, moved by a random offset each time it is set.
  double _lastFlushChangeEventsTime = 0;
  // The defaults until `Init`: a controller is located from its waking step, and an event can come
  // before its start, as one from the models of a game that a sync error is booting again does.
  Ref<ChangeEventControllerSettings> _settings = New<ChangeEventControllerSettings>();
  Ref<GameContextObserver> _observer;
  Ref<IGameContextControllerInternal> _gameContextController;
  // No server client is kept: `Init` subscribes to it, and the subscriptions end themselves, so
  // nothing else asks for it.
  bool _cantSendOnTimer = false;
  /// The request whose outcome decides the pending batch. Only its answer confirms the batch:
  /// another request's success says nothing of whether the batch arrived, and one that overtook it
  /// would drop events that its carrier's failure then never puts back.
  Ref<IAPIRequest> _carrier;
  /// The kept events restored could not be trusted with their versions: the server's, not the one
  /// that the models kept on the device name, numbers them.
  bool _waitForTheServersVersion = false;
  /// Resets so far.
  uint32_t _storeGeneration = 0;
  // Each holds the others that it works with; none uses them before all are made.
  ChangeEventAccounts _accounts{*this, _changeEventCache, _sender};
  ChangeEventSender _sender{*this, _changeEventCache, _accounts};
  ChangeEventAnswers _answers{*this, _sender, _accounts};
  ChangeEventDebugActions _debug{*this, _sender};
  Subscriptions _subscriptions;
  static inline Static<Multicast<void()>> _onCouldNotKeepChangeEvents;
};

}  // namespace Tarnix::Core
