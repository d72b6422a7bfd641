#pragma once

#include "base/subscription.h"
#include "client/api/request_observer.h"
#include "client/change_events/change_event_queue.h"
#include "client/context/game_context_data.h"
#include "client/i_change_event_controller.h"

namespace Tarnix::Core {

class GameContextObserver;
class DeviceFlushes;

/// The queue of change events, the one batch that is on its way, and their file on the device.
class ChangeEventController final : public IChangeEventControllerInternal {
 public:
  static Ref<IChangeEventController> Instance() { return ChangeEventControllerLocator::Get(); }

  /// Above it, a server's version is refused: it leaves fewer than 2^24 numbers for the queue.
  static constexpr uint32_t kLargestServerChangeEventVersion = UINT32_MAX - (1u << 24);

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

  /// Not sent yet.
  const ChangeEventQueue& ChangeEvents() const { return _changeEvents; }
  /// Sent, and not confirmed yet.
  const ChangeEventQueue& PendingChangeEvents() const { return _pendingChangeEvents; }
  uint32_t NextChangeEventVersion() const override {
    return _changeEvents.NextChangeEventVersion();
  }
  std::string ChangeEventQueueDescription() const override { return _changeEvents.ToString(); }
  bool WaitsToKnowItsAccount() const override { return !_held.empty() || _waitsForItsAccount; }
  /// Where the events kept for `account`, which the device signs in as no longer, wait for it.
  std::string SetAsidePath(int32_t account) const;
  /// Its copy, written second and removed first.
  std::string SetAsideCopyPath(int32_t account) const;
  bool CantSendOnTimer() const override { return _cantSendOnTimer; }
  void SetCantSendOnTimer(bool cantSend) override { _cantSendOnTimer = cantSend; }
  const std::string& CachePath() const { return _cachePath; }

  void AddChangeEvent(Ref<IChangeEvent> changeEvent) override;
  void AddConsequentChangeEvent(Ref<IChangeEvent> changeEvent) override;
  /// Queues the consequences held back until now, in the order they came.
  void QueueConsequences();
  bool HasPendingChangeEvents() const override {
    return !_changeEvents.IsEmpty() || !_consequences.empty();
  }
  void AddPreCommitHook(Ref<IChangeEventPreCommitHook> hook) override {
    _preSubmitHooks.push_back(std::move(hook));
  }
  void AddPostCommitHook(Ref<IChangeEventPostCommitHook> hook) override {
    _postSubmitHooks.push_back(std::move(hook));
  }

  bool ShouldFlushChangeEvents() const {
    return !_changeEvents.IsEmpty() && _pendingChangeEvents.IsEmpty() && !_holdingInThisRun;
  }
  using IChangeEventController::FlushChangeEvents;
  void FlushChangeEvents(bool synchronousFlush, bool updateTimeSkew) override;
  void PiggybackChangeEventsOntoRequestMessage(const Ref<IAPIRequest>& requestMessage) override;

  /// Drops the queued events. Their versions are not used again.
  void DiscardChangeEvents();
  void ClearChangeEventCache() override;
  void ResetChangeEventController() override;
  uint32_t StoreGeneration() const override { return _storeGeneration; }

  void DebugForceSyncError() override;
  void DebugSubmitChangeEvents() override;
  void DebugForceSDVUpdate() override;
  void DebugAddChangeEvents();

 private:
  void Update();
  void RestartTimer();
  void HandleOnApplicationPause(bool pause);
  void HandleOnApplicationQuit() { FlushChangeEventsOnPauseOrQuit(); }
  void FlushChangeEventsOnPauseOrQuit();

  void HandleObserverGameContextUpdated(const std::string& propertyName,
                                        const GameContextValue& value);
  void GameContextUpdatedFromServer(const GameContextData& gameContextData);
  void HandleLoginRequestSuccess(const Ref<IAPIRequest>& request,
                                 const Ref<ResponseMessage>& response);
  void HandleAPIRequestSuccess(const Ref<IAPIRequest>& request,
                               const Ref<ResponseMessage>& response);
  void HandleAPIRequestError(const Ref<IAPIRequest>& request, const Ref<ResponseMessage>& response);

  void ResetPendingChangeEvents();
  void RequeuePendingEventsBeforeLastRequest();
  /// Drops the batch on its way, and the queue unless `keepWhatFollows` and it is numbered on
  /// from that version.
  void ResetQueuesWithChangeEventVersion(uint32_t changeEventVersion, bool keepWhatFollows = false);
  static bool RefusesServerVersion(uint32_t serverChangeEventVersion);
  void ResetQueuesWithServerChangeEventVersion(uint32_t serverChangeEventVersion,
                                               bool keepWhatFollows = false);
  void CheckForServerVersionMismatch(uint32_t serverChangeEventVersion);
  void RaiseGameContextVersion(uint32_t version, bool save);

  /// Writes the unconfirmed events, then the models that show them.
  void CacheChangeEvents();
  /// Whether the file now holds every unconfirmed event. It does from then on, whatever becomes
  /// of the game; it is on the device, whatever becomes of the device, once the writer of files
  /// in order has flushed it there, which the models written after it wait for.
  bool KeepUnconfirmedChangeEvents();
  /// Until the events kept so far are on the device, flushing them there if the writer hasn't:
  /// none leaves for the server before, so that a server never has an event that a device which
  /// lost its power could number again.
  void WaitUntilKeptOnTheDevice();
  void RestoreCachedChangeEvents();

