/*
 * Fills and sends the tracking rows for server exchanges and for failed requests. LogConnection
 * takes its figures from the caller, while LogConnectionError draws on the request's envelope, the
 * API's current time-out and a shared context of extra details. TakeOutcome fills the columns that
 * both rows have in common. Each tracker then gives its keys and a row's values as two separate
 * lists, which have to stay in step.
 */
#include "client/api/connection_tracking.h"

#include "base/format.h"
#include "base/lists.h"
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

// The texts come out in the order of the arguments, so the order of a call to this is the order of
// the columns.
template <class... Values>
Columns Texts(const Values&... values) {
  return {ToText(values)...};
}

/// The columns that both rows take from how the exchange ended; `errorText` is the row's column
/// of the error's message.
template <class Row>
void TakeOutcome(Row& row, std::string& errorText, const ResponseMessage& response) {
  // Without an error these three columns are not touched and keep the row's zero and empty
  // defaults. With one, the response has to supply an error message, as it is read without a
  // further check.
  if (response.HasError()) {
    const Ref<ErrorMessage> error = response.GetErrorMessage();
    row.errorType = static_cast<int>(error->errorType);
    row.code = error->code;
    errorText = error->message;
  }
  row.isConnectionError = response.IsConnectionError();
  row.isMaintenanceError = response.IsMaintenanceError();
  // The call result is read whether or not there was an error, so every response that reaches a
  // tracker must carry one.
  row.isSyncError = response.callResult->clearLocalData;
  row.forceConnectionErrorDialog = response.ForceConnectionErrorDialog();
  // This is the state of the network when the row is filled, not when the request was sent.
  row.networkReachability = Core::NetworkReachability();
}

}  // namespace

void ConnectionTracker::LogConnection(std::string method, std::string requestType,
                                      int64_t startTimeMS, int64_t endTimeMS,
                                      std::string_view postData, int currentTimeout,
                                      int64_t responseSize, int64_t uploadTimeMS,
                                      int64_t downloadTimeMS, int numConnectionErrors,
                                      const ResponseMessage& responseMessage) {
  const auto row =
      QzLogger::Instance()->GetTrackDataWithCategory<ConnectionTrackData>(kCatConnection);
  // Without a row to fill, the exchange goes unrecorded and nothing is sent.
  if (!row) return;
  row->method = std::move(method);
  row->requestType = std::move(requestType);
  row->startTimeMS = startTimeMS;
  row->endTimeMS = endTimeMS;
  row->requestSize = Count(postData);
  row->responseSize = responseSize;
  row->uploadTimeMS = uploadTimeMS;
  row->downloadTimeMS = downloadTimeMS;
  TakeOutcome(*row, row->errorMessage, responseMessage);
  row->currentTimeout = currentTimeout;
  row->numConnectionErrors = numConnectionErrors;
  row->Send();
}

// The list is built on the first call and copied out on each. Its 18 keys stand in the same order
// as the texts in Values, so a new column has to go into both at the same place.
Columns ConnectionTracker::SchemaKeyArray() const {
  static const Columns keys =
      Texts("Method", "RequestType", "StartTimeMS", "EndTimeMS", "NetworkReachability",
            "RequestSize", "ResponseSize", "UploadTimeMS", "DownloadTimeMS", "Code", "ErrorMessage",
            "CurrentTimeout", "ErrorType", "IsConnectionError", "IsMaintenanceError", "IsSyncError",
            "ForceConnectionErrorDialog", "NumConnectionErrors");
  return keys;
}

Columns ConnectionTracker::Values(const ConnectionTrackData& row) {
  return Texts(row.method, row.requestType, row.startTimeMS, row.endTimeMS, row.networkReachability,
               row.requestSize, row.responseSize, row.uploadTimeMS, row.downloadTimeMS, row.code,
               row.errorMessage, row.currentTimeout, row.errorType, row.isConnectionError,
               row.isMaintenanceError, row.isSyncError, row.forceConnectionErrorDialog,
               row.numConnectionErrors);
}

// Subscribes to the client that the locator gives at this moment, so the API has to be in place
// before the tracker is created.
ConnectionErrorTracker::ConnectionErrorTracker()
    : _apiRequestError(TarnAPILocator::GetAPI()->APIRequestError().Subscribe(
          BindWeak(this, &ConnectionErrorTracker::HandleAPIRequestError))) {}

// There is one map for the whole program, not one for each request. Details have to be put in
// before the failure is logged, as logging reads them and then clears the map.
OrderedMap<std::string, std::string>& ConnectionErrorTracker::Context() {
  return *context;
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

  // The method, the count of connection errors and the start time come from the envelope, which
  // the request must therefore still have when it fails.
  const Ref<RequestMessage> envelope = request.GetRequestMessage();
  row->method = envelope->method;
  TakeOutcome(*row, row->message, responseMessage);
  row->numConnectionErrors = envelope->numConnectionErrors;
  row->requestStartTime = envelope->requestTime;
  row->currentTime = TimeUtils::Now();
  // This is the time-out as it stands now, which need not be the one the request went out with: if
  // TarnAPIConfig heard of the same error first, 60 may already have become 120.
  row->requestTimeout = TarnAPILocator::GetAPI()->ApiConfig()->RequestTimeout();
  // A detail that nobody gave shows as the text "null", or "-1" for the length, which tells it
  // from an empty one.
  row->serializedRequestMessage = Context().GetOr("serializedRequestMessage", "null");
  row->serializedResponseMessage = Context().GetOr("serializedResponseMessage", "null");
  row->responseDataLength = Context().GetOr("responseDataLength", "-1");
  row->Send();
  // Cleared after sending, so that a later failure without details of its own gets the defaults
  // rather than this request's texts.
  Context().Clear();
}

Columns ConnectionErrorTracker::SchemaKeyArray() const {
  // The last key is misspelt in the category's schema too.
  static const Columns keys =
      Texts("Method", "ErrorType", "Code", "Message", "IsConnectionError", "IsMaintenanceError",
            "IsSyncError", "ForceConnectionErrorDialog", "NumConnectionErrors", "RequestStartTime",
            "CurrentTime", "RequestTimeout", "NetworkReachability", "SerializedRequestMessage",
            "SerializedResponseMessage", "ResponseDataLegnth");
  return keys;
}

// The 16 texts follow the order of SchemaKeyArray, which differs from the connection row's: here
// the error's type, code and message come right after the method.
Columns ConnectionErrorTracker::Values(const ConnectionErrorTrackData& row) {
  return Texts(row.method, row.errorType, row.code, row.message, row.isConnectionError,
               row.isMaintenanceError, row.isSyncError, row.forceConnectionErrorDialog,
               row.numConnectionErrors, row.requestStartTime, row.currentTime, row.requestTimeout,
               row.networkReachability, row.serializedRequestMessage, row.serializedResponseMessage,
               row.responseDataLength);
}

}  // namespace Tarnix::Core
