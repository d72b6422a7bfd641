#pragma once

#include <array>
#include <chrono>

#include "client/api/http/http_request.h"
#include "engine/net/http_message.h"

// The two transports that choose their own route: straight to the address, whatever proxy the
// device has, or through the address as a proxy when it isn't the game server's host.
namespace Tarnix {
class HttpTransfer;
}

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

  /// The body is held once, in the request that the engine sends, rather than copied beside it:
  /// an upload would otherwise weigh twice.
  const std::string& RequestData() const { return Request.body; }
  /// The status's name: "Success" when nothing failed.
  std::string ErrorMessage() const;

  /// Whether the engine's failure is one of the platform's web errors, and with which status.
  /// Refused addresses and headers are neither a web nor an I/O error.
  static bool IsWebError(HttpError error);
  static bool IsIOError(HttpError error) {
    return error == HttpError::Send || error == HttpError::Receive;
  }
  static TransportStatus StatusOf(HttpError error);

  /// Bounds the wait for the connection and the reply, and a write or a read that stands still;
  /// a time-out of 0 leaves the engine's own.
  void ApplyTimeouts();
  /// Takes the reply's body through `ResponseBuffer`, a piece at a time, until a read gives
  /// nothing.
  void ReadResponse(const std::string& body);

  void HandleWebException(const HttpResponse& error);
  void HandleIOException(const HttpResponse& error, bool isSend);
  void HandleWebException(const HttpResponse& error, TransportStatus status);

  HttpRequest Request;
  std::chrono::milliseconds ConnectionTimeout;
  std::chrono::milliseconds StreamTimeout;
  std::array<char, BUFFER_SIZE> ResponseBuffer{};
  bool IsCompleted = false;
  TransportStatus ExceptionStatus = TransportStatus::Success;
  int StatusCode = 200;
  /// Closed by `Dispose`.
  std::optional<std::string> ByteStream{std::in_place};
  std::optional<int64_t> RetryAfter;
};

/// What both transports answer of their exchange's state.
class HttpStateRequest : public IHttpRequest {
 public:
  HttpStateRequest(const std::string& url, const std::string& host, std::string data,
                   HttpHeaders headers, int connectionTimeout, int streamTimeout)
      : _requestState(url, host, std::move(data), std::move(headers), connectionTimeout,
                      streamTimeout) {}

  void Dispose() override { _requestState.ByteStream.reset(); }
  const std::string* ByteStream() const override {
    return _requestState.ByteStream ? &*_requestState.ByteStream : nullptr;
  }
  bool HasError() const override {
    return _requestState.ExceptionStatus != TransportStatus::Success;
  }
  std::string ErrorMessage() const override { return _requestState.ErrorMessage(); }
  int StatusCode() const override { return _requestState.StatusCode; }
  std::optional<int64_t> RetryAfter() const override { return _requestState.RetryAfter; }
  float Progress() const override { return _requestState.IsCompleted ? 1 : 0; }
  const HttpRequestState& RequestState() const { return _requestState; }

 protected:
  HttpRequestState _requestState;
};

/// The default transport: the engine carries the exchange while the frames go on. The engine's
/// transfer runs every step (connection, body, reply, reading) and its guard times itself, and
/// ends once, so this transport keeps no step state or callback of its own: it polls the transfer
/// and reads how it ended.
class HttpAsynchronousRequest final : public HttpStateRequest {
 public:
  using HttpStateRequest::HttpStateRequest;

  void Start() override;
  bool Poll() override;
  void Dispose() override;

 private:
  Ref<HttpTransfer> _transfer;
};

/// Does the whole exchange inside `Start`, for when there may be no further frame.
class HttpSynchronousRequest final : public HttpStateRequest {
 public:
  using HttpStateRequest::HttpStateRequest;

  /// Returns once the exchange has ended. Throws `ArgumentError` when the engine refuses the
  /// address or a header, after the exchange has ended as an error.
  void Start() override;
  bool Poll() override { return !_requestState.IsCompleted; }
};

}  // namespace Tarnix::Core
