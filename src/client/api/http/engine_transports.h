#pragma once

#include "client/api/http/http_request.h"
#include "engine/net/http_message.h"

// The two transports that leave the route to the engine, and keep the time-out (seconds)
// themselves.
namespace Tarnix {
class HttpTransfer;
}

namespace Tarnix::Core {

/// Has no status code, and no error for a time-out: that reads as an empty answer. Its outcome
/// outlasts `Dispose`.
class HttpEngineRequest final : public IHttpRequest {
 public:
  HttpEngineRequest(std::string url, std::string postData, HttpHeaders headers, int timeout = 20);

  void Start() override;
  bool Poll() override;
  void Dispose() override;

  // These read what it kept rather than the engine's exchange: the engine's reply is whole only
  // once the exchange is done, which the poll that notices disposes of it, so until then there is
  // nothing else to read, and what it kept is the same answer.
  const std::string* Bytes() const override { return &_bytes; }
  bool HasError() const override { return !_errorMessage.empty(); }
  std::string ErrorMessage() const override { return _errorMessage; }
  int StatusCode() const override { return 0; }
  float Progress() const override { return _progress; }

 private:
  /// The engine's exchange, from `Start` until it has ended.
  Ref<HttpTransfer> _request;
  double _startTime = 0;  // on the engine's clock that only goes forward
  bool _isDisposed = false;
  std::string _url;
  std::string _postData;
  HttpHeaders _headers;
  int _timeout;
  std::string _errorMessage;
  std::string _bytes;
  float _progress = 0;
};

/// Also times the upload and the download, to the frame.
class HttpEngineWebRequest final : public IHttpRequest {
 public:
  HttpEngineWebRequest(std::string url, std::string postData, HttpHeaders headers, int timeout);

  void Start() override;
  bool Poll() override;
  void Dispose() override;

  const std::string* Bytes() const override;
  bool HasError() const override;
  std::string ErrorMessage() const override;
  int StatusCode() const override;
  std::optional<int64_t> RetryAfter() const override;
  float Progress() const override;
  const HttpRequestStats* RequestStats() const override { return &_requestStats; }

 private:
  int64_t _timeoutMS;
  HttpRequest _httpRequest;
  Ref<HttpTransfer> _transfer;  // from `Start` until `Dispose`
  // When it started, on the engine's clock that only goes forward, not in Unix milliseconds: a
  // device clock set back mid-request would stretch the time-out without end.
  double _startTime = 0;
  bool _uploadFinished = false;
  bool _downloadFinished = false;
  bool _disposed = false;
  bool _timedOut = false;
  HttpRequestStats _requestStats;
};

}  // namespace Tarnix::Core
