#include "client/change_events/change_event_controller.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>

#include "base/lists.h"
#include "base/log.h"
#include "client/api/request_builder.h"
#include "client/api/tarn_api.h"
#include "client/change_events/change_event_factory.h"
#include "client/change_events/change_event_settings.h"
#include "client/context/game_context_controller.h"
#include "client/context/login_controller.h"
#include "client/context/user_info.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "core/lifecycle/engine_lifecycle_helper.h"
#include "core/time/time_utils.h"
#include "engine/runtime/random.h"
#include "engine/runtime/time.h"
#include "engine/runtime/workers.h"
#include "engine/storage/files.h"
#include "platform/device/device_utils.h"
#include "platform/diagnostics/breadcrumb.h"
#include "platform/diagnostics/tracker_events.h"
#include "platform/tracking/diagnostic_rows.h"
#include "protocol/messages/change_events/cell_events.gen.h"
#include "protocol/messages/change_events/quest_events.gen.h"
#include "protocol/messages/change_events/tracking_events.gen.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/api/social_sign_on.gen.h"
#include "protocol/messages/core/game_context.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/protobuf_cache.h"

namespace Tarnix::Core {
namespace {

using Self = ChangeEventController;
using ChangeEventCache = ProtobufCache<ChangeEventMessageList>;

/// A batch well inside the server's limit of 4 MB a request, and far beyond a day's play.
constexpr size_t kMaxEventsPerBatch = 2000;
constexpr size_t kMaxBytesPerBatch = 1 << 20;

Static<APIRequestEvent> syncError;
Static<Multicast<void()>> willSend;
Static<Multicast<void()>> willSendOnTimer;
Static<Multicast<void()>> couldNotKeep;

/// 0 when the answer names none.
uint32_t ServerVersionIn(const ResponseMessage& response) {
  if (!response.gameContext) return 0;
  return ProtobufMessage::Deserialize<GameContextMessage>(*response.gameContext)
      ->ChangeEventVersion();
}

std::vector<Ref<IChangeEvent>> EventsIn(const Ref<ChangeEventMessageList>& list) {
  if (!list) return {};
  return ChangeEventMessageListExtensions::GetChangeEventList(*list);
}

uint32_t KeptVersionOf(const Ref<IChangeEvent>& event) {
  const auto header = event->GetChangeEventMessage();
  return header ? header->version : 0;
}

/// Whether `copy` is a later state of the same queue than `events`: it reaches further, and each
/// version that both hold is the same event in both. A file cut short where an event ended, or one
/// that a loss of power took back to an earlier write, is such an earlier state. A file written
/// after a reset of the numbering, whose copy a kill left behind, holds other events under the
/// same versions, and stands.
bool IsEarlierStateOf(const std::vector<Ref<IChangeEvent>>& events,
                      const std::vector<Ref<IChangeEvent>>& copy) {
  if (events.empty() || copy.empty()) return false;
  if (KeptVersionOf(copy.back()) <= KeptVersionOf(events.back())) return false;
  std::map<uint32_t, Bytes> copied;
  for (const Ref<IChangeEvent>& event : copy) copied[KeptVersionOf(event)] = event->Serialize();
  return std::ranges::all_of(events, [&](const Ref<IChangeEvent>& event) {
    const auto same = copied.find(KeptVersionOf(event));
    return same == copied.end() || same->second == event->Serialize();
  });
}

std::string VersionsOf(const std::vector<Ref<IChangeEvent>>& events) {
  if (events.empty()) return "none";
  return Format("v{0}-v{1}", KeptVersionOf(events.front()), KeptVersionOf(events.back()));
}

/// An account's id as the file holds it, or 0 when the text is none.
int32_t AccountIn(std::string_view text) {
  int32_t account = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, account);
  return error == std::errc() && stop == end && account > 0 ? account : 0;
}

/// The account that the file names, or 0 when there is none or it can't be read: the kept events
/// then go as they always did. The id is written twice, a line each, so that a file cut short,
/// written twice over or spoiled in a byte names no account rather than another; a file of one id
/// alone, as the first builds to keep it wrote, is read as it stands.
int32_t TheirAccount(const std::string& path) {
  const std::optional<std::string> text = Files::Read(path);
  if (!text) return 0;
  const std::string_view whole = *text;
  int32_t account = 0;
  if (const size_t line = whole.find('\n'); line == std::string_view::npos) {
    account = AccountIn(whole);
  } else if (const std::string_view first = whole.substr(0, line + 1);
             whole.size() == 2 * first.size() && whole.substr(first.size()) == first) {
    account = AccountIn(first.substr(0, line));
  }
  if (account < 1)
    Log::Warning("{0} names no account; the kept change events go as they are", path);
  return account;
}

/// The server's refusal of a call whose session it doesn't know, with the HTTP status that says so.
bool IsRefusedForWantOfSession(const ResponseMessage& response) {
  constexpr int kUnauthorized = 401;
  const Ref<ErrorMessage> error = response.GetErrorMessage();
  return error && error->errorType == ErrorMessage::ErrorType::CallResultError &&
         error->code == kUnauthorized;
}

}  // namespace

/// Which writes of the events' file are known to be on the device. Written on the main thread,
/// flushed there or by the writer of files in order, whichever comes first.
class DeviceFlushes {
 public:
  /// For a write just made; returns its number.
  uint64_t Ask() { return ++_asked; }
  /// Every write up to `write` is on the device.
  void Done(uint64_t write) {
    uint64_t done = _done.load();
    while (done < write && !_done.compare_exchange_weak(done, write)) {
    }
  }
  uint64_t Asked() const { return _asked; }
  bool AllDone() const { return _done.load() >= _asked; }

 private:
  uint64_t _asked = 0;  // the main thread's alone
  std::atomic<uint64_t> _done = 0;
};

APIRequestEvent& ChangeEventController::OnSyncError() {
  return *syncError;
}

Multicast<void()>& ChangeEventController::OnWillSendChangeEvents() {
  return *willSend;
}

Multicast<void()>& ChangeEventController::OnWillSendChangeEventsOnTimerInterval() {
  return *willSendOnTimer;
}

Multicast<void()>& ChangeEventController::OnCouldNotKeepChangeEvents() {
  return *couldNotKeep;
}

