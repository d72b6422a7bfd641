#include "client/api/connection_tracking.h"

#include "base/format.h"
#include "client/api/api_config.h"
#include "client/api/tarn_api.h"
#include "core/time/time_utils.h"
#include "platform/device/reachability.h"
#include "protocol/api_request.h"
#include "protocol/messages/core/request.gen.h"
#include "protocol/messages/core/response.gen.h"

namespace Tarnix::Core {
namespace {

using QzLog::Columns;
using QzLog::QzLogger;

Static<OrderedMap<std::string, std::string>> errorContext;

template <class... Values>
Columns Texts(const Values&... values) {
  return {ToText(values)...};
}

}  // namespace

ConnectionOutcome ConnectionOutcome::Of(const ResponseMessage& response) {
  const Ref<ErrorMessage> error =
      response.HasError() ? response.GetErrorMessage() : New<ErrorMessage>();
  return {
      .errorType = static_cast<int>(error->errorType),
      .code = error->code,
      .errorMessage = error->message,
      .isConnectionError = response.IsConnectionError(),
      .isMaintenanceError = response.IsMaintenanceError(),
      .isSyncError = response.callResult->clearLocalData,
      .forceConnectionErrorDialog = response.ForceConnectionErrorDialog(),
      .networkReachability = Core::NetworkReachability(),
  };
}

void ConnectionTracker::LogConnection(ConnectionAttempt attempt,
                                      const ResponseMessage& responseMessage) {
  const auto row =
      QzLogger::Instance()->GetTrackDataWithCategory<ConnectionTrackData>(kCatConnection);
  if (!row) return;
  row->attempt = std::move(attempt);
  row->outcome = ConnectionOutcome::Of(responseMessage);
  row->Send();
}

Columns ConnectionTracker::SchemaKeyArray() const {
  return Texts("Method", "RequestType", "StartTimeMS", "EndTimeMS", "NetworkReachability",
               "RequestSize", "ResponseSize", "UploadTimeMS", "DownloadTimeMS", "Code",
               "ErrorMessage", "CurrentTimeout", "ErrorType", "IsConnectionError",
               "IsMaintenanceError", "IsSyncError", "ForceConnectionErrorDialog",
               "NumConnectionErrors");
}

Columns ConnectionTracker::Values(const ConnectionTrackData& row) {
  const ConnectionAttempt& attempt = row.attempt;
  const ConnectionOutcome& outcome = row.outcome;
  return Texts(attempt.method, attempt.requestType, attempt.startTimeMS, attempt.endTimeMS,
               outcome.networkReachability, attempt.requestSize, attempt.responseSize,
               attempt.uploadTimeMS, attempt.downloadTimeMS, outcome.code, outcome.errorMessage,
               attempt.currentTimeout, outcome.errorType, outcome.isConnectionError,
               outcome.isMaintenanceError, outcome.isSyncError, outcome.forceConnectionErrorDialog,
               attempt.numConnectionErrors);
}

ConnectionErrorTracker::ConnectionErrorTracker()
    : _apiRequestError(TarnAPILocator::GetAPI()->APIRequestError().Subscribe(
          BindWeak(this, &ConnectionErrorTracker::HandleAPIRequestError))) {}

OrderedMap<std::string, std::string>& ConnectionErrorTracker::Context() {
  return *errorContext;
}

void ConnectionErrorTracker::HandleAPIRequestError(const Ref<IAPIRequest>& request,
                                                   const Ref<ResponseMessage>& responseMessage) {
  LogConnectionError(*request, *responseMessage);
}

void ConnectionErrorTracker::LogConnectionError(const IAPIRequest& request,
                                                const ResponseMessage& responseMessage) {
  const auto row = QzLogger::Instance()->GetTrackDataWithCategory<ConnectionErrorTrackData>(
      CAT_CONNECTION_ERROR);
  if (!row) return;

  const Ref<RequestMessage> envelope = request.GetRequestMessage();
  row->method = envelope->method;
  row->outcome = ConnectionOutcome::Of(responseMessage);
  row->numConnectionErrors = envelope->numConnectionErrors;
  row->requestStartTime = envelope->requestTime;
  row->currentTime = TimeUtils::Now();
  row->requestTimeout = TarnAPILocator::GetAPI()->ApiConfig()->RequestTimeout();
  row->serializedRequestMessage = Context().GetOr("serializedRequestMessage", "null");
  row->serializedResponseMessage = Context().GetOr("serializedResponseMessage", "null");
  row->responseDataLength = Context().GetOr("responseDataLength", "-1");
  row->Send();
  Context().Clear();
}

Columns ConnectionErrorTracker::SchemaKeyArray() const {
  // The last key is misspelt in the category's schema too.
  return Texts("Method", "ErrorType", "Code", "Message", "IsConnectionError", "IsMaintenanceError",
               "IsSyncError", "ForceConnectionErrorDialog", "NumConnectionErrors",
               "RequestStartTime", "CurrentTime", "RequestTimeout", "NetworkReachability",
               "SerializedRequestMessage", "SerializedResponseMessage", "ResponseDataLegnth");
}

Columns ConnectionErrorTracker::Values(const ConnectionErrorTrackData& row) {
  const ConnectionOutcome& outcome = row.outcome;
  return Texts(row.method, outcome.errorType, outcome.code, outcome.errorMessage,
               outcome.isConnectionError, outcome.isMaintenanceError, outcome.isSyncError,
               outcome.forceConnectionErrorDialog, row.numConnectionErrors, row.requestStartTime,
               row.currentTime, row.requestTimeout, outcome.networkReachability,
               row.serializedRequestMessage, row.serializedResponseMessage, row.responseDataLength);
}

}  // namespace Tarnix::Core
