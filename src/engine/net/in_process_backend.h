#pragma once

#include <functional>

#include "engine/net/http_backend.h"

namespace Tarnix {

/// Hands web requests to a function instead of the network, on the engine's own clock, so that a
/// hand-stepped run against a server in this process is the same every time.
///
///     Http::SetBackend(std::make_unique<InProcessBackend>(
///         [&](const HttpRequest& request) { return HttpResponse::Reply(200, Serve(request)); }));
class InProcessBackend final : public HttpBackend {
 public:
  /// Called once per request, on the frame after it was sent; for a blocking one, at once. Giving
  /// nothing is a server that never answers: the request runs into its time-out.
  using Handler = std::function<std::optional<HttpResponse>(const HttpRequest&)>;

  explicit InProcessBackend(Handler handler) : _handler(std::move(handler)) {}

  /// How long the replies to later requests take, in real time.
  void SetLatency(std::chrono::milliseconds latency) { _latency = latency; }

  std::unique_ptr<HttpExchange> Begin(const HttpRequest& request) override;
  HttpResponse Perform(const HttpRequest& request) override;

 private:
  class Exchange;

  Handler _handler;
  std::chrono::milliseconds _latency{0};
};

}  // namespace Tarnix