void ChangeEventController::Init(ITarnAPI& tarnAPI,
                                 IGameContextControllerInternal& gameContextController,
                                 Ref<ChangeEventControllerSettings> settings) {
  _observer = New<GameContextObserver>();
  _observer->propertyName = GameContextMessage::kChangeEventVersion;
  _observer->provider = &gameContextController;
  _observer->GameContextUpdated += BindWeak(this, &Self::HandleObserverGameContextUpdated);
  _observer->Subscribe();

  _gameContextController = &gameContextController;
  _settings = std::move(settings);
  _cantSendOnTimer = _settings->cantSendOnTimer;
  _changeEvents = ChangeEventQueue(1);
  _pendingChangeEvents = ChangeEventQueue(1);
  _held.clear();
  _heldFor = 0;
  _holdingInThisRun = false;
  _heldForAnother = false;
  _holdingAside = 0;
  _besideOf = 0;
  _movingUnnamed = false;
  _waitsForItsAccount = false;
  _queueAccount = 0;
  _cachePath = DeviceUtils::Instance()->PersistentDataPath() + "/changeEvents.pb";
  _cacheCopyPath = DeviceUtils::Instance()->PersistentDataPath() + "/changeEvents.copy.pb";
  _accountPath = DeviceUtils::Instance()->PersistentDataPath() + "/changeEvents.account";
  if (!_flushes) _flushes = std::make_shared<DeviceFlushes>();

  _subscriptions += GameContextController::OnGameContextUpdatedFromServer().Subscribe(
      Bind(this, &Self::GameContextUpdatedFromServer));
  _subscriptions +=
      tarnAPI.APIRequestSuccess().Subscribe(Bind(this, &Self::HandleAPIRequestSuccess));
  _subscriptions += tarnAPI.APIRequestError().Subscribe(Bind(this, &Self::HandleAPIRequestError));
  _subscriptions +=
      LoginController::OnLoginSuccess().Subscribe(Bind(this, &Self::HandleLoginRequestSuccess));
  EngineLifecycleHelper::RegisterForUpdate(Bind(this, &Self::Update));
  EngineLifecycleHelper::RegisterForLateUpdate(Bind(this, &Self::QueueConsequences));
  ApplicationLifecycleUtils::RegisterForApplicationPause(
      Bind(this, &Self::HandleOnApplicationPause));
  ApplicationLifecycleUtils::RegisterForApplicationQuit(Bind(this, &Self::HandleOnApplicationQuit));

  RestoreCachedChangeEvents();
}

void ChangeEventController::Dispose() {
  if (!_observer) return;

  EngineLifecycleHelper::UnregisterForUpdate(Bind(this, &Self::Update));
  EngineLifecycleHelper::UnregisterForLateUpdate(Bind(this, &Self::QueueConsequences));
  _subscriptions.Clear();
  ApplicationLifecycleUtils::UnregisterForApplicationPause(
      Bind(this, &Self::HandleOnApplicationPause));
  ApplicationLifecycleUtils::UnregisterForApplicationQuit(
      Bind(this, &Self::HandleOnApplicationQuit));
  std::exchange(_observer, nullptr)->Dispose();
  QueueConsequences();
  CacheChangeEvents();
}

// Queueing and sending

void ChangeEventController::AddChangeEvent(Ref<IChangeEvent> changeEvent) {
  if (!ChangeEventQueue::CheckEvent(changeEvent)) return;
  changeEvent = ChangeEventFactory::MakeChangeEventWrapper(changeEvent);
  const Ref<ChangeEventMessage> header = changeEvent->GetChangeEventMessage();
  if (header->time == 0) header->time = TimeUtils::Now();

  for (const auto& hook : std::vector(_preSubmitHooks)) {
    if (hook)
      changeEvent = hook->EditChangeEventBeforeSubmit(changeEvent, NextChangeEventVersion());
  }
  if (!ChangeEventQueue::CheckEvent(changeEvent)) return;

  const uint32_t version = NextChangeEventVersion();
  _changeEvents.AddChangeEvent(changeEvent);
  RaiseGameContextVersion(version, false);
  for (const auto& hook : std::vector(_postSubmitHooks)) {
    if (hook) hook->HandleActionsAfterSubmit(version);
  }
  if (_settings->offlineCacheUpdateMode == OfflineCacheUpdateMode::UpdateOnAdd) CacheChangeEvents();
}

void ChangeEventController::AddConsequentChangeEvent(Ref<IChangeEvent> changeEvent) {
  if (ChangeEventQueue::CheckEvent(changeEvent)) _consequences.push_back(std::move(changeEvent));
}

void ChangeEventController::QueueConsequences() {
  // An event queued meanwhile by one of them waits for the next round.
  for (Ref<IChangeEvent>& changeEvent : std::exchange(_consequences, {}))
    AddChangeEvent(std::move(changeEvent));
}

void ChangeEventController::RestartTimer() {
  // The jitter keeps clients that started together from sending together.
  const float reach = _settings->changeEventTimerIntervalWindowWidth / 2;
  _lastFlushChangeEventsTime = std::max(0.0, Time::PreciseNow() + Random::Range(-reach, reach));
}

void ChangeEventController::Update() {
  if (!_hasBeenInitialized || _cantSendOnTimer) return;
  if (Time::PreciseNow() - _lastFlushChangeEventsTime <= _settings->changeEventTimerInterval)
    return;

  RestartTimer();
  if (ShouldFlushChangeEvents()) OnWillSendChangeEventsOnTimerInterval()();
  FlushChangeEvents(false, true);
}

void ChangeEventController::FlushChangeEvents(bool synchronousFlush, bool updateTimeSkew) {
  QueueConsequences();
  if (!ShouldFlushChangeEvents()) return;
  RestartTimer();
  if (_settings->offlineCacheUpdateMode == OfflineCacheUpdateMode::UpdateOnFlush)
    CacheChangeEvents();
  if (!_hasLoggedIn) return;

  // Like any blocking request, it takes the events when its turn comes.
  RequestBuilder::WithMessage<ApplyChangesMessage>()
      .WithIsSynchronous(synchronousFlush)
      .WithUpdateTimeSkew(updateTimeSkew)
      .Perform();
}

void ChangeEventController::HandleOnApplicationPause(bool pause) {
  if (pause) FlushChangeEventsOnPauseOrQuit();
}

void ChangeEventController::FlushChangeEventsOnPauseOrQuit() {
  const bool cachesOnAdd = _settings->offlineCacheUpdateMode == OfflineCacheUpdateMode::UpdateOnAdd;
  LeaveBreadcrumb("ChangeEventController#FlushChangeEventsOnPauseOrQuit: {0}",
                  cachesOnAdd ? "UpdateOnAdd" : "UpdateOnFlush");
  QueueConsequences();
  if (cachesOnAdd || !ShouldFlushChangeEvents()) CacheChangeEvents();  // else the flush does it
  FlushChangeEvents(true, false);
  // A game sent to the background may be ended with its device's next loss of power.
  WaitUntilKeptOnTheDevice();
}

