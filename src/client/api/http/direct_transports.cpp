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
    : Request{.url = url, .method = HttpMethod::Post, .headers = std::move(headers), .proxy = ""},
      RequestData(std::move(data)),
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

HttpRequest HttpRequestState::RequestToSend() const {
  HttpRequest request = Request;
  request.body = RequestData;
  return request;
}

void HttpRequestState::ApplyTimeouts(HttpRequest& request, int times) const {
  // The connection time-out bounds both the connection and the wait for the reply; the stream
  // time-out, a write or a read that stands still.
  if (ConnectionTimeout.count() > 0) {
    request.connectTimeout = ConnectionTimeout * times;
    request.replyTimeout = ConnectionTimeout * times;
  }
  if (StreamTimeout.count() > 0) request.stallTimeout = StreamTimeout * times;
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

void HttpTransferStream::Close() {
  _isClosed = true;
  // Only a stream that is still being carried cuts the transfer: the body once it has gone, or the
  // reply once it has come, leaves nothing to cut.
  if (!_transfer->IsDone() && _transfer->Stage() <= _stage) _transfer->Abort();
}

void AsyncResultStateRequest::Dispose() {
  if (_request) _request->Abort();
}

void AsyncResultStateStream::Dispose() {
  if (_stream) _stream->Close();
}

void HttpAsynchronousRequest::Start() {
  // Once only: a second start would send the call again.
  if (CurrentState != HttpAsynchronousRequestState::UNSTARTED) return;
  callback = [this] { OnStepCompleted(); };
  Advance();

  // The engine's own limits stand twice as far off as the steps' guards, for a transfer that
  // nobody polls any more; while it is polled, the guards end whichever step waits too long.
  HttpRequest request = _requestState.RequestToSend();
  _requestState.ApplyTimeouts(request, 2);
  _transfer = Http::Send(request);
  Begin(HttpStage::Connecting, std::make_unique<AsyncResultStateRequest>(_transfer),
        _requestState.ConnectionTimeout);
}

bool HttpAsynchronousRequest::Poll() {
  // Each step that the transfer has come past completes in turn, and its callback begins the next;
  // a step whose wait has run out is cut short, and completes with its error.
  while (!_requestState.IsCompleted && _step && (HasCompleted(*_step) || GuardElapsed(*_step))) {
    callback();
  }
  return !_requestState.IsCompleted;
}

void HttpAsynchronousRequest::Dispose() {
  if (_transfer) _transfer->Abort();
  HttpStateRequestOf::Dispose();
}

void HttpAsynchronousRequest::Advance() {
  using enum HttpAsynchronousRequestState;
  if (CurrentState != RESPONSE_READING) {
    CurrentState = static_cast<HttpAsynchronousRequestState>(static_cast<int>(CurrentState) + 1);
  }
}

void HttpAsynchronousRequest::OnStepCompleted() {
  using enum HttpAsynchronousRequestState;
  if (CurrentState == UNSTARTED) {
    CurrentState = STARTED;
    return;
  }
  const BegunStep step = std::move(*_step);
  _step.reset();
  step.guard->Handle.reset();  // the step completed in time
  const HttpResponse* failure = FailureOf(step);
  Advance();
  switch (CurrentState) {
    case REQUEST_STREAM_CREATED:
      // Connected. The engine took `RequestData` with the request, and writes it now.
      if (failure) return HandleConnectionFailure(*failure);
      _requestStream = std::make_shared<HttpTransferStream>(_transfer, HttpStage::Sending);
      Begin(HttpStage::Sending, std::make_unique<AsyncResultStateStream>(_requestStream),
            _requestState.StreamTimeout);
      return;
    case REQUEST_WRITTEN: {
      const std::shared_ptr<HttpTransferStream> stream = std::exchange(_requestStream, nullptr);
      if (failure) HandleStreamFailure(*failure, *stream, true);
      stream->Close();
      if (failure) return;
      Begin(HttpStage::AwaitingReply, std::make_unique<AsyncResultStateRequest>(_transfer),
            _requestState.ConnectionTimeout);
      return;
    }
    case RESPONSE_STREAM_CREATED:
      if (failure) return HandleConnectionFailure(*failure);
      _readState = HttpReadState{std::make_shared<HttpTransferStream>(_transfer)};
      BeginRead();
      return;
    case RESPONSE_READING: {
      if (failure) {
        HandleStreamFailure(*failure, *_readState->stream, false);
        _readState->stream->Close();
        return;
      }
      // The next piece of the body, of what the transfer has brought. After `Dispose` there is
      // no stream to take it.
      const std::string& body = _transfer->Response().body;
      const size_t read = std::min(HttpRequestState::BUFFER_SIZE, body.size() - _bodyRead);
      std::copy_n(body.data() + _bodyRead, read, _requestState.ResponseBuffer.data());
      _bodyRead += read;
      if (_requestState.ByteStream) {
        _requestState.ByteStream->append(_requestState.ResponseBuffer.data(), read);
      }
      if (read >= 1) return BeginRead();
      _readState->stream->Close();
      _requestState.IsCompleted = true;
      return;
    }
    default:
      return;
  }
}

void HttpAsynchronousRequest::Begin(HttpStage stage, std::unique_ptr<IAsyncResultState> guard,
                                    std::chrono::milliseconds timeout) {
  _step = BegunStep{stage, std::move(guard)};
  // Registered once the step has begun. Without a time-out the engine's own limits bound it.
  if (timeout.count() > 0) _step->guard->Handle = HttpStepWait{timeout};
}

void HttpAsynchronousRequest::BeginRead() {
  Begin(HttpStage::Receiving, std::make_unique<AsyncResultStateStream>(_readState->stream),
        _requestState.StreamTimeout);
}

bool HttpAsynchronousRequest::HasCompleted(const BegunStep& step) const {
  if (_transfer->IsDone()) return true;
  switch (step.stage) {
    case HttpStage::AwaitingReply:
      // The reply's head has begun to come; one that refuses is taken whole, with what it asks.
      return _transfer->Stage() == HttpStage::Receiving && _transfer->Status() > 0 &&
             _transfer->Status() < 400;
    case HttpStage::Receiving:
      // The engine hands the body over once it has all come.
      return false;
    default:
      return _transfer->Stage() > step.stage;
  }
}

const HttpResponse* HttpAsynchronousRequest::FailureOf(const BegunStep& step) const {
  if (!_transfer->IsDone()) return nullptr;
  const HttpResponse& response = _transfer->Response();
  if (response.Succeeded()) return nullptr;
  // A reply that refuses fails the step that obtains it.
  if (!response.IsNetworkError())
    return step.stage >= HttpStage::AwaitingReply ? &response : nullptr;
  // An abort fails whichever step was pending; any other error, the step that it cut short.
  if (response.error == HttpError::Canceled) return &response;
  return response.stage > step.stage ? nullptr : &response;
}

bool HttpAsynchronousRequest::GuardElapsed(BegunStep& step) {
  const std::optional<HttpStepWait>& wait = step.guard->Handle;
  if (!wait || _transfer->StillFor() < wait->timeout) return false;
  step.guard->Handle.reset();
  step.guard->Dispose();
  return HasCompleted(step);
}

void HttpAsynchronousRequest::HandleConnectionFailure(const HttpResponse& error) {
  if (error.error == HttpError::Timeout) {
    // The engine's own limit, as an abort by the guard would have ended it.
    _requestState.HandleWebException(error, TransportStatus::RequestCanceled);
  } else if (HttpRequestState::IsIOError(error.error)) {
    _requestState.HandleIOException(error, error.error == HttpError::Send);
  } else {
    // A refused address or header ends it too, as an unknown web error.
    _requestState.HandleWebException(error);
  }
}

void HttpAsynchronousRequest::HandleStreamFailure(const HttpResponse& error,
                                                  const HttpTransferStream& stream, bool isSend) {
  // A stream that its guard closed, or that broke or stood still, fails its write or read.
  if (stream.IsClosed() || HttpRequestState::IsIOError(error.error) ||
      error.error == HttpError::Timeout) {
    _requestState.HandleIOException(error, isSend);
  } else {
    _requestState.HandleWebException(error);
  }
}

void HttpSynchronousRequest::Start() {
  // Once only: a second start would send the call again, and add its body to the first.
  if (_requestState.IsCompleted) return;
  HttpRequest request = _requestState.RequestToSend();
  _requestState.ApplyTimeouts(request);
  // The engine opens the connection, writes the whole body and waits for the reply in one blocking
  // exchange, and has closed its streams by the time it returns.
  const HttpResponse response = Http::SendBlocking(request);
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
