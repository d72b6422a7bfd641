#include "game_data/connection/app_connection_error_handler.h"

#include "game_data/app_constants.h"
#include "game_data/events/bingo_room_events.h"
#include "platform/tracking/diagnostic_rows.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/response.gen.h"

namespace Tarnix::Game::ConnectionError {
namespace {

using Events::DelayedConnectionErrorHandledEvent;

}  // namespace

REGISTER_TYPE(AppConnectionErrorHandler);

bool AppConnectionErrorHandler::DidGetConnectionErrorInGame() {
  return *_didGetConnectionErrorInGame;
}

bool AppConnectionErrorHandler::HandleDelayedConnectionError() {
  if (!DidGetConnectionErrorInGame()) return false;
  ShowConnectionError(*_firstFailedResponse, false);
  return true;
}

void AppConnectionErrorHandler::HandleAwake() {
  ConnectionErrorHandler::HandleAwake();
  ForgetHeldError();
  _awakeEvents += Bingo::BingoRoomEvents::GameCreated().Subscribe(
      Bind(this, &AppConnectionErrorHandler::HandleGameCreated));
  _awakeEvents += Bingo::BingoRoomEvents::RoomExit().Subscribe(
      Bind(this, [this](const Ref<Game::IRoom>&) { HandleRoomExit(); }));
  _awakeEvents += ListenWhileHeld();
}

void AppConnectionErrorHandler::HandleOnDestroy() {
  _awakeEvents.Clear();
  ConnectionErrorHandler::HandleOnDestroy();
}

void AppConnectionErrorHandler::ForgetHeldError() {
  *_didGetConnectionErrorInGame = false;
  *_firstFailedResponse = nullptr;
}

void AppConnectionErrorHandler::AttachToEvents() {
  Listen<DelayedConnectionErrorHandledEvent>(this);
}

void AppConnectionErrorHandler::HandleGameCreated() {
  _inBingoGame = true;
  ForgetHeldError();
}

// A round left before its end never reaches the state that hands its held error on, so with
// nothing held the round is over here; what is held stays for the application's own telling.
void AppConnectionErrorHandler::HandleRoomExit() {
  if (!DidGetConnectionErrorInGame()) _inBingoGame = false;
}

void AppConnectionErrorHandler::OnEventReceived(const DelayedConnectionErrorHandledEvent&) {
  _inBingoGame = false;
  ForgetHeldError();
}

void AppConnectionErrorHandler::HandleOnAPIRequestError(const Ref<IAPIRequest>& request,
                                                        const Ref<ResponseMessage>& response) {
  const bool lostInRound = _inBingoGame && response->IsConnectionError();
  const bool mayDelay =
      AppConstants::IsAvailable() && AppConstants::Instance()->DelayedConnectionErrorEnabled();
  if (lostInRound) {
    // The request by the full type name that it went to the server under, as the server knows it.
    QzLog::QzLogDiagnosticTracker::SendDiagnosticQzLogTrackData(
        "ConnectionErrorInGame", "", ToText(mayDelay), ToText(DidGetConnectionErrorInGame()),
        request->GetSerializationKey(), response->GetErrorMessage()->message);
  }

  if (DidGetConnectionErrorInGame()) return;
  if (lostInRound && mayDelay) {
    *_didGetConnectionErrorInGame = true;
    *_firstFailedResponse = response;
    return;
  }
  ConnectionErrorHandler::HandleOnAPIRequestError(request, response);
}

}  // namespace Tarnix::Game::ConnectionError