void ChangeEventController::PiggybackChangeEventsOntoRequestMessage(
    const Ref<IAPIRequest>& requestMessage) {
  RestartTimer();
  if (MovesTheDevice(*requestMessage)) KeepTheirAccount();
  if (IAPIRequestExtensions::IsBlockingCall(*requestMessage)) QueueConsequences();
  if (_holdingInThisRun) {
    // Whichever account the device is on now, these aren't sure to be its own: none goes.
    HoldWhatIsQueued(IsLogin(*requestMessage));
    return;
  }
  // Until the server's version is known the events have no numbers it would take: they wait.
  if (!_hasBeenInitialized || !ShouldFlushChangeEvents() ||
      !IAPIRequestExtensions::IsBlockingCall(*requestMessage))
    return;

  OnWillSendChangeEvents()();
  WaitUntilKeptOnTheDevice();
  // The server refuses a body of more than a few megabytes: a long queue, of a player who was
  // offline for days, goes in batches, each confirmed or put back on its own.
  std::vector<Ref<SelfDescribingProtobufMessage>> batch =
      _changeEvents.GetSelfDescribedMessageList();
  size_t count = 0;
  size_t bytes = 0;
  for (; count < batch.size() && count < kMaxEventsPerBatch; ++count) {
    const SelfDescribingProtobufMessage& entry = *batch[count];
    bytes += entry.messageType.size() + (entry.messageData ? entry.messageData->size() : 0) + 16;
    if (count > 0 && bytes > kMaxBytesPerBatch) break;
  }
  batch.resize(count);
  _hasMoreToSend = count < _changeEvents.ToArray().size();
  requestMessage->GetRequestMessage()->changeEvents = std::move(batch);
  _pendingChangeEvents = _changeEvents.TakeFirst(count);
  _carrier = requestMessage;
  LeaveBreadcrumb("ChangeEventController#PiggybackChangeEvents {0}",
                  Count(_pendingChangeEvents.ToArray()));
}

// What the server says

void ChangeEventController::HandleObserverGameContextUpdated(const std::string&,
                                                             const GameContextValue& value) {
  if (_hasBeenInitialized) return;
  if (const auto* version = std::get_if<uint32_t>(&value))
    ResetQueuesWithServerChangeEventVersion(*version);
  _hasBeenInitialized = true;
  // What waited for its numbers has them now, and can be kept.
  if (!_changeEvents.IsEmpty() &&
      _settings->offlineCacheUpdateMode == OfflineCacheUpdateMode::UpdateOnAdd)
    CacheChangeEvents();
}

void ChangeEventController::GameContextUpdatedFromServer(const GameContextData& gameContextData) {
  const GameContextValue* value = gameContextData.Find(GameContextMessage::kChangeEventVersion);
  if (const auto* version = std::get_if<uint32_t>(value)) CheckForServerVersionMismatch(*version);
}

void ChangeEventController::HandleLoginRequestSuccess(const Ref<IAPIRequest>&,
                                                      const Ref<ResponseMessage>&) {
  _hasLoggedIn = true;
  // The account whose models the game plays on from now on, and whose events it numbers.
  if (UserInfo::IsAvailable() && UserInfo::Instance()->Id() > 0 &&
      !(LoginController::IsInstantiated() && LoginController::Instance()->forceTimedOutLogin))
    _queueAccount = UserInfo::Instance()->Id();
  SettleTheEventsOfEachAccount();
  RestartTimer();
}

void ChangeEventController::HandleAPIRequestSuccess(const Ref<IAPIRequest>& request,
                                                    const Ref<ResponseMessage>& response) {
  // Its answer is heard: the device is where the answer says, and whoever handles a move resets
  // the queue for the next account before the next frame. One that opens another session is
  // another account's: until the reset has followed, the models kept are still the account's that
  // the device left, and the file that names it stays, so that a start after a kill waits for its
  // login rather than show them. While the queue's file is another account's, the file names
  // them, whatever this call did.
  const bool movedAway = MovesTheDevice(*request) && response->callResult->clearLocalData &&
                         response->callResult->session &&
                         response->callResult->session->token != request->GetRequestMessage()->st;
  if (MovesTheDevice(*request) && !movedAway && !KeepsBesideTheirs()) ForgetTheirAccount();
  if (MovesTheDevice(*request)) HeardTheMove();
  if (request == _carrier && !response->callResult->clearLocalData &&
      !_pendingChangeEvents.IsEmpty() &&
      ServerVersionIn(*response) < _pendingChangeEvents.LastChangeEventVersion()) {
    // The server names its version in every answer to a call that carries events. One that
    // doesn't reach the batch is not its answer: cut short where a record ended, or an earlier
    // call's. The batch goes again with the next send, and what the server has of it already is
    // passed over.
    Log::Warning(
        "The answer to {0} doesn't say that the server has change events {1}; they go again",
        request->GetRequestMessage()->method, _pendingChangeEvents.VersionDescription());
    RequeuePendingEventsBeforeLastRequest();
    _hasMoreToSend = false;
  } else if (request == _carrier) {
    ResetPendingChangeEvents();
    // The rest of a long queue follows at once, rather than a batch at each tick of the timer.
    if (std::exchange(_hasMoreToSend, false) && !_cantSendOnTimer) FlushChangeEvents(false);
  }
  // What the account that the device leaves queued while the move was on its way waits aside for
  // it. An answer that throws the state out for a refused event of the same account drops what
  // builds on it, as any does.
  if (movedAway) {
    SetAsideWhatWasQueued();
    _queueAccount = 0;  // until a login names the account that the device is on now
  }
  // What was queued meanwhile builds on the state that the server has just thrown out.
  if (response->callResult->clearLocalData)
    ResetQueuesWithServerChangeEventVersion(ServerVersionIn(*response));
}

