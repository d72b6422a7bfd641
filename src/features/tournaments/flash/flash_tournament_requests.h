#pragma once

#include <cstdint>
#include <optional>

#include "base/static.h"
#include "client/api/request_observer.h"
#include "protocol/messages/bingo/tournaments/tournament_requests.gen.h"

namespace Tarnix::Game::Tournament {

/// Asks the server for the next flash or super bracket. One request at a time, more than its
/// gap after the last one, and only with a session.
class UpdateTournamentsApiRequestHandler : public Core::IAPIRequestObserver {
 public:
  explicit UpdateTournamentsApiRequestHandler(Ref<Core::IAPIRequestObserver> observer)
      : _chainedObserver(std::move(observer)) {}
  void OnAPIRequestSuccess(const Ref<IAPIRequest>& request,
                           const Ref<ResponseMessage>& response) override;
  void OnAPIRequestError(const Ref<IAPIRequest>& request,
                         const Ref<ResponseMessage>& response) override;

 protected:
  /// `lastRequest` is on the engine's clock that only goes forward.
  static bool Send(std::optional<double>& lastRequest, bool& isPerformingRequest, int64_t timeout,
                   Ref<UpdateFlashTournamentsMessage> msg,
                   Ref<UpdateTournamentsApiRequestHandler> handler);

 private:
  /// The flag of one in flight, of this handler's kind.
  virtual bool& PerformingRequest() = 0;
  Ref<Core::IAPIRequestObserver> _chainedObserver;
};

/// One kind of bracket update: its own gap, and its own record of the last request and of one
/// in flight.
template <int64_t kGap>
class GatedUpdateTournamentsApiRequestHandler final : public UpdateTournamentsApiRequestHandler {
 public:
  static constexpr int64_t kTimeout = kGap;

  /// Whether it went out.
  static bool MakeRequest(Ref<UpdateFlashTournamentsMessage> msg,
                          Ref<Core::IAPIRequestObserver> chainedObserver) {
    return Send(*_lastRequest, *_isPerformingRequest, kTimeout, std::move(msg),
                New<GatedUpdateTournamentsApiRequestHandler>(std::move(chainedObserver)));
  }
  static bool IsPerformingRequest() { return *_isPerformingRequest; }
  static void ResetLastRequest() {
    _lastRequest->reset();
    *_isPerformingRequest = false;
  }

  using UpdateTournamentsApiRequestHandler::UpdateTournamentsApiRequestHandler;

 private:
  bool& PerformingRequest() override { return *_isPerformingRequest; }
  static inline Static<std::optional<double>> _lastRequest;
  static inline Static<bool> _isPerformingRequest;
};

using UpdateFlashTournamentsApiRequestHandler = GatedUpdateTournamentsApiRequestHandler<5>;
using UpdateSuperTournamentsApiRequestHandler = GatedUpdateTournamentsApiRequestHandler<10>;

/// Enters the first match of a flash bracket. While the server answers that the entry isn't done
/// yet it asks again, 15 seconds later, up to three more times.
class EnterFlashTournamentApiRequestHandler final : public Core::IAPIRequestObserver {
 public:
  static constexpr int64_t kTimeout = 10;
  static constexpr float kRetryDelay = 15.0f;
  static constexpr int kRetries = 3;

  static bool MakeRequest(Ref<EnterFlashTournamentMessage> msg,
                          Ref<Core::IAPIRequestObserver> chainedObserver);
  /// Sends an attempt now or, while the last entry's gap holds it back, as soon as the gap allows,
  /// so that its observer always hears. An attempt due once another account has signed in since
  /// the entry was made goes out no more: its observer hears that it failed.
  static void SendWhenAllowed(Ref<EnterFlashTournamentMessage> msg,
                              Ref<Core::IAPIRequestObserver> chainedObserver,
                              int retryCount = kRetries);
  /// One attempt; refused within the gap of the last one.
  static bool MakeRequestInternal(Ref<EnterFlashTournamentMessage> msg,
                                  Ref<Core::IAPIRequestObserver> chainedObserver, int retryCount);
  /// Seconds until an attempt may go out.
  static int64_t SecondsUntilAllowed();
  static void ResetLastRequest();
  /// Which account's the entries made now are: the change-event store's generation, which each
  /// switch of account counts.
  static uint32_t AccountNow();

  EnterFlashTournamentApiRequestHandler(Ref<EnterFlashTournamentMessage> msg,
                                        Ref<Core::IAPIRequestObserver> observer, int retryCount,
                                        uint32_t account = AccountNow())
      : _retryCount(retryCount),
        _account(account),
        _msg(std::move(msg)),
        _chainedObserver(std::move(observer)) {}
  void OnAPIRequestSuccess(const Ref<IAPIRequest>& request,
                           const Ref<ResponseMessage>& response) override;
  void OnAPIRequestError(const Ref<IAPIRequest>& request,
                         const Ref<ResponseMessage>& response) override;

 private:
  static void SendWhenAllowed(Ref<EnterFlashTournamentMessage> msg,
                              Ref<Core::IAPIRequestObserver> chainedObserver, int retryCount,
                              uint32_t account);
  static bool MakeRequestInternal(Ref<EnterFlashTournamentMessage> msg,
                                  Ref<Core::IAPIRequestObserver> chainedObserver, int retryCount,
                                  uint32_t account);

  /// When the last attempt went out, on the engine's clock that only goes forward; empty when
  /// nothing holds the next entry back.
  static inline Static<std::optional<double>> _lastRequest;
  int _retryCount;
  uint32_t _account;
  Ref<EnterFlashTournamentMessage> _msg;
  Ref<Core::IAPIRequestObserver> _chainedObserver;
};

}  // namespace Tarnix::Game::Tournament
