#include "client/change_events/change_event_controller.h"

#include "client/api/tarn_api.h"
#include "client/change_events/set_aside_change_events.h"
#include "client/context/game_context_controller.h"
#include "client/context/login_controller.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "core/lifecycle/engine_lifecycle_helper.h"
#include "platform/device/device_utils.h"
#include "platform/diagnostics/tracker_events.h"
#include "platform/tracking/diagnostic_rows.h"
#include "protocol/messages/core/game_context.gen.h"

namespace Tarnix::Core {
namespace {

using Self = ChangeEventController;

Static<APIRequestEvent> syncError;
Static<Multicast<void()>> willSend;
Static<Multicast<void()>> willSendOnTimer;
Static<Multicast<void()>> couldNotKeep;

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
  _store.gameContext = &gameContextController;
  const Telling telling(*this);
  _observer = New<GameContextObserver>();
  _observer->propertyName = GameContextMessage::kChangeEventVersion;
  _observer->provider = &gameContextController;
  _observer->GameContextUpdated = BindWeak(this, &Self::HandleObserverGameContextUpdated);
  _observer->Subscribe();

  _store.settings = std::move(settings);
  _sender.SetCantSendOnTimer(_store.settings->cantSendOnTimer);
  _store.changeEvents = ChangeEventQueue(1);
  _store.pendingChangeEvents = ChangeEventQueue(1);
  _accounts.Start();
  _deviceCopy.Start();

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

  _deviceCopy.RestoreCachedChangeEvents();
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
  _deviceCopy.CacheChangeEvents();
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
  _store.changeEvents = ChangeEventQueue(NextChangeEventVersion());
  _deviceCopy.CacheChangeEvents();
}

// The device leaves their server, and the quit that follows would keep them again for the next
// one: they may still reach their own from memory, at the quit, but are kept no more.
void ChangeEventController::ClearChangeEventCache() {
  _deviceCopy.RemoveKeptQueue();
  _deviceCopy.StopKeeping();
}

void ChangeEventController::ResetChangeEventController() {
  const Telling telling(*this);
  _accounts.LetGoForASwitch();
  _sender.DropConsequences();
  _store.Empty();
  ++_store.storeGeneration;
}

void ChangeEventController::DebugForceSyncError() {
  const Telling telling(*this);
  _debug.ForceSyncError();
}

void ChangeEventController::DebugAddChangeEvents() {
  const Telling telling(*this);
  _debug.AddChangeEvents();
}

void ChangeEventController::ReportTheQueue() {
  QzLog::QzLogDiagnosticTracker::SendDiagnosticQzLogTrackData("CEAddedInBetweenAPICalls", {},
                                                              ChangeEventQueueDescription());
}

void ChangeEventController::TellTheGameContext() const {
  if (!_store.gameContext) return;
  _store.gameContext->UpdateUnconfirmedChangeEvents(
      {.queued = HasPendingChangeEvents(),
       .onItsWay = !_store.pendingChangeEvents.IsEmpty(),
       .lastVersion = _store.changeEvents.LastChangeEventVersion(),
       .waitForTheirAccount = WaitsToKnowItsAccount()});
}

namespace {

const TrackerEvents::Served kCarriesTheTrackersEvents{
    [](Ref<IChangeEvent> changeEvent) { QueueEvent(std::move(changeEvent)); }};

}  // namespace

}  // namespace Tarnix::Core
