#pragma once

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

/// The request and the outcome that both keep. Time-outs are seconds; 0 leaves the engine's own.
class HttpRequestState : public IHttpRequest {
 public:
  HttpRequestState(const std::string& url, const std::string& host, std::string data,
                   HttpHeaders headers, int connectionTimeout, int streamTimeout);

  void Dispose() override { _body.reset(); }
  const std::string* ByteStream() const override { return _body ? &*_body : nullptr; }
  bool HasError() const override { return _exceptionStatus != TransportStatus::Success; }
  std::string ErrorMessage() const override;
  int StatusCode() const override { return _statusCode; }
  float Progress() const override { return _isCompleted ? 1 : 0; }

 protected:
  static TransportStatus StatusOf(HttpError error);
  static TransportStatus StatusOfTimeout(HttpStage stage);
  void Complete(const HttpResponse& response, TransportStatus status);

  HttpRequest _request;
  bool _isCompleted = false;
  int _statusCode = 200;

 private:
  TransportStatus _exceptionStatus = TransportStatus::Success;
  std::optional<std::string> _body{std::in_place};
};

/// The default transport.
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

  void Start() override;
  bool Poll() override { return !_isCompleted; }
};

}  // namespace Tarnix::Core
