#include "assets/loaders/load_diagnostics.h"

#include "client/models/shared_constants.h"
#include "core/routines/async_request.h"
#include "engine/runtime/time.h"
#include "platform/diagnostics/crash_reporter.h"

namespace Tarnix::Core {

void Breadcrumb(std::string_view text) {
  CrashReporterController::Instance()->LeaveBreadcrumb(text);
}

Routine WatchLoad(Ref<IAsyncRequest> request, Delegate<void()> onSlow) {
  const double started = Time::Real();
  while (!request->IsFinished()) {
    const double milliseconds = (Time::Real() - started) * 1000;
    if (onSlow && milliseconds > SharedConstants::Instance()->LoadAssetTrackingTimeout()) {
      std::exchange(onSlow, nullptr)();
    }
    co_await NextFrame();
  }
}

}  // namespace Tarnix::Core
