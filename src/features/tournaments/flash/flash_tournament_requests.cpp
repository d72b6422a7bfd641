/*
 * Sends flash tournament updates and entries, each kept a minimum gap apart by the time of the
 * last send. Updates also run one at a time, through a flag set on sending and cleared by either
 * answer. Entries meet in MakeRequestInternal: MakeRequest reports a refusal within the gap, while
 * SendWhenAllowed waits and tries again. When an answer says the entry did not succeed, the
 * handler resends the same message after a delay until its retries run out. The account that made
 * the entry travels with it through every wait and retry.
 */
#include "features/tournaments/flash/flash_tournament_requests.h"

#include "client/api/request_builder.h"
#include "client/api/tarn_api.h"
#include "client/i_change_event_controller.h"
#include "core/routines/coroutine_helper.h"
#include "engine/runtime/time.h"
#include "features/tournaments/tournament_request_handlers.h"
#include "protocol/messages/bingo/tournaments/polling.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/self_describing.h"

namespace Tarnix::Game::Tournament {
namespace {

bool IsSessionEstablished() {
  return Core::TarnAPILocator::HasAPI() && Core::TarnAPILocator::GetAPI()->IsSessionEstablished();
}

}  // namespace

bool UpdateTournamentsApiRequestHandler::Send(std::optional<double>& lastRequest,
                                              bool& isPerformingRequest, int64_t timeout,
                                              Ref<UpdateFlashTournamentsMessage> msg,
                                              Ref<UpdateTournamentsApiRequestHandler> handler) {
  // The refusals come before any state is changed, so a refused call neither starts a new gap nor
  // marks a request as running.
  if (isPerformingRequest) return false;
  if (WithinGap(lastRequest, timeout)) return false;
  if (!IsSessionEstablished()) return false;
  lastRequest = Time::Real();
  // Set before the request is performed, so that even an answer arriving during that call finds it
  // set and clears it. The handler's PerformingRequest() has to be this same flag, or later
  // updates would stay refused.
  isPerformingRequest = true;
  Core::RequestBuilder(std::move(msg)).WithObserver(std::move(handler)).Perform();
  return true;
}

void UpdateTournamentsApiRequestHandler::OnAPIRequestSuccess(const Ref<IAPIRequest>& request,
                                                             const Ref<ResponseMessage>& response) {
  // Cleared before the observer is told, so the observer doesn't find this request still marked as
  // running.
  PerformingRequest() = false;
  if (_chainedObserver) _chainedObserver->OnAPIRequestSuccess(request, response);
}

void UpdateTournamentsApiRequestHandler::OnAPIRequestError(const Ref<IAPIRequest>& request,
                                                           const Ref<ResponseMessage>& response) {
  PerformingRequest() = false;
  LeaveErrorBreadcrumb(response);
  if (_chainedObserver) _chainedObserver->OnAPIRequestError(request, response);
}

bool EnterFlashTournamentApiRequestHandler::MakeRequest(
    Ref<EnterFlashTournamentMessage> msg, Ref<Core::IAPIRequestObserver> chainedObserver) {
  return MakeRequestInternal(std::move(msg), std::move(chainedObserver), kRetries);
}

uint32_t EnterFlashTournamentApiRequestHandler::AccountNow() {
  // The store generation serves as the account's mark and is only compared for equality. With no
  // controller installed the mark is 0.
  return Core::ChangeEventControllerLocator::IsSet()
             ? Core::ChangeEventControllerLocator::Get()->StoreGeneration()
             : 0;
}

void EnterFlashTournamentApiRequestHandler::SendWhenAllowed(
    Ref<EnterFlashTournamentMessage> msg, Ref<Core::IAPIRequestObserver> chainedObserver,
    int retryCount) {
  // The account is read once, here, before any waiting. Delayed tries pass it on unchanged, so a
  // switch in between can be noticed.
  SendWhenAllowed(std::move(msg), std::move(chainedObserver), retryCount, AccountNow());
}

void EnterFlashTournamentApiRequestHandler::SendWhenAllowed(
    Ref<EnterFlashTournamentMessage> msg, Ref<Core::IAPIRequestObserver> chainedObserver,
    int retryCount, uint32_t account) {
  // False means only that the gap has not passed. The delayed call checks again, so if another
  // entry went out first, this one waits once more.
  if (MakeRequestInternal(msg, chainedObserver, retryCount, account)) return;
  Core::CoroutineHelper::DoAfterDelay(
      static_cast<float>(SecondsUntilAllowed()),
      Closure([msg, chainedObserver, retryCount, account](bool stopped) {
        if (stopped) return;
        SendWhenAllowed(msg, chainedObserver, retryCount, account);
      }));
}

bool EnterFlashTournamentApiRequestHandler::MakeRequestInternal(
    Ref<EnterFlashTournamentMessage> msg, Ref<Core::IAPIRequestObserver> chainedObserver,
    int retryCount) {
  return MakeRequestInternal(std::move(msg), std::move(chainedObserver), retryCount, AccountNow());
}

bool EnterFlashTournamentApiRequestHandler::MakeRequestInternal(
    Ref<EnterFlashTournamentMessage> msg, Ref<Core::IAPIRequestObserver> chainedObserver,
    int retryCount, uint32_t account) {
  if (account != AccountNow()) {
    // Entered by the account that has left: sent now, it would enter the one there now, in the
    // bracket that the other paid for. Its observer hears the end, as of an answer that crossed
    // the switch.
    if (chainedObserver) {
      const auto error = New<ErrorMessage>(Core::TarnAPI::kMadeForAnotherAccount, -1);
      error->errorType = ErrorMessage::ErrorType::CallResultError;
      chainedObserver->OnAPIRequestError(msg, New<ResponseMessage>(error));
    }
    // True means there is nothing left to try, not that something was sent; false would make
    // SendWhenAllowed keep waiting.
    return true;
  }
  if (WithinGap(*_lastRequest, kTimeout)) return false;
  // The handler keeps the message, observer, retries left and account, which is all that a retry
  // needs.
  auto handler = New<EnterFlashTournamentApiRequestHandler>(msg, std::move(chainedObserver),
                                                            retryCount, account);
  Core::RequestBuilder(msg).WithObserver(handler).Perform();
  *_lastRequest = Time::Real();
  return true;
}

int64_t EnterFlashTournamentApiRequestHandler::SecondsUntilAllowed() {
  if (!*_lastRequest) return 0;
  // Cutting off the fraction and adding one rounds past the end of the gap: 2.3 seconds left gives
  // 3, and exactly 0 gives 1. Rounding down would wake the caller while the gap still holds.
  const double wait = **_lastRequest + static_cast<double>(kTimeout) - Time::Real();
  return wait >= 0 ? static_cast<int64_t>(wait) + 1 : 0;
}

void EnterFlashTournamentApiRequestHandler::ResetLastRequest() {
  _lastRequest->reset();
}

void EnterFlashTournamentApiRequestHandler::OnAPIRequestSuccess(
    const Ref<IAPIRequest>& request, const Ref<ResponseMessage>& response) {
  // An answer that returns nothing, or a record that names no type, polls no further.
  const auto& record =
      response && response->callResult ? response->callResult->returnMessage : nullptr;
  // An answer of another type takes the success path too; only a polling response marked
  // unsuccessful leads to a retry.
  const auto returned = record && !record->messageType.empty()
                            ? As<PollingResponseMessage>(GetContainedMessage(record))
                            : nullptr;
  if (returned && !returned->success) {
    // Each retry gets a new handler with one retry fewer, so a count of 2 allows three sends in
    // all.
    if (_retryCount > 0) {
      // The handler holds itself until the retry is made. Another entry that went out meanwhile
      // holds the retry back for its gap rather than drop it.
      Ref<EnterFlashTournamentApiRequestHandler> self = this;
      Core::CoroutineHelper::DoAfterDelay(kRetryDelay, Closure([self](bool stopped) {
                                            if (stopped) return;
                                            SendWhenAllowed(self->_msg, self->_chainedObserver,
                                                            self->_retryCount - 1, self->_account);
                                          }));
      return;
    }
    // With no retries left, the observer hears an error even though the request itself was
    // answered.
    OnAPIRequestError(request, response);
    return;
  }
  if (_chainedObserver) _chainedObserver->OnAPIRequestSuccess(request, response);
}

void EnterFlashTournamentApiRequestHandler::OnAPIRequestError(
    const Ref<IAPIRequest>& request, const Ref<ResponseMessage>& response) {
  LeaveErrorBreadcrumb(response);
  if (_chainedObserver) _chainedObserver->OnAPIRequestError(request, response);
}

}  // namespace Tarnix::Game::Tournament
