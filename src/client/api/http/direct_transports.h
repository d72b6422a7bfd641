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

/// The request and the outcome that both transports keep, and the two ways a failure ends it: a
/// web error (the exchange or the server refused) or an I/O error (a stream broke).
class HttpRequestState : public IHttpRequest {
 public:
  static constexpr size_t BUFFER_SIZE = 8192;

  /// Time-outs are whole seconds; 0 leaves the engine's own.
  HttpRequestState(const std::string& url, const std::string& host, std::string data,
                   HttpHeaders headers, int connectionTimeout, int streamTimeout);

  void Dispose() override { _byteStream.reset(); }
  const std::string* ByteStream() const override { return _byteStream ? &*_byteStream : nullptr; }
  bool HasError() const override { return _exceptionStatus != TransportStatus::Success; }
  /// The status's name: "Success" when nothing failed.
  std::string ErrorMessage() const override;
  int StatusCode() const override { return _statusCode; }
  std::optional<int64_t> RetryAfter() const override { return _retryAfter; }
  float Progress() const override { return _isCompleted ? 1 : 0; }

  const std::string& RequestData() const { return _request.body; }
  std::chrono::milliseconds ConnectionTimeout() const { return _connectionTimeout; }
  std::chrono::milliseconds StreamTimeout() const { return _streamTimeout; }

 protected:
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

  HttpRequest _request;
  std::chrono::milliseconds _connectionTimeout;
  std::chrono::milliseconds _streamTimeout;
  std::array<char, BUFFER_SIZE> _responseBuffer{};
  bool _isCompleted = false;
  TransportStatus _exceptionStatus = TransportStatus::Success;
  int _statusCode = 200;
  std::optional<int64_t> _retryAfter;
  std::optional<std::string> _byteStream{std::in_place};
};

/// The default transport: the engine carries the exchange while the frames go on.
class HttpAsynchronousRequest final : public HttpRequestState {
 public:
  using HttpRequestState::HttpRequestState;

  void Start() override;
  bool Poll() override;
  void Dispose() override;

 private:
  Ref<HttpTransfer> _transfer;
};

/// Does the whole exchange inside `Start`, for when there may be no further frame.
class HttpSynchronousRequest final : public HttpRequestState {
 public:
  using HttpRequestState::HttpRequestState;

  /// Returns once the exchange has ended. Throws `ArgumentError` when the engine refuses the
  /// address or a header, after the exchange has ended as an error.
  void Start() override;
  bool Poll() override { return !_isCompleted; }
};

}  // namespace Tarnix::Core
