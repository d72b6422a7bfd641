#pragma once

#include "base/format.h"
#include "platform/diagnostics/crash_reporter.h"

namespace Tarnix::Core {

/// Leaves a breadcrumb with the crash reporter. The pattern is that of `Format`.
template <class... Args>
void LeaveBreadcrumb(std::string_view pattern, const Args&... args) {
  CrashReporterController::Instance()->LeaveBreadcrumb(Format(pattern, args...));
}

}  // namespace Tarnix::Core
