#include "client/api/http/direct_transports.h"

#include "base/log.h"
#include "engine/net/http.h"

namespace Tarnix::Core {
namespace {

constexpr std::array kStatusNames{
    "Success",
    "NameResolutionFailure",
    "ConnectFailure",
    "ReceiveFailure",
    "SendFailure",
    "PipelineFailure",
    "RequestCanceled",
    "ProtocolError",
    "ConnectionClosed",
    "TrustFailure",
    "SecureChannelFailure",
    "ServerProtocolViolation",
    "KeepAliveFailure",
    "Pending",
    "Timeout",
    "ProxyNameResolutionFailure",
    "UnknownError",
    "MessageLengthLimitExceeded",
    "CacheEntryNotFound",
    "RequestProhibitedByCachePolicy",
    "RequestProhibitedByProxy",
};

}  // namespace

HttpRequestState::HttpRequestState(const std::string& url, const std::string& host,
                                   std::string data, HttpHeaders headers, int connectionTimeout,
                                   int streamTimeout)
    : _request{.url = url,
               .method = HttpMethod::Post,
               .headers = std::move(headers),
               .body = std::move(data),
               .proxy = ""} {
  // The connection time-out also bounds the wait for the reply; the stream time-out bounds a write
  // or a read that stands still.
  if (connectionTimeout > 0) {
    _request.connectTimeout = std::chrono::seconds(connectionTimeout);
    _request.replyTimeout = _request.connectTimeout;
  }
  if (streamTimeout > 0) _request.stallTimeout = std::chrono::seconds(streamTimeout);

  // An address that cannot be parsed is sent as it is, and fails like any other exchange.
  std::optional<Url> address = Url::Parse(url);
  if (!address || address->host == host) return;
  _request.proxy = Format("{0}://{1}:{2}", address->scheme, address->host, address->port);
  address->host = host;
  _request.url = address->ToString();
}

std::string HttpRequestState::ErrorMessage() const {
  return kStatusNames.at(static_cast<size_t>(_exceptionStatus));
}

TransportStatus HttpRequestState::StatusOf(HttpError error) {
  switch (error) {
    case HttpError::None:
      return TransportStatus::Success;
    case HttpError::Status:
      return TransportStatus::ProtocolError;
    case HttpError::NameResolution:
      return TransportStatus::NameResolutionFailure;
    case HttpError::ProxyNameResolution:
      return TransportStatus::ProxyNameResolutionFailure;
    case HttpError::Connect:
      return TransportStatus::ConnectFailure;
    case HttpError::UntrustedCertificate:
      return TransportStatus::TrustFailure;
    case HttpError::SecureChannel:
      return TransportStatus::SecureChannelFailure;
    case HttpError::Send:
      return TransportStatus::SendFailure;
    case HttpError::Receive:
      return TransportStatus::ReceiveFailure;
    case HttpError::ConnectionClosed:
      return TransportStatus::ConnectionClosed;
    case HttpError::BadReply:
      return TransportStatus::ServerProtocolViolation;
    case HttpError::Timeout:
      return TransportStatus::Timeout;
    case HttpError::Canceled:
      return TransportStatus::RequestCanceled;
    default:
      return TransportStatus::UnknownError;
  }
}

TransportStatus HttpRequestState::StatusOfTimeout(HttpStage stage) {
  // A time-out reads as the failure of the step that it cut short: waiting for the connection or
  // for the reply aborts the request, while a write or a read that stands still fails as I/O.
  switch (stage) {
    case HttpStage::Sending:
      return TransportStatus::SendFailure;
    case HttpStage::Receiving:
      return TransportStatus::ReceiveFailure;
    default:
      return TransportStatus::RequestCanceled;
  }
}

void HttpRequestState::Complete(const HttpResponse& response, TransportStatus status) {
  _isCompleted = true;
  _exceptionStatus = status;
  if (status == TransportStatus::Success) {
    _body = response.body;
    return;
  }
  const bool isIoError =
      status == TransportStatus::SendFailure || status == TransportStatus::ReceiveFailure;
  Log::Warning("{0} exception: {1}", isIoError ? "I/O" : "Web", response.errorText);
  // A failure before any reply, such as a refused connection, has no HTTP status: it reads 0, not
  // the 200 that the state starts with.
  _statusCode = response.status;
}

void HttpAsynchronousRequest::Start() {
  _transfer = Http::Send(_request);
}

bool HttpAsynchronousRequest::Poll() {
  if (_isCompleted) return false;
  if (!_transfer || !_transfer->IsDone()) return true;

  const HttpResponse& response = _transfer->Response();
  TransportStatus status = StatusOf(response.error);
  if (status == TransportStatus::Timeout) status = StatusOfTimeout(response.stage);
  Complete(response, status);
  return false;
}

void HttpAsynchronousRequest::Dispose() {
  if (_transfer) _transfer->Abort();
  HttpRequestState::Dispose();
}

void HttpSynchronousRequest::Start() {
  const HttpResponse response = Http::SendBlocking(_request);
  const TransportStatus status = StatusOf(response.error);
  Complete(response,
           status == TransportStatus::ReceiveFailure ? TransportStatus::SendFailure : status);
  if (response.Succeeded()) _statusCode = response.status;
}

}  // namespace Tarnix::Core
