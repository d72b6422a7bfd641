#include "client/api/tarn_api.h"

#include "base/log.h"
#include "client/api/api_config.h"
#include "client/config/app_config.h"
#include "client/i_change_event_controller.h"
#include "core/time/time_utils.h"
#include "platform/device/reachability.h"
#include "platform/diagnostics/breadcrumb.h"
#include "protocol/api_request.h"
#include "protocol/messages/core/request.gen.h"
#include "protocol/messages/core/response.gen.h"

namespace Tarnix::Core {
namespace {

using Initialization::AppConfig;

void LogListenerError(const std::exception& error) {
  Log::Exception(error, "a listener of the server's answers");
}

}  // namespace

TarnAPI::TarnAPI() : _apiConfig(New<NullAPIConfig>()) {}

void TarnAPI::Init(Ref<IChangeEventControllerInternal> changeEventController,
                   Ref<TarnAPISettings> settings) {
  _apiConfig = New<TarnAPIConfig>(settings->requestTimeout, *this);
  _ceController = std::move(changeEventController);
  _settings = std::move(settings);
  url = AppConfig::Instance()->ApiConnectUrl();
  host = AppConfig::Instance()->Host();
}

void TarnAPI::PerformRequest(const Ref<IRequestInternal>& request) {
  if (!request->Message() || !request->Message()->GetRequestMessage()) return;

  LeaveBreadcrumb("PerformRequest {0}", request);
  // When it is made, not when it goes out: one that waited behind another is still the account's
  // that was there when it was made.
  if (_ceController) request->SetStoreGeneration(_ceController->StoreGeneration());
  if (_blockingCallQueue.EnqueueIfNecessary(request)) {
    LeaveBreadcrumb("Request {0} enqueued because other blocking calls are in progress.", request);
    return;
  }
  Send(request);
}

void TarnAPI::RetryPerformRequest(const Ref<IRequestInternal>& request,
                                  const Ref<ResponseMessage>&) {
  Send(request);
}

void TarnAPI::Send(const Ref<IRequestInternal>& request) {
  if (request->IsBlockingCall())
    _ceController->PiggybackChangeEventsOntoRequestMessage(request->Message());
  // A request made while the login was on its way waited behind it: it goes with the session
  // that the login opened, not the one there was when it was made; and one made before an answer
  // that ended the session goes with none.
  const Ref<RequestMessage> envelope = request->Message()->GetRequestMessage();
  envelope->requestTime = TimeUtils::Now();
  envelope->st = SessionToken();

  // Only the default transport can reach a host through another address.
  const bool usesCustomAddress = AppConfig::Instance()->IsUsingCustomIP();
  _blockingCallQueue.HandleWillPerformRequest(request);
  request->Perform({
      .Url = url,
      .Host = host,
      .RequestType = usesCustomAddress ? APIRequestType::HttpWebRequest : _settings->requestType,
      .Timeout = _apiConfig->RequestTimeout(),
      .NumRetriesOnConnectionError = _settings->numRetriesOnConnError,
      .RetryMethodBlacklist = _settings->retryMethodBlacklist,
      .XDebug = _settings->xdebugRequest,
      .ProfileRequest = _settings->profileRequest,
      .ReconnectHandler = this,
      .RequestHandler = this,
  });
}

bool TarnAPI::MovedTheDevice(const IRequestInternal& request, const ResponseMessage& response) {
  // The server answers a move with the whole state of the account that the device goes to and a
  // session of that account's own; a login opens a session too, but keeps the local data.
  const Ref<CallResultMessage>& result = response.callResult;
  const std::string& sentWith = request.Message()->GetRequestMessage()->st;
  return request.IsBlockingCall() && result && result->clearLocalData && result->session &&
         !sentWith.empty() && result->session->token != sentWith;
}

bool TarnAPI::IsForAnotherAccount(const IRequestInternal& request) const {
  return _ceController && request.StoreGeneration() != _ceController->StoreGeneration();
}

void TarnAPI::EndForAnotherAccount(const Ref<IRequestInternal>& request,
                                   const Ref<ResponseMessage>& responseMessage) {
  LeaveBreadcrumb("Answer to {0} dropped: the account changed while it was on its way", request);
  // The blocking requests behind it were made for the account that is there now: they go on.
  if (const auto next = _blockingCallQueue.HandleAPIRequestSuccess(*request, responseMessage))
    Send(next);
  // Its observer still hears that it ended, so that nothing waits for it, but takes nothing in.
  const auto error = New<ErrorMessage>(kAnswerForAnotherAccount, -1);
  error->errorType = ErrorMessage::ErrorType::CallResultError;
  request->Observer()->OnAPIRequestError(request->Message(), New<ResponseMessage>(error));
}

void TarnAPI::HandleRequestSuccess(const Ref<IRequestInternal>& request,
                                   const Ref<ResponseMessage>& responseMessage) {
  if (IsForAnotherAccount(*request)) {
    EndForAnotherAccount(request, responseMessage);
    return;
  }
  if (MovedTheDevice(*request, *responseMessage)) {
    // The blocking requests behind it were made for the account that the device has left: sent
    // with the session that the move opened, they would charge or pay the account it went to (a
    // round's bet, a tournament's entry, a purchase's grant). They end unsent, as made for another
    // account.
    LeaveBreadcrumb("{0} moved the device to another account; the calls behind it end", request);
    const auto error = New<ErrorMessage>(kMadeForAnotherAccount, -1);
    error->errorType = ErrorMessage::ErrorType::CallResultError;
    _blockingCallQueue.HandleAPIRequestError(*request, responseMessage, error);
  } else if (const auto next =
                 _blockingCallQueue.HandleAPIRequestSuccess(*request, responseMessage)) {
    Send(next);
  }
  // Whatever one listener throws, the others and the request's own observer hear that it ended.
  ServerReachability::Answered().RaiseEach(LogListenerError);
  _apiRequestSuccess.RaiseEach(LogListenerError, request->Message(), responseMessage);
  request->Observer()->OnAPIRequestSuccess(request->Message(), responseMessage);
}

void TarnAPI::HandleRequestError(const Ref<IRequestInternal>& request,
                                 const Ref<ResponseMessage>& responseMessage) {
  if (IsForAnotherAccount(*request)) {
    EndForAnotherAccount(request, responseMessage);
    return;
  }
  _blockingCallQueue.HandleAPIRequestError(*request, responseMessage);
  const Ref<ErrorMessage> error = responseMessage ? responseMessage->GetErrorMessage() : nullptr;
  if (error && error->errorType == ErrorMessage::ErrorType::HTTPError) {
    ServerReachability::Unreachable().RaiseEach(LogListenerError);
  }
  _apiRequestError.RaiseEach(LogListenerError, request->Message(), responseMessage);
  request->Observer()->OnAPIRequestError(request->Message(), responseMessage);
}

void TarnAPI::HandleSyncError(const Ref<IRequestInternal>& request,
                              const Ref<ResponseMessage>& responseMessage) {
  // The local data that the server would drop is another account's by now.
  if (IsForAnotherAccount(*request)) return;
  _syncError.RaiseEach(LogListenerError, request->Message(), responseMessage);
}

void TarnAPI::HandleSessionUpdated(const Ref<IRequestInternal>& request,
                                   std::optional<std::string> sessionToken) {
  // The previous account's session must not replace the one that the switch opens.
  if (IsForAnotherAccount(*request)) return;
  _sessionToken = std::move(sessionToken);
}

void TarnAPILocator::SetAPI(Ref<ITarnAPI> api) {
  *_api = std::move(api);
}

Ref<ITarnAPI> TarnAPILocator::GetAPI() {
  return Installed(
      *_api,
      "API not set for TarnAPILocator. Please make sure to call SetAPI() on initialization.");
}

bool TarnAPILocator::HasAPI() {
  return static_cast<bool>(*_api);
}

Wait WaitUntilNoBlockingCallRequest() {
  return WaitUntil([] { return !TarnAPILocator::GetAPI()->IsBlockingCallInProgress(); });
}

}  // namespace Tarnix::Core
