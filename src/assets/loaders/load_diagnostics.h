#pragma once

#include <optional>
#include <string_view>

#include "base/format.h"

namespace Tarnix::Core {

/// Adds a line to the crash reporter's trail.
void Breadcrumb(std::string_view text);

template <class... Args>
  requires(sizeof...(Args) > 0)
void Breadcrumb(CheckedFormat<Args...> pattern, const Args&... args) {
  Breadcrumb(Format<Args...>(pattern, args...));
}

/// Notices a load that takes longer than the server allows: the stopwatch of a template's or a
/// sprite's load. It reads the engine's real clock, not the machine's as a `QzStopwatch` does: a
/// hand-stepped engine (a film of frames, a test) moves only its own clocks, and a load that waits
/// on its frames must time out by them, alike on every run. Once it has reported, it is stopped,
/// as a stopwatch that is reset.
class SlowLoadWatch {
 public:
  SlowLoadWatch();

  /// True once, the first time that it is asked too late.
  bool JustTimedOut();

 private:
  std::optional<double> _started;
};

}  // namespace Tarnix::Core
