#pragma once

#include "base/format.h"
#include "platform/diagnostics/crash_reporter.h"

namespace Tarnix::Core {

/// Leaves a breadcrumb with the crash reporter: a text as it stands, or a pattern of `Format`.
inline void LeaveBreadcrumb(std::string_view text) {
  CrashReporterController::Instance()->LeaveBreadcrumb(text);
}
template <class... Args>
  requires(sizeof...(Args) > 0)
void LeaveBreadcrumb(CheckedFormat<Args...> pattern, const Args&... args) {
  CrashReporterController::Instance()->LeaveBreadcrumb(Format<Args...>(pattern, args...));
}

}  // namespace Tarnix::Core
