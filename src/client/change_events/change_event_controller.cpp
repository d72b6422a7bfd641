#include "client/change_events/change_event_controller.h"

#include "client/api/tarn_api.h"
#include "client/change_events/set_aside_change_events.h"
#include "client/context/game_context_controller.h"
#include "client/context/login_controller.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "core/lifecycle/engine_lifecycle_helper.h"
#include "platform/device/device_utils.h"
#include "platform/diagnostics/breadcrumb.h"
#include "platform/diagnostics/tracker_events.h"
#include "platform/tracking/diagnostic_rows.h"
#include "protocol/messages/core/game_context.gen.h"

namespace Tarnix::Core {
namespace {

using Self = ChangeEventController;

}  // namespace

/// Tells the game context what the controller holds once the operation that it spans has ended,
/// however it ends: a hook or a listener may throw.
class ChangeEventController::Telling {
 public:
  explicit Telling(const ChangeEventController& controller) : _controller(controller) {}
  Telling(const Telling&) = delete;
  Telling& operator=(const Telling&) = delete;
  ~Telling() { _controller.TellTheGameContext(); }

 private:
  const ChangeEventController& _controller;
};

// The class-wide events start with no handler: raised to nobody, an event does nothing, so none
// needs a handler that does nothing.
APIRequestEvent& ChangeEventController::OnSyncError() {
  return *_onSyncError;
}

Multicast<void()>& ChangeEventController::OnWillSendChangeEvents() {
  return *_onWillSendChangeEvents;
}

Multicast<void()>& ChangeEventController::OnWillSendChangeEventsOnTimerInterval() {
  return *_onWillSendChangeEventsOnTimerInterval;
}

Multicast<void()>& ChangeEventController::OnCouldNotKeepChangeEvents() {
  return *_onCouldNotKeepChangeEvents;
}

// The server client is only heard, here: its answers come through the two subscriptions below, and
// the batches go out through RequestBuilder, so the controller keeps no reference of its own to it.
void ChangeEventController::Init(ITarnAPI& tarnAPI,
                                 IGameContextControllerInternal& gameContextController,
                                 Ref<ChangeEventControllerSettings> settings) {
  _gameContextController = &gameContextController;
  const Telling telling(*this);
  _observer = New<GameContextObserver>();
  _observer->propertyName = GameContextMessage::kChangeEventVersion;
  _observer->provider = &gameContextController;
  _observer->GameContextUpdated = BindWeak(this, &Self::HandleObserverGameContextUpdated);
  _observer->Subscribe();

  _settings = std::move(settings);
  _cantSendOnTimer = _settings->cantSendOnTimer;
  _changeEvents = ChangeEventQueue(1);
  _pendingChangeEvents = ChangeEventQueue(1);
  _accounts.Start();
  _changeEventCache.Start();

  // Held weakly, each of them: a controller let go without its Dispose goes with its last holder,
  // and its subscriptions end with it.
  _subscriptions += GameContextController::OnGameContextUpdatedFromServer().Subscribe(
      BindWeak(this, &Self::GameContextUpdatedFromServer));
  _subscriptions += GameContextController::OnClientAheadOfServer().Subscribe(
      BindWeak(this, &Self::ReportTheQueue));
  _subscriptions +=
      tarnAPI.APIRequestSuccess().Subscribe(BindWeak(this, &Self::HandleAPIRequestSuccess));
  _subscriptions +=
      tarnAPI.APIRequestError().Subscribe(BindWeak(this, &Self::HandleAPIRequestError));
  _subscriptions +=
      LoginController::OnLoginSuccess().Subscribe(BindWeak(this, &Self::HandleLoginRequestSuccess));
  EngineLifecycleHelper::RegisterForUpdate(BindWeak(this, &Self::Update));
  EngineLifecycleHelper::RegisterForLateUpdate(BindWeak(this, &Self::QueueConsequences));
  ApplicationLifecycleUtils::RegisterForApplicationPause(
      BindWeak(this, &Self::HandleOnApplicationPause));
  ApplicationLifecycleUtils::RegisterForApplicationQuit(
      BindWeak(this, &Self::HandleOnApplicationQuit));

  RestoreCachedChangeEvents();
}

void ChangeEventController::Dispose() {
  if (!_observer) return;

  const Telling telling(*this);
  EngineLifecycleHelper::UnregisterForUpdate(Bind(this, &Self::Update));
  EngineLifecycleHelper::UnregisterForLateUpdate(Bind(this, &Self::QueueConsequences));
  _subscriptions.Clear();
  ApplicationLifecycleUtils::UnregisterForApplicationPause(
      Bind(this, &Self::HandleOnApplicationPause));
  ApplicationLifecycleUtils::UnregisterForApplicationQuit(
      Bind(this, &Self::HandleOnApplicationQuit));
  std::exchange(_observer, nullptr)->Dispose();
  _sender.QueueConsequences();
  CacheChangeEvents();
}

ChangeEventController::~ChangeEventController() {
  if (_observer) _observer->Dispose();
}

std::string ChangeEventController::SetAsidePath(int32_t account) const {
  return SetAsideChangeEvents::PathOf(account);
}

std::string ChangeEventController::SetAsideCopyPath(int32_t account) const {
  return SetAsideChangeEvents::CopyPathOf(account);
}

void ChangeEventController::AddChangeEvent(Ref<IChangeEvent> changeEvent) {
  const Telling telling(*this);
  _sender.AddChangeEvent(std::move(changeEvent));
}

void ChangeEventController::AddConsequentChangeEvent(Ref<IChangeEvent> changeEvent) {
  const Telling telling(*this);
  _sender.AddConsequentChangeEvent(std::move(changeEvent));
}

void ChangeEventController::QueueConsequences() {
  const Telling telling(*this);
  _sender.QueueConsequences();
}

void ChangeEventController::FlushChangeEvents(bool synchronousFlush, bool updateTimeSkew) {
  const Telling telling(*this);
  _sender.FlushChangeEvents(synchronousFlush, updateTimeSkew);
}

void ChangeEventController::PiggybackChangeEventsOntoRequestMessage(
    const Ref<IAPIRequest>& requestMessage) {
  const Telling telling(*this);
  _sender.PiggybackChangeEventsOntoRequestMessage(requestMessage);
}

void ChangeEventController::Update() {
  const Telling telling(*this);
  _sender.Update();
}

void ChangeEventController::HandleOnApplicationPause(bool pause) {
  const Telling telling(*this);
  if (pause) _sender.FlushChangeEventsOnPauseOrQuit();
}

void ChangeEventController::HandleOnApplicationQuit() {
  const Telling telling(*this);
  _sender.FlushChangeEventsOnPauseOrQuit();
}

void ChangeEventController::HandleObserverGameContextUpdated(const std::string&,
                                                             const GameContextValue& value) {
  const Telling telling(*this);
  _answers.HearStartingVersion(value);
}

void ChangeEventController::GameContextUpdatedFromServer(const GameContextData& gameContextData) {
  const Telling telling(*this);
  _answers.HearGameContextFromServer(gameContextData);
}

void ChangeEventController::HandleLoginRequestSuccess(const Ref<IAPIRequest>&,
                                                      const Ref<ResponseMessage>&) {
  const Telling telling(*this);
  _answers.HearLogin();
}

void ChangeEventController::HandleAPIRequestSuccess(const Ref<IAPIRequest>& request,
                                                    const Ref<ResponseMessage>& response) {
  const Telling telling(*this);
  _answers.HearSuccess(request, response);
}

void ChangeEventController::HandleAPIRequestError(const Ref<IAPIRequest>& request,
                                                  const Ref<ResponseMessage>& response) {
  const Telling telling(*this);
  _answers.HearError(request, response);
}

void ChangeEventController::DiscardChangeEvents() {
  const Telling telling(*this);
  LeaveBreadcrumb("ChangeEventController#DiscardChangeEvents");
  _changeEvents = ChangeEventQueue(NextChangeEventVersion());
  CacheChangeEvents();
}

// The device leaves their server, and the quit that follows would keep them again for the next
// one: they may still reach their own from memory, at the quit, but are kept no more.
void ChangeEventController::ClearChangeEventCache() {
  _changeEventCache.RemoveKeptQueue();
  _changeEventCache.StopKeeping();
}

void ChangeEventController::ResetChangeEventController() {
  const Telling telling(*this);
  _accounts.LetGoForASwitch();
  _sender.DropConsequences();
  Empty();
  ++_storeGeneration;
}

void ChangeEventController::DebugForceSyncError() {
  const Telling telling(*this);
  _debug.ForceSyncError();
}

void ChangeEventController::DebugAddChangeEvents() {
  const Telling telling(*this);
  _debug.AddChangeEvents();
}

std::vector<Ref<IChangeEvent>> ChangeEventController::Unconfirmed() const {
  std::vector<Ref<IChangeEvent>> events(_pendingChangeEvents.begin(), _pendingChangeEvents.end());
  events.insert(events.end(), _changeEvents.begin(), _changeEvents.end());
  return events;
}

void ChangeEventController::Empty() {
  _changeEvents = ChangeEventQueue(1);
  _pendingChangeEvents = ChangeEventQueue(1);
  _carrier = nullptr;
  _hasBeenInitialized = false;
  _waitForTheServersVersion = false;
}

void ChangeEventController::ResetPendingChangeEvents() {
  LeaveBreadcrumb("ChangeEventController#ResetPendingChangeEvents");
  _pendingChangeEvents = ChangeEventQueue(_changeEvents.BaseChangeEventVersion());
  _carrier = nullptr;
  // The version before the queue's first: the last that the server has.
  RaiseGameContextVersion(_pendingChangeEvents.LastChangeEventVersion(), true);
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

void ChangeEventController::ResetQueuesWithServerChangeEventVersion(
    uint32_t serverChangeEventVersion, bool keepWhatFollows) {
  if (serverChangeEventVersion == 0 ||
      ChangeEventAnswers::RefusesServerVersion(serverChangeEventVersion))
    return;
  ResetQueuesWithChangeEventVersion(serverChangeEventVersion + 1, keepWhatFollows);
  // The dropped events must not come back after a crash, under versions that are free again;
  // those held for an account that the login hasn't named yet stay kept.
  if (!_changeEvents.IsEmpty()) return;
  if (!_accounts.HoldsAny()) {
    _changeEventCache.RemoveKeptQueue();
  } else {
    _changeEventCache.KeepUnconfirmedChangeEvents();
  }
}

void ChangeEventController::CheckForServerVersionMismatch(uint32_t serverChangeEventVersion) {
  // An answer that overtook the batch knows nothing of it, and would set the numbering back. Events
  // that wait for the first version are numbered from it, not measured against it.
  if (!_hasBeenInitialized || !_pendingChangeEvents.IsEmpty() || _accounts.HoldsInThisRun() ||
      ChangeEventAnswers::RefusesServerVersion(serverChangeEventVersion))
    return;
  _changeEvents.DiscardChangeEventsBeforeVersion(serverChangeEventVersion + 1);
  _pendingChangeEvents.SetBaseChangeEventVersion(_changeEvents.BaseChangeEventVersion());
}

void ChangeEventController::RaiseGameContextVersion(uint32_t version, bool save) const {
  if (_gameContextController) _gameContextController->UpdateChangeEventVersion(version, save);
}

void ChangeEventController::ReportTheQueue() {
  QzLog::QzLogDiagnosticTracker::SendDiagnosticQzLogTrackData("CEAddedInBetweenAPICalls", {},
                                                              ChangeEventQueueDescription());
}

void ChangeEventController::TellTheGameContext() const {
  if (!_gameContextController) return;
  _gameContextController->UpdateUnconfirmedChangeEvents(
      {.queued = HasPendingChangeEvents(),
       .onItsWay = !_pendingChangeEvents.IsEmpty(),
       .lastVersion = _changeEvents.LastChangeEventVersion(),
       .waitForTheirAccount = WaitsToKnowItsAccount()});
}

namespace {

const TrackerEvents::Served kCarriesTheTrackersEvents{
    [](Ref<IChangeEvent> changeEvent) { QueueEvent(std::move(changeEvent)); }};

}  // namespace

}  // namespace Tarnix::Core