void ChangeEventController::HandleAPIRequestError(const Ref<IAPIRequest>& request,
                                                  const Ref<ResponseMessage>& response) {
  // A call without a session, as after a login that failed, is turned away before the server
  // reads its events: that is no sync error. The events wait, and the login goes again now.
  const bool wantsSession = IsRefusedForWantOfSession(*response);
  // A login on its way brings a session already; asked for again, it would be taken as dropped.
  if (wantsSession && LoginController::IsInstantiated() &&
      !LoginController::Instance()->IsLoggingIn())
    LoginController::Instance()->forceTimedOutLogin = true;
  // A blocking call refused with no change events on it was refused for itself: that is its
  // asker's failure, which the observer hears, and no sync error.
  const bool carriedEvents = !request->GetRequestMessage()->changeEvents.empty();
  const bool isSyncError = !response->IsConnectionError() && !wantsSession &&
                           IAPIRequestExtensions::IsBlockingCall(*request) && carriedEvents;
  LeaveBreadcrumb("ChangeEventController#HandleAPIRequestError. isSyncError? {0}", isSyncError);
  // Refused, the call moved nothing; lost on the way, it may have.
  if (MovesTheDevice(*request) && !response->IsConnectionError() && !KeepsBesideTheirs())
    ForgetTheirAccount();
  if (MovesTheDevice(*request) && !response->IsConnectionError()) HeardTheMove();
  const bool mayHaveMoved = MovesTheDevice(*request) && response->IsConnectionError();

  // Unless the server says how far it got, the batch may not have arrived.
  const uint32_t serverVersion = isSyncError ? ServerVersionIn(*response) : 0;
  if (serverVersion != 0) {
    // The server passes over an event it refuses and applies the rest of the batch.
    ResetQueuesWithServerChangeEventVersion(serverVersion, true);
  } else if (request == _carrier) {
    RequeuePendingEventsBeforeLastRequest();
  }
  if (mayHaveMoved) HoldUntilALoginNamesTheAccount();
  if (!isSyncError) return;

  const Ref<RequestMessage> envelope = request->GetRequestMessage();
  QzLog::SyncErrorTracker::SendSyncErrorQzLogTrackData(envelope->method, envelope->changeEvents);
  // No dialog tells the player: the game context that comes with the refusal puts their state
  // right, and numbering restarts at the server's.
  Log::Warning("Sync error: the server refused the change events of {0}", envelope->method);
  OnSyncError().RaiseEach(
      [](const std::exception& error) { Log::Exception(error, "a listener of a sync error"); },
      request, response);
}

void ChangeEventController::ResetPendingChangeEvents() {
  LeaveBreadcrumb("ChangeEventController#ResetPendingChangeEvents");
  _pendingChangeEvents = ChangeEventQueue(_changeEvents.BaseChangeEventVersion());
  _carrier = nullptr;
  RaiseGameContextVersion(_changeEvents.BaseChangeEventVersion() - 1, true);
}

void ChangeEventController::RequeuePendingEventsBeforeLastRequest() {
  _pendingChangeEvents.AddEventsFromQueue(_changeEvents);
  _changeEvents = std::move(_pendingChangeEvents);
  ResetPendingChangeEvents();
}

void ChangeEventController::ResetQueuesWithChangeEventVersion(uint32_t changeEventVersion,
                                                              bool keepWhatFollows) {
  _pendingChangeEvents = ChangeEventQueue(changeEventVersion);
  _carrier = nullptr;
  if (!std::exchange(_hasBeenInitialized, true)) {
    // What the player did before the numbering was known is numbered from here on.
    ChangeEventQueue numbered(changeEventVersion);
    numbered.AddEventsFromQueue(_changeEvents);
    _changeEvents = std::move(numbered);
    return;
  }
  // Events queued after the batch, numbered on from the server's version, are still what the
  // player did: the server takes them as they come.
  const bool follows =
      keepWhatFollows && changeEventVersion == _changeEvents.BaseChangeEventVersion();
  if (changeEventVersion != NextChangeEventVersion() && !follows)
    _changeEvents = ChangeEventQueue(changeEventVersion);
}

/// The events that follow would have to be numbered past the largest version there is, which
/// would wrap to 0 and be skipped by the server as applied long ago. A queue must have room for
/// many more events than it ever holds at once: a player offline for days queues thousands.
bool ChangeEventController::RefusesServerVersion(uint32_t serverChangeEventVersion) {
  if (serverChangeEventVersion <= kLargestServerChangeEventVersion) return false;
  Log::Warning(
      "Sync error: the server's change-event version {0} leaves too few numbers for the events "
      "that follow; the queue keeps its own",
      serverChangeEventVersion);
  return true;
}

void ChangeEventController::ResetQueuesWithServerChangeEventVersion(
    uint32_t serverChangeEventVersion, bool keepWhatFollows) {
  if (serverChangeEventVersion == 0 || RefusesServerVersion(serverChangeEventVersion)) return;
  ResetQueuesWithChangeEventVersion(serverChangeEventVersion + 1, keepWhatFollows);
  // The dropped events must not come back after a crash, under versions that are free again;
  // those held for an account that the login hasn't named yet stay kept.
  if (!_changeEvents.IsEmpty()) return;
  if (_held.empty() && !KeepsBesideTheirs()) {
    ClearChangeEventCache();
  } else {
    KeepUnconfirmedChangeEvents();
  }
}

void ChangeEventController::CheckForServerVersionMismatch(uint32_t serverChangeEventVersion) {
  // An answer that overtook the batch knows nothing of it, and would set the numbering back. Events
  // that wait for the first version are numbered from it, not measured against it.
  if (!_hasBeenInitialized || !_pendingChangeEvents.IsEmpty() || _holdingInThisRun ||
      RefusesServerVersion(serverChangeEventVersion))
    return;
  _changeEvents.DiscardChangeEventsBeforeVersion(serverChangeEventVersion + 1);
  _pendingChangeEvents.SetBaseChangeEventVersion(_changeEvents.BaseChangeEventVersion());
}

void ChangeEventController::RaiseGameContextVersion(uint32_t version, bool save) {
  if (_gameContextController) _gameContextController->UpdateChangeEventVersion(version, save);
}

// The device's copy

void ChangeEventController::CacheChangeEvents() {
  if (!_hasBeenInitialized) return;
  RaiseGameContextVersion(_changeEvents.LastChangeEventVersion(), false);
  // The models kept on the device show what these events did, and their header names the last
  // one's version: the events are kept first, so that a crash at any moment leaves the models no
  // further on than their events. Models kept ahead would show a player what the server never
  // hears of, and the next events would be numbered past the lost ones.
  if (!_settings->disableCECache && !KeepUnconfirmedChangeEvents()) return;
  GameContextController::SaveUserToOfflineCache();
}

