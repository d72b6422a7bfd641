#include "engine/net/in_process_backend.h"

#include "base/log.h"
#include "engine/runtime/time.h"

namespace Tarnix {
namespace {

using Seconds = std::chrono::duration<double>;

HttpResponse TimedOut() {
  // The handler has the whole request as soon as it is sent.
  HttpResponse response = HttpResponse::Failure(HttpError::Timeout, "No reply in time");
  response.stage = HttpStage::AwaitingReply;
  return response;
}

/// A server that throws answers as a real one would.
std::optional<HttpResponse> Serve(const InProcessBackend::Handler& handler,
                                  const HttpRequest& request) {
  std::optional<HttpResponse> response = HttpResponse::Reply(500);
  Log::Guard("in-process server", [&] { response = handler(request); });
  return response;
}

}  // namespace

class InProcessBackend::Exchange final : public HttpExchange {
 public:
  Exchange(const InProcessBackend& backend, HttpRequest request)
      : _backend(backend), _request(std::move(request)), _latency(backend._latency) {}

  std::optional<HttpResponse> Poll() override {
    if (!std::exchange(_isDelivered, true)) _response = Serve(_backend._handler, _request);

    const Seconds waited(Time::Real() - _sentAt);
    if (_response && waited >= _latency) return std::move(_response);
    // The handler has the whole request at once, so all the waiting is for the reply.
    const auto replyLimit = _request.replyTimeout.value_or(_request.stallTimeout);
    for (const auto limit : {replyLimit, _request.totalTimeout}) {
      if (limit.count() > 0 && waited >= limit) return TimedOut();
    }
    return std::nullopt;
  }

  HttpProgress Progress() const override {
    // The handler takes the whole request at its first poll, and it has stood still since.
    return {.upload = _isDelivered ? 1.0f : 0.0f,
            .stage = _isDelivered ? HttpStage::AwaitingReply : HttpStage::Connecting,
            .stillFor = std::chrono::duration_cast<std::chrono::milliseconds>(
                Seconds(Time::Real() - _sentAt))};
  }

 private:
  const InProcessBackend& _backend;
  const HttpRequest _request;
  const Seconds _latency;
  const double _sentAt = Time::Real();
  bool _isDelivered = false;
  std::optional<HttpResponse> _response;
};

std::unique_ptr<HttpExchange> InProcessBackend::Begin(const HttpRequest& request) {
  return std::make_unique<Exchange>(*this, request);
}

HttpResponse InProcessBackend::Perform(const HttpRequest& request) {
  return Serve(_handler, request).value_or(TimedOut());
}

}  // namespace Tarnix
