#pragma once

#include <cstdint>
#include <optional>

#include "base/static.h"
#include "client/api/request_observer.h"

namespace Tarnix {
class GenerateAndStartBingoGameMessage;
class GenerateAndStartBingoTournamentGameMessage;
class GenerateAndStartBingoFlashTournamentGameMessage;
}  // namespace Tarnix

namespace Tarnix::Game::Bingo {

class IGenerateAndStartBingoGameApiRequestHandler : public virtual Object {
 public:
  /// The answer reaches nobody, and the next request of the kind goes out however soon it comes.
  virtual void CancelRequest() = 0;
};

/// Asks the server for a deal. An answer without playable cards counts as an error, and a start
/// that was paid for but lost on the way is reported for a refund.
template <class Message, int64_t kRepeatWindow>
class StartRoundRequestHandler final : public Core::IAPIRequestObserver,
                                       public IGenerateAndStartBingoGameApiRequestHandler {
 public:
  /// In seconds.
  static constexpr int64_t kTimeout = kRepeatWindow;

  /// Drops a request that follows the last of its kind within `kTimeout`: the result is empty then,
  /// and the observer hears nothing.
  static Ref<IGenerateAndStartBingoGameApiRequestHandler> MakeRequest(
      const Ref<Message>& message, Ref<Core::IAPIRequestObserver> chainedObserver);

  explicit StartRoundRequestHandler(Ref<Core::IAPIRequestObserver> chainedObserver);

  void CancelRequest() override;
  void OnAPIRequestSuccess(const Ref<IAPIRequest>& request,
                           const Ref<ResponseMessage>& response) override;
  void OnAPIRequestError(const Ref<IAPIRequest>& request,
                         const Ref<ResponseMessage>& response) override;

 private:
  /// The last request of this kind, on the engine's clock that only goes forward; empty when
  /// nothing holds the next one back.
  static inline Static<std::optional<double>> _lastRequest;

  Ref<Core::IAPIRequestObserver> _chainedObserver;
};

using GenerateAndStartBingoGameApiRequestHandler =
    StartRoundRequestHandler<GenerateAndStartBingoGameMessage, 5>;
using GenerateAndStartBingoTournamentGameApiRequestHandler =
    StartRoundRequestHandler<GenerateAndStartBingoTournamentGameMessage, 5>;
using GenerateAndStartBingoFlashTournamentGameApiRequestHandler =
    StartRoundRequestHandler<GenerateAndStartBingoFlashTournamentGameMessage, 30>;

}  // namespace Tarnix::Game::Bingo
