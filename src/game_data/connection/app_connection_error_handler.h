#pragma once

#include "base/static.h"
#include "base/subscription.h"
#include "game_data/connection/connection_error_handler.h"
#include "game_data/events/event_bus.h"
#include "game_data/events/round_events.h"

namespace Tarnix::Game::ConnectionError {

/// Lets a round be played to its end without a connection: where the server allows it, the round's
/// first connection error is held back, and every failure after it is ignored.
class AppConnectionErrorHandler final
    : public Core::ConnectionErrorHandler,
      public Events::IEventListener<Events::DelayedConnectionErrorHandledEvent> {
 public:
  static bool DidGetConnectionErrorInGame();
  /// Shows the error that is held back; returns whether there was one.
  static bool HandleDelayedConnectionError();

  void OnEventReceived(const Events::DelayedConnectionErrorHandledEvent&) override;
  void AttachToEvents() override;

 private:
  void HandleAwake() override;
  void HandleOnDestroy() override;
  void HandleOnAPIRequestError(const Ref<IAPIRequest>& request,
                               const Ref<ResponseMessage>& response) override;
  void HandleGameCreated();
  void HandleRoomExit();
  static void ForgetHeldError();

  /// Shared by every handler: the round's connection error that is held back, and its response.
  static inline Static<bool> _didGetConnectionErrorInGame;
  static inline Static<Ref<ResponseMessage>> _firstFailedResponse;
  bool _inBingoGame = false;
  Subscriptions _awakeEvents;  // from its waking to its end
};

}  // namespace Tarnix::Game::ConnectionError
