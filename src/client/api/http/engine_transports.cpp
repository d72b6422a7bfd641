#include "client/api/http/engine_transports.h"

#include "base/format.h"
#include "engine/net/http.h"
#include "engine/runtime/time.h"

namespace Tarnix::Core {
namespace {

HttpRequest PostWithoutTimeouts(std::string url, std::string body, HttpHeaders headers) {
  std::erase_if(headers, [](const auto& header) { return header.second.empty(); });
  return {.url = std::move(url),
          .method = HttpMethod::Post,
          .headers = std::move(headers),
          .body = std::move(body),
          .connectTimeout = {},
          .stallTimeout = {}};
}

}  // namespace

HttpEngineRequest::HttpEngineRequest(std::string url, std::string postData, HttpHeaders headers,
                                     int timeout)
    : _url(std::move(url)),
      _postData(std::move(postData)),
      _headers(std::move(headers)),
      _timeout(timeout) {}

void HttpEngineRequest::Start() {
  // Once only: a second start would send the call again, and the first answer would go unread.
  if (_request || _isDisposed) return;
  _request = Http::Send(PostWithoutTimeouts(_url, _postData, _headers));
  // A time-out is a span: on the game's clock, which a correction to the server's can move by
  // hours, a request could end at once or wait for good.
  _startTime = Time::Real();
}

bool HttpEngineRequest::Poll() {
  if (_isDisposed) return false;
  _progress = _request->DownloadProgress();
  if (!_request->IsDone() && Time::Real() - _startTime <= _timeout) return true;
  Dispose();
  return false;
}

void HttpEngineRequest::Dispose() {
  if (!_request) return;
  _bytes = _request->Response().body;
  _errorMessage = _request->Response().errorText;
  _request->Abort();
  _request = nullptr;
  _isDisposed = true;
}

HttpEngineWebRequest::HttpEngineWebRequest(std::string url, std::string postData,
                                           HttpHeaders headers, int timeout)
    : _timeoutMS(timeout * int64_t{1000}),
      _httpRequest(PostWithoutTimeouts(std::move(url), std::move(postData), std::move(headers))) {}

void HttpEngineWebRequest::Start() {
  if (_disposed || _transfer) return;
  _startTime = Time::Real();
  _transfer = Http::Send(_httpRequest);
}

bool HttpEngineWebRequest::Poll() {
  if (_disposed) return false;

  const auto elapsed = static_cast<int64_t>((Time::Real() - _startTime) * 1000);
  if (!_uploadFinished && _transfer->UploadProgress() >= 1) {
    _requestStats[kUploadTime] = elapsed;
    _uploadFinished = true;
  }
  if (!_downloadFinished && _transfer->DownloadProgress() >= 1) {
    _requestStats[kDownloadTime] = elapsed - _requestStats.GetOr(kUploadTime);
    _downloadFinished = true;
  }

  if (_transfer->IsDone()) return false;
  if (elapsed <= _timeoutMS) return true;
  _transfer->Abort();
  _timedOut = true;
  return false;
}

void HttpEngineWebRequest::Dispose() {
  if (_transfer) _transfer->Abort();
  _transfer = nullptr;
  _disposed = true;
}

const std::string* HttpEngineWebRequest::Bytes() const {
  return _transfer ? &_transfer->Response().body : nullptr;
}

bool HttpEngineWebRequest::HasError() const {
  return _transfer && !_transfer->Response().Succeeded();
}

std::string HttpEngineWebRequest::ErrorMessage() const {
  if (!HasError()) return {};
  if (_timedOut) return "Timed out";
  const HttpResponse& response = _transfer->Response();
  return response.IsNetworkError() ? response.errorText
                                   : Format("Status code {0}", response.status);
}

int HttpEngineWebRequest::StatusCode() const {
  return _transfer && !_timedOut ? _transfer->Response().status : 0;
}

std::optional<int64_t> HttpEngineWebRequest::RetryAfter() const {
  return _transfer && !_timedOut ? _transfer->Response().retryAfter : std::nullopt;
}

float HttpEngineWebRequest::Progress() const {
  return _transfer ? (_transfer->UploadProgress() + _transfer->DownloadProgress()) / 2 : 0;
}

}  // namespace Tarnix::Core
