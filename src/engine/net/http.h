#pragma once

#include <memory>

#include "engine/net/http_message.h"
#include "engine/scene/async_operation.h"

namespace Tarnix {

class HttpBackend;
class HttpExchange;

/// A request that was sent. Poll `IsDone`, `co_await` it or use `WhenDone`. It changes only between
/// frames, and runs to its end even if nobody keeps it.
class HttpTransfer final : public AsyncOperation {
 public:
  /// For `Http::Send`.
  HttpTransfer(std::string address, std::unique_ptr<HttpExchange> exchange);
  ~HttpTransfer() override;

  const std::string& Address() const { return _address; }
  float UploadProgress() const { return _progress.upload; }
  float DownloadProgress() const { return _progress.download; }
  int64_t BytesDownloaded() const { return _progress.bytesDownloaded; }
  /// As of this frame, while it runs.
  HttpStage Stage() const { return _progress.stage; }
  int Status() const { return _progress.status; }
  std::chrono::milliseconds StillFor() const { return _progress.stillFor; }

  /// Without body or error until it is done.
  const HttpResponse& Response() const { return _response; }

  /// Ends it now as `HttpError::Canceled`, unless it is done already.
  void Abort();

  /// For the frame loop.
  void Poll();

 private:
  void End(HttpResponse response);

  std::string _address;
  std::unique_ptr<HttpExchange> _exchange;
  HttpProgress _progress;
  HttpResponse _response;
};

/// Web requests, from the main thread. Nothing here throws: every failure is a response.
namespace Http {

/// The transfer ends on a later frame, even when the request is unusable.
Ref<HttpTransfer> Send(const HttpRequest& request);

/// Blocks until the exchange has ended.
HttpResponse SendBlocking(const HttpRequest& request);

/// Carries later web requests through `backend` instead of the network, until the engine shuts
/// down. Transfers that are under way are aborted. "file://" addresses never reach a backend.
void SetBackend(std::unique_ptr<HttpBackend> backend);

}  // namespace Http
}  // namespace Tarnix
