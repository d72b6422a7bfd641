#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <memory>

#include "client/api/http/http_request.h"
#include "engine/net/http.h"
#include "engine/net/http_message.h"

// The two transports that choose their own route: straight to the address, whatever proxy the
// device has, or through the address as a proxy when it isn't the game server's host.

namespace Tarnix::Core {

/// How an exchange ended. The name is the error's text, which reaches the logs of the server.
enum class TransportStatus {
  Success,
  NameResolutionFailure,
  ConnectFailure,
  ReceiveFailure,
  SendFailure,
  PipelineFailure,
  RequestCanceled,
  ProtocolError,
  ConnectionClosed,
  TrustFailure,
  SecureChannelFailure,
  ServerProtocolViolation,
  KeepAliveFailure,
  Pending,
  Timeout,
  ProxyNameResolutionFailure,
  UnknownError,
  MessageLengthLimitExceeded,
  CacheEntryNotFound,
  RequestProhibitedByCachePolicy,
  RequestProhibitedByProxy,
};

/// One exchange: the request, and the outcome that the transport fills in, with the two ways a
/// failure ends it: a web error (the exchange or the server refused) or an I/O error (a stream
/// broke).
class HttpRequestState {
 public:
  static constexpr size_t BUFFER_SIZE = 8192;

  /// Time-outs are whole seconds; 0 leaves the engine's own.
  HttpRequestState(const std::string& url, const std::string& host, std::string data,
                   HttpHeaders headers, int connectionTimeout, int streamTimeout);

  /// The status's name: "Success" when nothing failed.
  std::string ErrorMessage() const;

  /// Whether the engine's failure is one of the platform's web errors, and with which status.
  /// Refused addresses and headers are neither a web nor an I/O error.
  static bool IsWebError(HttpError error);
  static bool IsIOError(HttpError error) {
    return error == HttpError::Send || error == HttpError::Receive;
  }
  static TransportStatus StatusOf(HttpError error);

  /// What goes to the engine: `Request` with `RequestData` as its body. It is made only as the
  /// exchange is sent, so that the body is not held twice for the whole exchange.
  HttpRequest RequestToSend() const;
  /// Bounds the wait for the connection and the reply, and a write or a read that stands still,
  /// by the time-outs `times` over; a time-out of 0 leaves the engine's own.
  void ApplyTimeouts(HttpRequest& request, int times = 1) const;
  /// Takes the reply's body through `ResponseBuffer`, a piece at a time, until a read gives
  /// nothing.
  void ReadResponse(const std::string& body);

  void HandleWebException(const HttpResponse& error);
  void HandleIOException(const HttpResponse& error, bool isSend);
  void HandleWebException(const HttpResponse& error, TransportStatus status);

  /// The address, method, route and headers; the body is `RequestData`.
  HttpRequest Request;
  std::string RequestData;
  std::chrono::milliseconds ConnectionTimeout;
  std::chrono::milliseconds StreamTimeout;
  std::array<char, BUFFER_SIZE> ResponseBuffer{};
  /// Written and read on the main thread only, where the engine reports the steps of the exchange,
  /// so that a plain flag hands the outcome over.
  bool IsCompleted = false;
  TransportStatus ExceptionStatus = TransportStatus::Success;
  int StatusCode = 200;
  /// Closed by `Dispose`.
  std::optional<std::string> ByteStream{std::in_place};
  std::optional<int64_t> RetryAfter;
};

/// What both transports answer of their exchange's state, written once over the `_requestState`
/// that each keeps as its own, after its own step state. A transport names this among its bases
/// and makes it its friend.
template <class Self>
class HttpStateRequestOf : public IHttpRequest {
 public:
  void Dispose() override { State().ByteStream.reset(); }
  const std::string* ByteStream() const override {
    return State().ByteStream ? &*State().ByteStream : nullptr;
  }
  bool HasError() const override { return State().ExceptionStatus != TransportStatus::Success; }
  std::string ErrorMessage() const override { return State().ErrorMessage(); }
  int StatusCode() const override { return State().StatusCode; }
  std::optional<int64_t> RetryAfter() const override { return State().RetryAfter; }
  float Progress() const override { return State().IsCompleted ? 1 : 0; }
  const HttpRequestState& RequestState() const { return State(); }

 private:
  HttpRequestState& State() { return static_cast<Self&>(*this)._requestState; }
  const HttpRequestState& State() const { return static_cast<const Self&>(*this)._requestState; }
};

/// The steps of the default transport's exchange, each entered once the step before it has
/// completed; the last is entered again for every read.
enum class HttpAsynchronousRequestState {
  UNSTARTED,
  STARTED,
  REQUEST_STREAM_CREATED,
  REQUEST_WRITTEN,
  RESPONSE_STREAM_CREATED,
  RESPONSE_READING,
};

/// One direction of the exchange's connection, as its steps see it: the request's body going out,
/// or the reply's coming in. The engine's transfer carries both, so closing either cuts the
/// transfer, and the write or read pending on it fails.
class HttpTransferStream {
 public:
  /// `stage` is the transfer's while it carries this stream.
  explicit HttpTransferStream(Ref<HttpTransfer> transfer, HttpStage stage = HttpStage::Receiving)
      : _transfer(std::move(transfer)), _stage(stage) {}

