#include "client/api/http/direct_transports.h"

#include <algorithm>

#include "base/errors.h"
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
    : Request{.url = url,
              .method = HttpMethod::Post,
              .headers = std::move(headers),
              .body = std::move(data),
              .proxy = ""},
      ConnectionTimeout(std::chrono::seconds(connectionTimeout)),
      StreamTimeout(std::chrono::seconds(streamTimeout)) {
  // An address that cannot be parsed is sent as it is, for the engine to refuse: the default
  // transport then ends as an unknown error, and the synchronous one raises once it has ended.
  std::optional<Url> address = Url::Parse(url);
  if (!address || address->host == host) return;
  Request.proxy = Format("{0}://{1}:{2}", address->scheme, address->host, address->port);
  address->host = host;
  Request.url = address->ToString();
}

std::string HttpRequestState::ErrorMessage() const {
  return kStatusNames.at(static_cast<size_t>(ExceptionStatus));
}

bool HttpRequestState::IsWebError(HttpError error) {
  return error != HttpError::None && error != HttpError::BadRequest &&
         error != HttpError::FileNotFound && !IsIOError(error);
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

void HttpRequestState::ApplyTimeouts() {
  // The connection time-out bounds both the connection and the wait for the reply; the stream
  // time-out, a write or a read that stands still.
  if (ConnectionTimeout.count() > 0) {
    Request.connectTimeout = ConnectionTimeout;
    Request.replyTimeout = ConnectionTimeout;
  }
  if (StreamTimeout.count() > 0) Request.stallTimeout = StreamTimeout;
}

void HttpRequestState::ReadResponse(const std::string& body) {
  // The engine hands the reply over whole; it still goes through the one buffer, as a stream is
  // read, so that both transports fill `ByteStream` alike. After `Dispose` there is none to fill.
  if (!ByteStream) return;
  for (size_t offset = 0;;) {
    const size_t read = std::min(BUFFER_SIZE, body.size() - offset);
    std::copy_n(body.data() + offset, read, ResponseBuffer.data());
    ByteStream->append(ResponseBuffer.data(), read);
    offset += read;
    if (read < 1) break;
  }
}

void HttpRequestState::HandleWebException(const HttpResponse& error) {
  HandleWebException(error, StatusOf(error.error));
}

void HttpRequestState::HandleWebException(const HttpResponse& error, TransportStatus status) {
  Log::Warning("Web exception: {0}", error.errorText);
  ExceptionStatus = status;
  // The status of the reply that the error carries. A failure that got no reply, such as a refused
  // connection, has none: it reads 0, not the 200 that the state starts with.
  StatusCode = error.status;
  RetryAfter = error.retryAfter;
  IsCompleted = true;
}

void HttpRequestState::HandleIOException(const HttpResponse& error, bool isSend) {
  Log::Warning("I/O exception: {0}", error.errorText);
  ExceptionStatus = isSend ? TransportStatus::SendFailure : TransportStatus::ReceiveFailure;
  // As for a web error: what broke mid-body had no whole reply.
  StatusCode = error.status;
  IsCompleted = true;
}

void HttpAsynchronousRequest::Start() {
  // Once only: a second start would send the call again.
  if (_transfer) return;
  _requestState.ApplyTimeouts();
  _transfer = Http::Send(_requestState.Request);
}

bool HttpAsynchronousRequest::Poll() {
  if (_requestState.IsCompleted) return false;
  if (!_transfer || !_transfer->IsDone()) return true;

  const HttpResponse& response = _transfer->Response();
  if (response.Succeeded()) {
    _requestState.ReadResponse(response.body);
    _requestState.IsCompleted = true;
  } else if (response.error == HttpError::Timeout) {
    // A time-out reads as the failure of the step that it cut short: waiting for the connection or
    // for the reply aborts the request, while a write or a read that stands still has its stream
    // closed under it.
    switch (response.stage) {
      case HttpStage::Sending:
        _requestState.HandleIOException(response, true);
        break;
      case HttpStage::Receiving:
        _requestState.HandleIOException(response, false);
        break;
      default:
        _requestState.HandleWebException(response, TransportStatus::RequestCanceled);
    }
  } else if (HttpRequestState::IsIOError(response.error)) {
    _requestState.HandleIOException(response, response.error == HttpError::Send);
  } else {
    // A refused address or header ends it too, as an unknown web error.
    _requestState.HandleWebException(response);
  }
  return false;
}

void HttpAsynchronousRequest::Dispose() {
  if (_transfer) _transfer->Abort();
  HttpStateRequest::Dispose();
}

void HttpSynchronousRequest::Start() {
  // Once only: a second start would send the call again, and add its body to the first.
  if (_requestState.IsCompleted) return;
  _requestState.ApplyTimeouts();
  // The engine opens the connection, writes the whole body and waits for the reply in one blocking
  // exchange, and has closed its streams by the time it returns.
  const HttpResponse response = Http::SendBlocking(_requestState.Request);
  if (response.Succeeded()) {
    _requestState.ReadResponse(response.body);
    _requestState.ExceptionStatus = TransportStatus::Success;
    _requestState.StatusCode = response.status;
  } else if (HttpRequestState::IsWebError(response.error)) {
    // A time-out of any step is the web error "Timeout" here.
    _requestState.HandleWebException(response);
  } else if (HttpRequestState::IsIOError(response.error)) {
    // Whichever stream broke, also while reading the reply.
    _requestState.HandleIOException(response, true);
  } else {
    // Neither: the engine refused the address or a header. The exchange has ended as an error for
    // whoever reads it, and the caller hears why.
    _requestState.ExceptionStatus = TransportStatus::UnknownError;
    _requestState.StatusCode = 0;
    _requestState.IsCompleted = true;
    throw ArgumentError(Format("The request to {0} cannot be sent: {1}", _requestState.Request.url,
                               response.errorText));
  }
  _requestState.IsCompleted = true;
}

}  // namespace Tarnix::Core
