#pragma once

#include <cstdint>
#include <optional>

#include "base/delegate.h"
#include "base/static.h"
#include "client/api/request_builder.h"
#include "client/api/request_observer.h"
#include "engine/runtime/time.h"

namespace Tarnix::Game::Tournament {

/// Leaves the crash report's "API Error:" breadcrumb when the answer carries an error.
void LeaveErrorBreadcrumb(const Ref<ResponseMessage>& response);

/// Whether the engine's clock, which only goes forward, has moved at most `gap` seconds since
/// `last`. A gap is a span: a correction of the game's clock, or the device's set back, neither
/// shuts it for the jump's length nor opens it early.
inline bool WithinGap(const std::optional<double>& last, int64_t gap) {
  return last && Time::Real() - *last <= static_cast<double>(gap);
}

/// Tells the caller of a board refresh, on either answer.
class LeaderboardRefreshObserver final : public Core::IAPIRequestObserver {
 public:
  explicit LeaderboardRefreshObserver(Delegate<void()> callback) : _callback(std::move(callback)) {}
  void OnAPIRequestSuccess(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) override {
    if (_callback) _callback();
  }
  void OnAPIRequestError(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) override {
    if (_callback) _callback();
  }

 private:
  Delegate<void()> _callback;
};

/// What a gated request does with an error answer besides passing it on.
enum class OnRequestError { PassOn, LeaveBreadcrumb };

/// Sends one kind of request at most once in more than five seconds, a gap that each kind keeps
/// for the whole process; a request inside the gap is dropped and calls nobody. The answer goes on
/// to the observer chained to it.
template <class Request, OnRequestError kOnError>
class GatedApiRequestHandler final : public Core::IAPIRequestObserver {
 public:
  static constexpr int64_t kTimeout = 5;

  /// Whether it went out.
  static bool MakeRequest(Ref<Request> msg, Ref<Core::IAPIRequestObserver> chainedObserver) {
    if (WithinGap(*_lastRequest, kTimeout)) return false;
    Core::RequestBuilder(msg)
        .WithObserver(New<GatedApiRequestHandler>(std::move(chainedObserver)))
        .Perform();
    *_lastRequest = Time::Real();
    return true;
  }
  /// Forgets the last request; for tests.
  static void ResetLastRequest() { _lastRequest->reset(); }

  explicit GatedApiRequestHandler(Ref<Core::IAPIRequestObserver> observer)
      : _chainedObserver(std::move(observer)) {}
  void OnAPIRequestSuccess(const Ref<IAPIRequest>& request,
                           const Ref<ResponseMessage>& response) override {
    if (_chainedObserver) _chainedObserver->OnAPIRequestSuccess(request, response);
  }
  void OnAPIRequestError(const Ref<IAPIRequest>& request,
                         const Ref<ResponseMessage>& response) override {
    if constexpr (kOnError == OnRequestError::LeaveBreadcrumb) LeaveErrorBreadcrumb(response);
    if (_chainedObserver) _chainedObserver->OnAPIRequestError(request, response);
  }

 private:
  static inline Static<std::optional<double>> _lastRequest;
  Ref<Core::IAPIRequestObserver> _chainedObserver;
};

}  // namespace Tarnix::Game::Tournament