  void Close();
  bool IsClosed() const { return _isClosed; }

 private:
  Ref<HttpTransfer> _transfer;
  HttpStage _stage;
  bool _isClosed = false;
};

/// How long a begun step may take: the guard wait of that step, cancelled once it completes.
struct HttpStepWait {
  std::chrono::milliseconds timeout;
};

/// What a step's guard wait holds, and what its time-out does.
class IAsyncResultState {
 public:
  virtual ~IAsyncResultState() = default;

  /// The wait's registration, unset before it is stored and once it is cancelled.
  std::optional<HttpStepWait> Handle;
  virtual void Dispose() = 0;
};

/// The guard of a connection step: its time-out aborts the request.
class AsyncResultStateRequest final : public IAsyncResultState {
 public:
  explicit AsyncResultStateRequest(Ref<HttpTransfer> request) : _request(std::move(request)) {}
  void Dispose() override;

 private:
  Ref<HttpTransfer> _request;
};

/// The guard of a stream step: its time-out closes the stream.
class AsyncResultStateStream final : public IAsyncResultState {
 public:
  explicit AsyncResultStateStream(std::shared_ptr<HttpTransferStream> stream)
      : _stream(std::move(stream)) {}
  void Dispose() override;

 private:
  std::shared_ptr<HttpTransferStream> _stream;
};

/// The reply's body stream while it is read.
struct HttpReadState {
  std::shared_ptr<HttpTransferStream> stream;
};

/// The default transport: the exchange goes step by step (the body stream, the body, the reply,
/// each read) while the frames go on, and one callback ends each step and begins the next.
///
/// The engine's transfer does the network's work on its own thread and reports how far it has come
/// between frames, so a step completes, and the callback runs, as the frame polls the exchange: on
/// the main thread, where a plain flag hands the outcome over. For the same reason each step's
/// guard wait is kept on the engine's clock for that transfer, which a hand-stepped run steps too,
/// rather than on a thread pool. The engine's transfer takes the body with the request and has the
/// whole reply when it ends, so the write is its sending stage and the reads go through
/// `ResponseBuffer` once the body has come.
class HttpAsynchronousRequest final : public HttpStateRequestOf<HttpAsynchronousRequest> {
 public:
  /// Time-outs are whole seconds. Sends nothing until `Start`.
  HttpAsynchronousRequest(const std::string& url, const std::string& host, std::string data,
                          HttpHeaders headers, int connectionTimeout, int streamTimeout)
      : _requestState(url, host, std::move(data), std::move(headers), connectionTimeout,
                      streamTimeout) {}

  void Start() override;
  bool Poll() override;
  void Dispose() override;

  HttpAsynchronousRequestState CurrentState = HttpAsynchronousRequestState::UNSTARTED;
  /// Created by `Start`, and run as each step completes.
  std::function<void()> callback;

 private:
  friend HttpStateRequestOf<HttpAsynchronousRequest>;

  /// A step that has begun: it completes once the transfer has come past `stage`, or has ended.
  struct BegunStep {
    HttpStage stage;
    std::unique_ptr<IAsyncResultState> guard;
  };

  void Advance();
  void OnStepCompleted();
  void Begin(HttpStage stage, std::unique_ptr<IAsyncResultState> guard,
             std::chrono::milliseconds timeout);
  void BeginRead();
  bool HasCompleted(const BegunStep& step) const;
  /// How the transfer failed the step, if it did.
  const HttpResponse* FailureOf(const BegunStep& step) const;
  /// Runs the step's time-out when it has elapsed; true when it did.
  bool GuardElapsed(BegunStep& step);
  void HandleConnectionFailure(const HttpResponse& error);
  void HandleStreamFailure(const HttpResponse& error, const HttpTransferStream& stream,
                           bool isSend);

  HttpRequestState _requestState;
  Ref<HttpTransfer> _transfer;
  std::optional<BegunStep> _step;
  std::shared_ptr<HttpTransferStream> _requestStream;
  std::optional<HttpReadState> _readState;
  size_t _bodyRead = 0;
};

/// Does the whole exchange inside `Start`, for when there may be no further frame.
class HttpSynchronousRequest final : public HttpStateRequestOf<HttpSynchronousRequest> {
 public:
  HttpSynchronousRequest(const std::string& url, const std::string& host, std::string data,
                         HttpHeaders headers, int connectionTimeout, int streamTimeout)
      : _requestState(url, host, std::move(data), std::move(headers), connectionTimeout,
                      streamTimeout) {}

  /// Returns once the exchange has ended. Throws `ArgumentError` when the engine refuses the
  /// address or a header, after the exchange has ended as an error.
  void Start() override;
  bool Poll() override { return !_requestState.IsCompleted; }

 private:
  friend HttpStateRequestOf<HttpSynchronousRequest>;

  HttpRequestState _requestState;
};

}  // namespace Tarnix::Core