bool ChangeEventController::KeepUnconfirmedChangeEvents() {
  // Held for an account that a login said the device has left, since they couldn't be set aside
  // then: tried again before this account's events are kept.
  if (_heldForAnother && !_held.empty() && SetAside(_heldFor, _held)) {
    Log::Warning("Set aside {0} change events, {1}, kept for account {2}, which the device left",
                 Count(_held), VersionsOf(_held), _heldFor);
    _held.clear();
  }
  // Theirs are in their own file now. The queue's file, which holds theirs alone, and the file
  // beside it that names their account go before this account's events take the queue's file, so
  // that a kill in between hands this account's events to nobody else.
  bool leftTheirs = false;
  if (_heldForAnother && _held.empty() && _holdingAside == 0 && RemoveKeptQueue() &&
      ForgetTheirAccount()) {
    _heldForAnother = false;
    leftTheirs = true;
  }
  if (KeepsBesideTheirs()) return KeepBesideTheirs();

  // Events held for an account that the login hasn't named yet stay ahead of the rest.
  std::vector<Ref<IChangeEvent>> unconfirmed = _held;
  unconfirmed.insert(unconfirmed.end(), _pendingChangeEvents.begin(), _pendingChangeEvents.end());
  unconfirmed.insert(unconfirmed.end(), _changeEvents.begin(), _changeEvents.end());
  LeaveBreadcrumb("ChangeEventController#CacheChangeEvents - start: {0}", Count(unconfirmed));
  // They still go to the server from memory, but a crash before then would lose them. A second
  // copy, written after the first, stands in for a file that is damaged later. The copy is on the
  // device once written; the file is kept through the game's end at once, and on the device once
  // the writer of files in order has flushed it between the frames, or a send has: until then
  // its copy stands in for it through a loss of power too.
  const auto list = New<ChangeEventMessageList>(unconfirmed);
  const bool kept = ChangeEventCache(_cachePath).WriteToCacheUnflushed(list) &&
                    ChangeEventCache(_cacheCopyPath).WriteToCache(list);
  if (kept) {
    // Ahead of the models that the same save queues behind it.
    Workers::RunInOrder([flushes = _flushes, path = _cachePath, write = _flushes->Ask()] {
      if (ProtobufCacheFile::FlushToDevice(path)) flushes->Done(write);
    });
  } else {
    Log::Warning("Could not keep {0} unsent change events in {1}; the models are kept as they were",
                 Count(unconfirmed), _cachePath);
  }
  // Said once each time the device stops keeping them, not at every event.
  if (!kept && !std::exchange(_couldNotKeep, true)) OnCouldNotKeepChangeEvents()();
  if (kept) _couldNotKeep = false;
  // What was kept beside theirs is in the queue's file now.
  if (kept && leftTheirs && UserInfo::IsAvailable() && UserInfo::Instance()->Id() > 0 &&
      !RemoveSetAside(UserInfo::Instance()->Id())) {
    Log::Warning("Could not remove {0}; the server passes over its events at a later login",
                 SetAsidePath(UserInfo::Instance()->Id()));
  }
  LeaveBreadcrumb("ChangeEventController#CacheChangeEvents - done: {0}", Count(unconfirmed));
  return kept;
}

bool ChangeEventController::KeepBesideTheirs() {
  const int32_t account = _holdingAside != 0 ? _holdingAside : _besideOf;
  // Numbered by a login whose account hasn't taken back what waits for it yet: kept once it has,
  // in the same frame, so that none takes the version of one that waits.
  if (account == 0) return true;
  std::vector<Ref<IChangeEvent>> own(_pendingChangeEvents.begin(), _pendingChangeEvents.end());
  own.insert(own.end(), _changeEvents.begin(), _changeEvents.end());
  // Added to what waits there: some of them may have left the memory for that file already, or
  // wait there for a login to take them back. The server passes over those that it has.
  const bool kept = own.empty() || AddToSetAside(account, own);
  // Theirs stay alone in the queue's file, which the file beside it names them for.
  if (!_held.empty()) {
    const auto list = New<ChangeEventMessageList>(_held);
    if (!ChangeEventCache(_cachePath).WriteToCache(list) ||
        !ChangeEventCache(_cacheCopyPath).WriteToCache(list)) {
      Log::Warning("Could not keep again the {0} change events of account {1} in {2}", Count(_held),
                   _heldFor, _cachePath);
    }
  }
  if (!kept) {
    Log::Warning(
        "Could not keep {0} unsent change events of account {1} in {2}; the models are "
        "kept as they were",
        Count(own), account, SetAsidePath(account));
  }
  if (!kept && !std::exchange(_couldNotKeep, true)) OnCouldNotKeepChangeEvents()();
  if (kept) _couldNotKeep = false;
  return kept;
}

void ChangeEventController::WaitUntilKeptOnTheDevice() {
  // Usually the writer has flushed them between the frames; the writer may be busy with a large
  // save of the models, so a send that comes first flushes them itself rather than wait for it.
  if (!_flushes || _flushes->AllDone()) return;
  const uint64_t written = _flushes->Asked();
  if (ProtobufCacheFile::FlushToDevice(_cachePath)) {
    _flushes->Done(written);
  } else {
    Log::Warning("Could not flush the unsent change events in {0} to the device", _cachePath);
  }
}

void ChangeEventController::RestoreCachedChangeEvents() {
  const bool wasKept = ChangeEventCache(_cachePath).CacheExists();
  std::vector<Ref<IChangeEvent>> events = EventsIn(ChangeEventCache(_cachePath).ReadFromCache());
  // The copy is written after the file and is gone whenever the file is cleared: it holds what
  // the file held, or held one write before, which the models kept are no further on than.
  const std::vector<Ref<IChangeEvent>> copy =
      EventsIn(ChangeEventCache(_cacheCopyPath).ReadFromCache());
  if ((events.empty() && !copy.empty()) || IsEarlierStateOf(events, copy)) {
    if (wasKept) {
      Log::Warning("The kept change events in {0} are damaged; their copy restores them",
                   _cachePath);
    }
    events = copy;
  }
  // An event that lost its header can't be numbered or checked by the server: it goes, the rest
  // stay.
  if (const size_t broken = std::erase_if(events, std::not_fn(ChangeEventQueue::CheckEvent)))
    Log::Warning("Dropped {0} kept change events that had no header", broken);

  if (const int32_t account = TheirAccount(_accountPath); account > 0) {
    if (!events.empty() && !_settings->disableCECache) {
      // A call that moves the device to another account may have been applied, and the game
      // ended before it heard: the login that follows may name another account, which must not
      // take these. They wait, untouched and kept, until it names one.
      _held = std::move(events);
      _heldFor = account;
      Log::Info(
          "{0} kept change events, {1}, are account {2}'s, which the device may have left; they "
          "wait for the login to name its account",
          Count(_held), VersionsOf(_held), account);
      return;
    }
    if (events.empty() && !_settings->disableCECache) {
      // Nothing was unsent, but the models kept are still that account's: a start that showed
      // them would number what the player does there on from its version, for whichever account
      // the login names. The file goes once the login has named one.
      _waitsForItsAccount = true;
      Log::Info(
          "The kept models are account {0}'s, which the device may have left; the start "
          "waits for the login to name its account",
          account);
      ClearChangeEventCache();
      return;
    }
  }
  ForgetTheirAccount();  // none left to hold, or it named no account

  // Otherwise the file stays until it is rewritten, so that a crash before then loses nothing.
  if (events.empty() || _settings->disableCECache) ClearChangeEventCache();
  if (events.empty()) return;

  ResetQueuesWithChangeEventVersion(events.front()->GetChangeEventMessage()->version);
  for (const Ref<IChangeEvent>& event : events)
    _changeEvents.AddChangeEventWithoutVersionChange(event);
  const uint32_t lastVersion = _changeEvents.LastChangeEventVersion();
  LeaveBreadcrumb(
      "ChangeEventController#RestoreCachedChangeEvents loaded {0} events with last version: {1}",
      Count(events), lastVersion);
  RaiseGameContextVersion(lastVersion, true);
}

