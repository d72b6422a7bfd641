/*
 * Leaves lines in the crash reporter's trail and times loads against a limit.
 */
#include "assets/loaders/load_diagnostics.h"

#include "client/context/shared_constants.h"
#include "engine/runtime/time.h"
#include "platform/diagnostics/crash_reporter.h"

namespace Tarnix::Core {

void Breadcrumb(std::string_view text) {
  CrashReporterController::Instance()->LeaveBreadcrumb(text);
}

SlowLoadWatch::SlowLoadWatch() : _started(Time::Real()) {}

bool SlowLoadWatch::JustTimedOut() {
  if (!_started) return false;
  // Seconds to milliseconds: 2.5 becomes 2500, which a limit of 2500 still allows.
  const double milliseconds = (Time::Real() - *_started) * 1000;
  if (milliseconds <= SharedConstants::Instance()->LoadAssetTrackingTimeout()) return false;
  // With no start time, later calls return false.
  _started.reset();
  return true;
}

}  // namespace Tarnix::Core
