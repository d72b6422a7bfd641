/*
 * Adds up finished spans in one total and, while running, the time since the last start.
 */
#include "core/time/stopwatch.h"

namespace Tarnix::Core {

void Stopwatch::Start() {
  // A second start would otherwise move the starting point and lose the time since the first.
  if (_isRunning) return;
  _startedAt = Clock::now();
  _isRunning = true;
}

void Stopwatch::Stop() {
  // Read before the flag is cleared, as `Elapsed` counts the current span only while running.
  // Stopping twice changes nothing.
  _measured = Elapsed();
  _isRunning = false;
}

void Stopwatch::Reset() {
  _measured = {};
  _isRunning = false;
}

Stopwatch::TimeSpan Stopwatch::Elapsed() const {
  return _isRunning ? _measured + std::chrono::duration_cast<TimeSpan>(Clock::now() - _startedAt)
                    : _measured;
}

int64_t Stopwatch::ElapsedMilliseconds() const {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Elapsed()).count();
}

}  // namespace Tarnix::Core