void ChangeEventController::ClearChangeEventCache() {
  RemoveKeptQueue();
}

bool ChangeEventController::RemoveKeptQueue() {
  // The copy goes first, so that a crash in between leaves no copy that outlives its file and
  // would bring back events that the server has.
  const bool copyGone = ChangeEventCache(_cacheCopyPath).DeleteCache();
  ChangeEventCache cache(_cachePath);
  if (copyGone && !cache.CacheExists()) return true;
  LeaveBreadcrumb("ChangeEventController#ClearChangeEventCache");
  // A folder that refuses a removal refuses writes too (read-only): the next start sends what is
  // left again. Those the server has it passes over by their versions; only events that a reset
  // dropped could come back under versions that are free again, and the server checks each.
  if (cache.DeleteCache() && copyGone) return true;
  Log::Warning("Could not remove the change events in {0}; a later start sends them again",
               _cachePath);
  return false;
}

void ChangeEventController::SetAsideWhatWasQueued() {
  // What the account that the device leaves queued since the call that moved it, or sent in a
  // batch whose answer will be taken by nobody now, waits aside for it as held events do: it goes
  // when that account signs in on this device again, and the server passes over what it has.
  if (_queueAccount < 1 || _settings->disableCECache) return;
  if (_hasBeenInitialized) QueueConsequences();
  std::vector<Ref<IChangeEvent>> unsent(_pendingChangeEvents.begin(), _pendingChangeEvents.end());
  unsent.insert(unsent.end(), _changeEvents.begin(), _changeEvents.end());
  if (unsent.empty()) return;
  if (!AddToSetAside(_queueAccount, unsent)) {
    // The disk refused their file. Where nothing else is held they are held as a kill's are, alone
    // in the queue's file that the switch keeps, and set aside once the disk takes them; the
    // queue's file can't hold two accounts' events, so beside another account's they are lost.
    if (!_held.empty()) {
      Log::Error("Could not set aside {0} change events of account {1} in {2}; they are lost",
                 Count(unsent), _queueAccount, SetAsidePath(_queueAccount));
      return;
    }
    Log::Warning(
        "Could not set aside {0} change events of account {1} in {2}; they stay held in the "
        "queue's file",
        Count(unsent), _queueAccount, SetAsidePath(_queueAccount));
    _held = std::move(unsent);
    _heldFor = _queueAccount;
    return;
  }
  Log::Warning("Set aside {0} change events, {1}, of account {2}, which the device leaves",
               Count(unsent), VersionsOf(unsent), _queueAccount);
  _changeEvents = ChangeEventQueue(NextChangeEventVersion());
}

void ChangeEventController::ResetChangeEventController() {
  if (_holdingInThisRun) HoldWhatIsQueued(false);
  SetAsideWhatWasQueued();
  _queueAccount = 0;
  // Those held for an account that the device leaves now wait aside for it, as at a login that
  // names another.
  if (!_held.empty() && SetAside(_heldFor, _held)) {
    Log::Warning("Set aside {0} change events, {1}, kept for account {2}, which the device leaves",
                 Count(_held), VersionsOf(_held), _heldFor);
    _held.clear();
  }
  _holdingInThisRun = false;
  _holdingAside = 0;
  _besideOf = 0;
  _movingUnnamed = false;
  _waitsForItsAccount = false;
  if (_held.empty()) {
    _heldForAnother = false;
    ForgetTheirAccount();
    ClearChangeEventCache();
  } else {
    // They couldn't be: they stay held, alone in the queue's file, which the file beside it names
    // them for, and the next account's events are kept in that account's own file.
    _heldForAnother = true;
    KeepAccountFile(_heldFor);
    const auto list = New<ChangeEventMessageList>(_held);
    if (!ChangeEventCache(_cachePath).WriteToCache(list) ||
        !ChangeEventCache(_cacheCopyPath).WriteToCache(list)) {
      Log::Warning("Could not keep again the {0} change events of account {1} in {2}", Count(_held),
                   _heldFor, _cachePath);
    }
  }
  _consequences.clear();
  _changeEvents = ChangeEventQueue(1);
  _pendingChangeEvents = ChangeEventQueue(1);
  _carrier = nullptr;
  _hasBeenInitialized = false;
  ++_storeGeneration;
}

// Each account's events

bool ChangeEventController::MovesTheDevice(const IAPIRequest& request) {
  const Ref<RequestMessage> envelope = request.GetRequestMessage();
  if (!envelope) return false;
  return envelope->method == SocialSignInMessage::kMethod ||
         envelope->method == SocialSignOutMessage::kMethod;
}

std::string ChangeEventController::SetAsidePath(int32_t account) const {
  return Format("{0}/changeEvents.account-{1}.pb", DeviceUtils::Instance()->PersistentDataPath(),
                account);
}

std::string ChangeEventController::SetAsideCopyPath(int32_t account) const {
  return Format("{0}/changeEvents.account-{1}.copy.pb",
                DeviceUtils::Instance()->PersistentDataPath(), account);
}

std::vector<Ref<IChangeEvent>> ChangeEventController::ReadSetAside(int32_t account) const {
  // They may wait there for months, and nothing else holds them: like the queue, they are kept
  // twice, the copy written second. One file alone, as the first builds to set events aside left
  // it, is read as it stands.
  const std::string path = SetAsidePath(account);
  const bool wasKept = ChangeEventCache(path).CacheExists();
  std::vector<Ref<IChangeEvent>> events = EventsIn(ChangeEventCache(path).ReadFromCache());
  const std::vector<Ref<IChangeEvent>> copy =
      EventsIn(ChangeEventCache(SetAsideCopyPath(account)).ReadFromCache());
  if ((events.empty() && !copy.empty()) || IsEarlierStateOf(events, copy)) {
    if (wasKept)
      Log::Warning("The change events set aside in {0} are damaged; their copy restores them",
                   path);
    events = copy;
  } else if (wasKept && events.empty()) {
    Log::Warning("The change events set aside in {0} are damaged and have no copy", path);
  }
  return events;
}

bool ChangeEventController::WriteSetAside(int32_t account,
                                          const std::vector<Ref<IChangeEvent>>& events) const {
  const auto list = New<ChangeEventMessageList>(events);
  return ChangeEventCache(SetAsidePath(account)).WriteToCache(list) &&
         ChangeEventCache(SetAsideCopyPath(account)).WriteToCache(list);
}

