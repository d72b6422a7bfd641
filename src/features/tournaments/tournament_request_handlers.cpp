/*
 * Records a failed request's error message as a crash report breadcrumb; a null response or one
 * without an error leaves no trace.
 */
#include "features/tournaments/tournament_request_handlers.h"

#include "platform/diagnostics/crash_reporter.h"
#include "protocol/messages/core/response.gen.h"

namespace Tarnix::Game::Tournament {

void LeaveErrorBreadcrumb(const Ref<ResponseMessage>& response) {
  const Ref<ErrorMessage> error = response ? response->GetErrorMessage() : nullptr;
  if (error)
    Core::CrashReporterController::Instance()->LeaveBreadcrumb("API Error:" + error->message);
}

}  // namespace Tarnix::Game::Tournament
