#include "game/bingo/setup/start_round_requests.h"

#include "base/format.h"
#include "client/api/request_builder.h"
#include "client/context/game_context_controller.h"
#include "client/i_change_event_controller.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene.h"
#include "game/bingo/round/game_data.h"
#include "game_data/app_constants.h"
#include "platform/diagnostics/crash_reporter.h"
#include "protocol/messages/bingo/round/connection_error_refund.h"
#include "protocol/messages/bingo/round/round_events.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "protocol/messages/core/response.gen.h"

namespace Tarnix::Game::Bingo {
namespace {

/// A deal counts only with cards that can be played.
bool DealArrived() {
  return BingoGameData::Instance()->HasPlayableDeal();
}

}  // namespace

template <class Message, int64_t kRepeatWindow>
Ref<IGenerateAndStartBingoGameApiRequestHandler>
StartRoundRequestHandler<Message, kRepeatWindow>::MakeRequest(
    const Ref<Message>& message, Ref<Core::IAPIRequestObserver> chainedObserver) {
  // The window is a span, on the clock that only goes forward: a correction of the game's clock to
  // the server's, or the device's clock set back, neither shuts the starts for the jump's length
  // nor opens the window early.
  const double now = Time::Real();
  if (!chainedObserver) chainedObserver = Core::NullAPIRequestObserver::Instance();
  if (*_lastRequest && now - **_lastRequest <= static_cast<double>(kTimeout)) return nullptr;

  auto handler = New<StartRoundRequestHandler>(std::move(chainedObserver));
  // The round was paid for on the device before this call: the server's balances come with its
  // answer, and an answer that left before its charge still has the tickets spent. The deal is
  // this answer's alone, and is taken even if events queued since make its balances old.
  if (const auto context = Scenes::FindComponent<Core::GameContextController>())
    context->AwaitTheChargeOf(message, {BingoGameData::kGameContextKey});
  Core::RequestBuilder(message).WithObserver(handler).Perform();
  *_lastRequest = now;
  return handler;
}

template <class Message, int64_t kRepeatWindow>
StartRoundRequestHandler<Message, kRepeatWindow>::StartRoundRequestHandler(
    Ref<Core::IAPIRequestObserver> chainedObserver)
    : _chainedObserver(std::move(chainedObserver)) {}

template <class Message, int64_t kRepeatWindow>
void StartRoundRequestHandler<Message, kRepeatWindow>::CancelRequest() {
  _lastRequest->reset();
  _chainedObserver = Core::NullAPIRequestObserver::Instance();
}

template <class Message, int64_t kRepeatWindow>
void StartRoundRequestHandler<Message, kRepeatWindow>::OnAPIRequestSuccess(
    const Ref<IAPIRequest>& request, const Ref<ResponseMessage>& response) {
  // An answer without cards, or with a card that repeats a number, would count as a round dealt
  // and paid for.
  if (!DealArrived()) {
    OnAPIRequestError(request, response);
    return;
  }
  // An observer that is a component may have gone with its scene before the answer came.
  if (_chainedObserver) _chainedObserver->OnAPIRequestSuccess(request, response);
}

template <class Message, int64_t kRepeatWindow>
void StartRoundRequestHandler<Message, kRepeatWindow>::OnAPIRequestError(
    const Ref<IAPIRequest>& request, const Ref<ResponseMessage>& response) {
  const Ref<ErrorMessage> error = response ? response->GetErrorMessage() : nullptr;
  const bool noDeal = !error && !DealArrived();
  const bool connectionError = response && response->IsConnectionError();
  const auto message = As<Message>(request);
  if (AppConstants::Instance()->ConnectionErrorRefundEnabled() && (noDeal || connectionError) &&
      message) {
    Core::QueueEvent(
        BingoGameConnectionErrorRefundChangeEventMessageExtensions::MakeWithMessage(*message));
  }
  if (error) {
    Core::CrashReporterController::Instance()->LeaveBreadcrumb(
        Format("API Error:{0}", error->message));
  }
  if (_chainedObserver) _chainedObserver->OnAPIRequestError(request, response);
}

template class StartRoundRequestHandler<GenerateAndStartBingoGameMessage, 5>;
template class StartRoundRequestHandler<GenerateAndStartBingoTournamentGameMessage, 5>;
template class StartRoundRequestHandler<GenerateAndStartBingoFlashTournamentGameMessage, 30>;

}  // namespace Tarnix::Game::Bingo