bool ChangeEventController::RemoveSetAside(int32_t account) const {
  // The copy first: a file without its copy is read as it stands.
  return ChangeEventCache(SetAsideCopyPath(account)).DeleteCache() &&
         ChangeEventCache(SetAsidePath(account)).DeleteCache();
}

void ChangeEventController::KeepTheirAccount() {
  if (_settings->disableCECache || !UserInfo::IsAvailable() || UserInfo::Instance()->Id() < 1)
    return;
  // The queue's file holds another account's events, which the file names already; this
  // account's are in a file of its own, whichever account the call takes the device to.
  if (KeepsBesideTheirs()) return;
  // Before the call leaves, so that a kill before its answer finds it.
  const int32_t account = UserInfo::Instance()->Id();
  if (KeepAccountFile(account)) return;
  // A full disk refuses even that small file. Without it a kill before the answer would hand the
  // kept events to whichever account the device is on next: they move to their account's own
  // file instead, a rename that takes no room, and until the answer is heard what is queued is
  // kept there too.
  if (!MoveTheKeptQueueAside(account)) {
    Log::Warning(
        "Could not keep which account the unsent change events in {0} are, nor move them "
        "to {1}",
        _cachePath, SetAsidePath(account));
    return;
  }
  _besideOf = account;
  _movingUnnamed = true;
}

bool ChangeEventController::MoveTheKeptQueueAside(int32_t account) {
  ChangeEventCache cache(_cachePath);
  ChangeEventCache copy(_cacheCopyPath);
  if (!cache.CacheExists() && !copy.CacheExists()) return true;
  const std::string aside = SetAsidePath(account);
  const std::string asideCopy = SetAsideCopyPath(account);
  std::error_code error;
  if (ChangeEventCache(aside).CacheExists() || ChangeEventCache(asideCopy).CacheExists()) {
    // Others wait there already: added to them, if the disk has room for it.
    const std::vector<Ref<IChangeEvent>> kept = EventsIn(cache.ReadFromCache());
    return AddToSetAside(account, kept.empty() ? EventsIn(copy.ReadFromCache()) : kept) &&
           RemoveKeptQueue();
  }
  // The copy first: a queue's file without its copy is read as it stands, and one set aside too.
  if (copy.CacheExists()) std::filesystem::rename(_cacheCopyPath, asideCopy, error);
  if (!error && cache.CacheExists()) std::filesystem::rename(_cachePath, aside, error);
  if (error) return false;
  Log::Warning(
      "Moved the unsent change events of account {0} from {1} to {2}, since the file that "
      "names their account can't be kept",
      account, _cachePath, aside);
  return true;
}

bool ChangeEventController::KeepAccountFile(int32_t account) {
  const std::string id = std::to_string(account);
  if (!Files::WriteAtomically(_accountPath, id + "\n" + id + "\n")) return true;
  Log::Warning("Could not keep in {0} which account the unsent change events are", _accountPath);
  return false;
}

void ChangeEventController::HeardTheMove() {
  if (!std::exchange(_movingUnnamed, false) || _heldForAnother) return;
  // The device is where the answer says; what was kept aside meanwhile the server passes over, or
  // the account's next login takes back, once.
  _besideOf = 0;
}

bool ChangeEventController::ForgetTheirAccount() {
  if (!Files::Read(_accountPath)) return true;
  std::error_code error;
  if (std::filesystem::remove(_accountPath, error) || !error) return true;
  Log::Warning("Could not remove {0}: {1}", _accountPath, error.message());
  return false;
}

void ChangeEventController::SettleTheEventsOfEachAccount() {
  // A login whose answer the game context dropped names no account; nor does the built-in record.
  // With a batch on its way, what comes back could not go ahead of it: the next login settles.
  if (LoginController::IsInstantiated() && LoginController::Instance()->forceTimedOutLogin) return;
  if (!UserInfo::IsAvailable() || UserInfo::Instance()->Id() < 1) return;
  if (!_pendingChangeEvents.IsEmpty()) return;
  const int32_t account = UserInfo::Instance()->Id();
  _waitsForItsAccount = false;

  bool changed = false;
  std::vector<Ref<IChangeEvent>> back;
  if (!_held.empty()) {
    if (_heldFor == account) {
      back = std::exchange(_held, {});
      // The queue's file, and the file that names their account, are this account's again.
      _heldForAnother = false;
    } else if (SetAside(_heldFor, _held)) {
      Log::Warning(
          "Set aside {0} change events, {1}, kept for account {2}: the device signs in as account "
          "{3} now; they go when account {2} signs in on this device again",
          Count(_held), VersionsOf(_held), _heldFor, account);
      _held.clear();
      // The queue's file still holds them until this account's events are kept.
      _heldForAnother = true;
    } else {
      // Still held, and still kept in the queue's file alone; set aside at the next write of it.
      _heldForAnother = true;
      Log::Info(
          "Account {0}'s change events are kept in {1} until those of account {2} can be "
          "set aside",
          account, SetAsidePath(account), _heldFor);
    }
    changed = true;
  }
  if (KeepsBesideTheirs()) _besideOf = account;
  const std::vector<Ref<IChangeEvent>> aside = ReadSetAside(account);
  if (!aside.empty()) {
    Log::Info("{0} change events, {1}, set aside for account {2} go now", Count(aside),
              VersionsOf(aside), account);
    // One event a version: those held since are the later state.
    std::map<uint32_t, Ref<IChangeEvent>> byVersion;
    for (const Ref<IChangeEvent>& event : aside) byVersion[KeptVersionOf(event)] = event;
    for (const Ref<IChangeEvent>& event : back) byVersion[KeptVersionOf(event)] = event;
    back.clear();
    for (const auto& [version, event] : byVersion) back.push_back(event);
    changed = true;
  }
  TakeBack(back);
  if (changed) CacheChangeEvents();
  // What was held or set aside is in the queue's file now; until it is, the files that say whose
  // it is stay. While the queue's file is still another account's, this account's file is where
  // they are kept.
  if (_couldNotKeep || KeepsBesideTheirs()) return;
  if (!aside.empty() && !RemoveSetAside(account))
    Log::Warning("Could not remove {0}; the server passes over its events at a later login",
                 SetAsidePath(account));
  ForgetTheirAccount();
  if (changed && ShouldFlushChangeEvents() && !_cantSendOnTimer) FlushChangeEvents(false);
}

bool ChangeEventController::IsLogin(const IAPIRequest& request) {
  const Ref<RequestMessage> envelope = request.GetRequestMessage();
  return envelope && envelope->method == LoginMessage::kMethod;
}