  // The account that the kept events belong to. Its file is there only while a call that can move
  // the device to another account may have been applied unheard; without it the kept events are
  // the account's that the device signs in as, as they always were.
  static bool MovesTheDevice(const IAPIRequest& request);
  static bool IsLogin(const IAPIRequest& request);
  /// After a move whose answer was lost: what is queued, and what is queued from now on, waits
  /// for a login to name the account.
  void HoldUntilALoginNamesTheAccount();
  /// Before another account's state replaces this one's: what is queued or on its way, unconfirmed,
  /// waits aside for the account that the last login named.
  void SetAsideWhatWasQueued();
  /// Takes what is queued into the held events; for a login, numbering waits for its answer.
  void HoldWhatIsQueued(bool forTheLogin);
  void KeepTheirAccount();
  /// False when the file couldn't be written.
  bool KeepAccountFile(int32_t account);
  /// Renames the queue's file and its copy to the account's set-aside files; false when they are
  /// still where they were.
  bool MoveTheKeptQueueAside(int32_t account);
  /// The answer or refusal of a move: it no longer needs the queue kept aside.
  void HeardTheMove();
  /// False when the file is still there.
  bool ForgetTheirAccount();
  /// False when the queue's file or its copy is still there.
  bool RemoveKeptQueue();
  /// While the queue's file holds another account's events, which could be set aside for it
  /// neither at the login nor since: the events of the account that the device plays on are kept
  /// in that account's own set-aside file, where a start finds them when it signs in, so that no
  /// file ever holds two accounts' events under one name.
  bool KeepsBesideTheirs() const { return _heldForAnother || _holdingAside != 0 || _movingUnnamed; }
  bool KeepBesideTheirs();
  /// Once the login names the account: the events held for it go, those held for another wait
  /// aside for that one, and those set aside for this one come back.
  void SettleTheEventsOfEachAccount();
  /// False when they stay where they were.
  bool SetAside(int32_t account, const std::vector<Ref<IChangeEvent>>& events);
  /// Adds them to what waits for that account; false when the file refuses them.
  bool AddToSetAside(int32_t account, const std::vector<Ref<IChangeEvent>>& events);
  /// What waits for that account, from the file or, where the file is damaged, its copy.
  std::vector<Ref<IChangeEvent>> ReadSetAside(int32_t account) const;
  bool WriteSetAside(int32_t account, const std::vector<Ref<IChangeEvent>>& events) const;
  bool RemoveSetAside(int32_t account) const;
  /// Puts events kept for this account, with their versions, ahead of what was queued since;
  /// those that the server has are passed over.
  void TakeBack(const std::vector<Ref<IChangeEvent>>& events);

  /// Queued at the end of the frame, after what caused them.
  std::vector<Ref<IChangeEvent>> _consequences;
  ChangeEventQueue _changeEvents{1};
  ChangeEventQueue _pendingChangeEvents{1};
  Ref<IAPIRequest> _carrier;  // the request whose outcome decides the pending batch
  std::vector<Ref<IChangeEventPreCommitHook>> _preSubmitHooks;
  std::vector<Ref<IChangeEventPostCommitHook>> _postSubmitHooks;
  std::string _cachePath;
  std::string _cacheCopyPath;
  std::string _accountPath;
  /// Kept events that wait for the login to name the account, and the account they were kept for.
  std::vector<Ref<IChangeEvent>> _held;
  int32_t _heldFor = 0;
  /// Since a move's answer was lost, in this run: the events queued go on being held.
  bool _holdingInThisRun = false;
  /// A login named another account than the held events', and they couldn't be set aside then:
  /// the queue's file holds theirs alone, and the file beside it names their account.
  bool _heldForAnother = false;
  /// Since a move's answer was lost while the queue's file was another account's: this account's
  /// events, which wait for a login to name the device's account, go to its own set-aside file.
  int32_t _holdingAside = 0;
  /// Otherwise the account whose events are kept beside theirs: the one that the last login
  /// named, once it has taken back what waited for it.
  int32_t _besideOf = 0;
  /// A move is on its way, and nothing on the device could say whose the kept events are: they
  /// were moved to their account's own file, and what is queued is kept there too.
  bool _movingUnnamed = false;
  /// A start found the file that names an account, and nothing unsent: the models kept may be
  /// that account's, which the device may have left, until the login names its account.
  bool _waitsForItsAccount = false;
  /// The account that the last login named, whose events the queue numbers; 0 before it.
  int32_t _queueAccount = 0;
  std::shared_ptr<DeviceFlushes> _flushes;
  bool _hasBeenInitialized = false;  // the starting version is known
  uint32_t _storeGeneration = 0;     // resets so far
  bool _hasLoggedIn = false;
  bool _cantSendOnTimer = false;
  /// The batch in flight left events behind.
  bool _hasMoreToSend = false;
  /// The last write of the unsent events failed.
  bool _couldNotKeep = false;
  double _lastFlushChangeEventsTime = 0;
  // The defaults until `Init`: a controller is located from its waking step, and an event can come
  // before its start, as one from the models of a game that a sync error is booting again does.
  Ref<ChangeEventControllerSettings> _settings = New<ChangeEventControllerSettings>();
  Ref<GameContextObserver> _observer;
  Ref<IGameContextControllerInternal> _gameContextController;

  Subscriptions _subscriptions;
};

}  // namespace Tarnix::Core
