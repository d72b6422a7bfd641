#include "client/change_events/change_event_answers.h"

#include "base/log.h"
#include "client/api/request_builder.h"
#include "client/change_events/change_event_accounts.h"
#include "client/change_events/change_event_controller.h"
#include "client/change_events/change_event_sender.h"
#include "client/context/login_controller.h"
#include "client/context/user_info.h"
#include "platform/diagnostics/breadcrumb.h"
#include "platform/tracking/diagnostic_rows.h"
#include "protocol/messages/core/game_context.gen.h"
#include "protocol/messages/core/response.gen.h"

namespace Tarnix::Core {
namespace {

/// 0 when the answer names none.
uint32_t ServerVersionIn(const ResponseMessage& response) {
  if (!response.gameContext) return 0;
  return ProtobufMessage::Deserialize<GameContextMessage>(*response.gameContext)
      ->ChangeEventVersion();
}

/// The server's refusal of a call whose session it doesn't know, with the HTTP status that says so.
bool IsRefusedForWantOfSession(const ResponseMessage& response) {
  constexpr int kUnauthorized = 401;
  const Ref<ErrorMessage> error = response.GetErrorMessage();
  return error && error->errorType == ErrorMessage::ErrorType::CallResultError &&
         error->code == kUnauthorized;
}

}  // namespace

void ChangeEventAnswers::HearStartingVersion(const GameContextValue& value) {
  if (_controller._hasBeenInitialized || _controller._waitForTheServersVersion) return;
  if (const auto* version = std::get_if<uint32_t>(&value))
    _controller.ResetQueuesWithServerChangeEventVersion(*version);
  _controller._hasBeenInitialized = true;
  // What waited for its numbers has them now, and can be kept.
  if (!_controller._changeEvents.IsEmpty() &&
      _controller._settings->offlineCacheUpdateMode == OfflineCacheUpdateMode::UpdateOnAdd)
    _controller.CacheChangeEvents();
}

void ChangeEventAnswers::HearGameContextFromServer(const GameContextData& gameContextData) {
  const GameContextValue* value = gameContextData.Find(GameContextMessage::kChangeEventVersion);
  const auto* version = std::get_if<uint32_t>(value);
  if (!version) return;
  if (std::exchange(_controller._waitForTheServersVersion, false)) {
    // The events kept with versions that can't be trusted are numbered on from the server's.
    HearStartingVersion(*value);
    return;
  }
  _controller.CheckForServerVersionMismatch(*version);
}

void ChangeEventAnswers::HearLogin() {
  _controller._hasLoggedIn = true;
  _accounts.HearLogin();
  _sender.RestartTimer();
}

void ChangeEventAnswers::HearSuccess(const Ref<IAPIRequest>& request,
                                     const Ref<ResponseMessage>& response) {
  const bool movedAway = _accounts.HearAnswerToAMove(*request, *response);
  if (request == _controller._carrier && !response->callResult->clearLocalData &&
      !_controller._pendingChangeEvents.IsEmpty() && LeavesTheBatchUnconfirmed(*response)) {
    // The server names its version in every answer to a call that carries events. One that
    // doesn't reach the batch is not its answer: cut short where a record ended, or an earlier
    // call's. The batch goes again with the next send, and what the server has of it already is
    // passed over.
    Log::Warning(
        "The answer to {0} doesn't say that the server has change events {1}; they go again",
        request->GetRequestMessage()->method,
        _controller._pendingChangeEvents.VersionDescription());
    _controller.RequeuePendingEventsBeforeLastRequest();
    _sender.TakeWhetherMoreFollow();
  } else if (request == _controller._carrier) {
    _controller.ResetPendingChangeEvents();
    // The rest of a long queue follows at once, rather than a batch at each tick of the timer.
    if (_sender.TakeWhetherMoreFollow() && !_controller._cantSendOnTimer)
      _sender.FlushChangeEvents(false, false);
  }
  // What the account that the device leaves queued while the move was on its way waits aside for
  // it. An answer that throws the state out for a refused event of the same account drops what
  // builds on it, as any does.
  if (movedAway) _accounts.HearMovedAway();
  // What was queued meanwhile builds on the state that the server has just thrown out.
  if (response->callResult->clearLocalData)
    _controller.ResetQueuesWithServerChangeEventVersion(ServerVersionIn(*response));
}

bool ChangeEventAnswers::LeavesTheBatchUnconfirmed(const ResponseMessage& response) {
  const uint32_t serverVersion = ServerVersionIn(response);
  if (serverVersion >= _controller._pendingChangeEvents.LastChangeEventVersion()) {
    _answersThatNamedNone = 0;
    return false;
  }
  // One that names a version short of the batch is an earlier call's, whatever came before.
  if (serverVersion != 0) _answersThatNamedNone = 0;
  if (serverVersion != 0 || ++_answersThatNamedNone < kAnswersThatNameNoVersion) return true;
  Log::Warning(
      "{0} answers in a row name no change-event version; their success is taken to say that the "
      "server has change events {1}",
      _answersThatNamedNone, _controller._pendingChangeEvents.VersionDescription());
  _answersThatNamedNone = 0;
  return false;
}

void ChangeEventAnswers::HearError(const Ref<IAPIRequest>& request,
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
  const bool mayHaveMoved = _accounts.HearFailureOfAMove(*request, *response);

  // Unless the server says how far it got, the batch may not have arrived.
  const uint32_t serverVersion = isSyncError ? ServerVersionIn(*response) : 0;
  if (serverVersion != 0) {
    // The server passes over an event it refuses and applies the rest of the batch.
    _controller.ResetQueuesWithServerChangeEventVersion(serverVersion, true);
  } else if (request == _controller._carrier) {
    _controller.RequeuePendingEventsBeforeLastRequest();
  }
  if (mayHaveMoved) _accounts.HoldUntilALoginNamesTheAccount();
  if (!isSyncError) return;

  const Ref<RequestMessage> envelope = request->GetRequestMessage();
  QzLog::SyncErrorTracker::SendSyncErrorQzLogTrackData(envelope->method, envelope->changeEvents);
  // No dialog tells the player, by design: the game context that comes with the refusal puts
  // their state right, and numbering restarts at the server's. So the warning is no reminder of a
  // dialog still to come, which would read as work left undone; it names the call that carried
  // the refused batch, which is what the one reading the log needs.
  Log::Warning("Sync error: the server refused the change events of {0}", envelope->method);
  ChangeEventController::OnSyncError().RaiseEach(
      [](const std::exception& error) { Log::Exception(error, "a listener of a sync error"); },
      request, response);
}

/// The events that follow would have to be numbered past the largest version there is, which
/// would wrap to 0 and be skipped by the server as applied long ago. A queue must have room for
/// many more events than it ever holds at once: a player offline for days queues thousands.
bool ChangeEventAnswers::RefusesServerVersion(uint32_t serverChangeEventVersion) {
  if (serverChangeEventVersion <= kLargestServerChangeEventVersion) return false;
  Log::Warning(
      "Sync error: the server's change-event version {0} leaves too few numbers for the events "
      "that follow; the queue keeps its own",
      serverChangeEventVersion);
  return true;
}

}  // namespace Tarnix::Core