void ChangeEventController::HoldUntilALoginNamesTheAccount() {
  // The game plays on the account it had, whose events go on being numbered from its version, but
  // the device may be on another by now: from here on nothing is sent until a login says which.
  if (_settings->disableCECache || !UserInfo::IsAvailable()) return;
  const int32_t account = UserInfo::Instance()->Id();
  if (account < 1) return;
  if (KeepsBesideTheirs() || (!_held.empty() && _heldFor != account)) {
    // The queue's file holds another account's events, or did until now: this account's wait for
    // the login in its own file, and the others' are set aside when they can be.
    if (!_held.empty() && _heldFor != account && SetAside(_heldFor, _held)) _held.clear();
    _heldForAnother = _heldForAnother || !_held.empty();
    _movingUnnamed = false;
    _holdingAside = account;
    _holdingInThisRun = true;
    HoldWhatIsQueued(false);
    Log::Info(
        "The answer to a call that may have moved the device to another account was lost: the "
        "change events of account {0} wait in {1} for the next login to name its account",
        account, SetAsidePath(account));
    return;
  }
  _heldFor = account;
  _holdingInThisRun = true;
  _heldForAnother = false;
  HoldWhatIsQueued(false);
  Log::Info(
      "The answer to a call that may have moved the device to another account was lost: {0} "
      "change events of account {1}, {2}, wait for the next login to name its account",
      Count(_held), account, VersionsOf(_held));
}

void ChangeEventController::HoldWhatIsQueued(bool forTheLogin) {
  const uint32_t next = NextChangeEventVersion();
  if (_holdingAside == 0) {
    _held.insert(_held.end(), _changeEvents.begin(), _changeEvents.end());
    _changeEvents = ChangeEventQueue(next);
  } else if (!_changeEvents.IsEmpty()) {
    const std::vector<Ref<IChangeEvent>> own(_changeEvents.begin(), _changeEvents.end());
    if (AddToSetAside(_holdingAside, own)) {
      _changeEvents = ChangeEventQueue(next);
    } else if (forTheLogin) {
      Log::Warning("Could not keep {0} change events of account {1} in {2}; they are lost",
                   Count(own), _holdingAside, SetAsidePath(_holdingAside));
    }
  }
  if (forTheLogin) _holdingAside = _besideOf = 0;
  if (!forTheLogin) return;
  // From here on as at a start that found them: the login's answer numbers what follows, and its
  // account takes the held events or sets them aside.
  _holdingInThisRun = false;
  _changeEvents = ChangeEventQueue(1);
  _pendingChangeEvents = ChangeEventQueue(1);
  _carrier = nullptr;
  _hasBeenInitialized = false;
}

bool ChangeEventController::AddToSetAside(int32_t account,
                                          const std::vector<Ref<IChangeEvent>>& events) {
  // Added to what waits for that account already: a later event of the same version replaces it.
  std::map<uint32_t, Ref<IChangeEvent>> byVersion;
  for (const Ref<IChangeEvent>& event : ReadSetAside(account))
    byVersion[KeptVersionOf(event)] = event;
  for (const Ref<IChangeEvent>& event : events) byVersion[KeptVersionOf(event)] = event;
  std::vector<Ref<IChangeEvent>> kept;
  for (const auto& [version, event] : byVersion) kept.push_back(event);
  return WriteSetAside(account, kept);
}

bool ChangeEventController::SetAside(int32_t account,
                                     const std::vector<Ref<IChangeEvent>>& events) {
  if (AddToSetAside(account, events)) return true;
  Log::Warning("Could not set aside {0} change events of account {1} in {2}; they stay kept",
               Count(events), account, SetAsidePath(account));
  return false;
}

void ChangeEventController::TakeBack(const std::vector<Ref<IChangeEvent>>& events) {
  const uint32_t next = _changeEvents.BaseChangeEventVersion();
  // What the queue holds already, as after a kill that left them in both files, it keeps once.
  std::map<uint32_t, Bytes> queued;
  for (const Ref<IChangeEvent>& event : _changeEvents)
    queued[KeptVersionOf(event)] = event->Serialize();
  std::vector<Ref<IChangeEvent>> ahead;
  for (const Ref<IChangeEvent>& event : events) {
    const auto same = queued.find(KeptVersionOf(event));
    if (same != queued.end() && same->second == event->Serialize()) continue;
    if (KeptVersionOf(event) >= next) ahead.push_back(event);
  }
  if (const auto had = std::ranges::count_if(
          events, [&](const Ref<IChangeEvent>& event) { return KeptVersionOf(event) < next; })) {
    Log::Info("The server has {0} of them, up to v{1}, already", had, next - 1);
  }
  for (size_t i = 0; i < ahead.size(); ++i) {
    if (KeptVersionOf(ahead[i]) == next + i) continue;
    Log::Warning("The change events {0} don't run on from the server's v{1}: dropped",
                 VersionsOf(ahead), next - 1);
    return;
  }
  if (ahead.empty()) return;
  ChangeEventQueue queue(next);
  for (const Ref<IChangeEvent>& event : ahead) queue.AddChangeEventWithoutVersionChange(event);
  // What the player did since the login follows them, numbered on.
  queue.AddEventsFromQueue(_changeEvents);
  _changeEvents = std::move(queue);
}

void ChangeEventController::DiscardChangeEvents() {
  LeaveBreadcrumb("ChangeEventController#DiscardChangeEvents");
  _changeEvents = ChangeEventQueue(NextChangeEventVersion());
  CacheChangeEvents();
}

// The debug menu

void ChangeEventController::DebugForceSyncError() {
  AddChangeEvent(New<SkipQuestTaskChangeEventMessage>(-1, -1, -1));
  DebugSubmitChangeEvents();
}

void ChangeEventController::DebugSubmitChangeEvents() {
  if (!_changeEvents.IsEmpty()) ITarnAPIExtensions::PerformRequest<ApplyChangesMessage>();
}

void ChangeEventController::DebugForceSDVUpdate() {
  ITarnAPIExtensions::PerformRequest<DebugForceSDVUpdateMessage>();
}

void ChangeEventController::DebugAddChangeEvents() {
  AddChangeEvent(New<TapOnCellChangeEventMessage>(1));
  const auto stats = New<DevicePerformanceStatsChangeEventMessage>();
  stats->numberOfSamples = 5;
  stats->averageFrameRate = 24;
  stats->zoomLevel = 50;
  AddChangeEvent(stats);
}

namespace {

const TrackerEvents::Served kCarriesTheTrackersEvents{
    [](Ref<IChangeEvent> changeEvent) { QueueEvent(std::move(changeEvent)); }};

}  // namespace

}  // namespace Tarnix::Core
