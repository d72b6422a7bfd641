#pragma once

#include <memory>
#include <optional>

#include "engine/net/http_message.h"

namespace Tarnix {

/// One request on its way. Destroying it cancels the request; at shutdown that can happen
/// after its backend has gone.
class HttpExchange {
 public:
  virtual ~HttpExchange() = default;

  /// Called once a frame, from the frame after the request was sent until it gives the response.
  virtual std::optional<HttpResponse> Poll() = 0;
  virtual HttpProgress Progress() const { return {}; }
};

/// What carries web requests: the network, or a server in this process. Called on the main thread,
/// with valid "http" and "https" addresses only.
class HttpBackend {
 public:
  virtual ~HttpBackend() = default;

  virtual std::unique_ptr<HttpExchange> Begin(const HttpRequest& request) = 0;

  /// Blocks until the exchange has ended.
  virtual HttpResponse Perform(const HttpRequest& request) = 0;
};

/// The real network. Transfers share one background thread, and reuse its connections.
std::unique_ptr<HttpBackend> MakeNetworkBackend();

}  // namespace Tarnix
