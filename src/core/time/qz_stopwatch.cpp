#include "core/time/qz_stopwatch.h"

namespace Tarnix::Core {

using std::chrono::duration_cast;
using std::chrono::milliseconds;

void QzStopwatch::Start() {
  if (_isRunning) return;
  _startedAt = Clock::now();
  _isRunning = true;
}

void QzStopwatch::Stop() {
  _measured = Elapsed();
  _isRunning = false;
}

void QzStopwatch::Reset() {
  _measured = {};
  _isRunning = false;
}

QzStopwatch::TimeSpan QzStopwatch::Elapsed() const {
  return _isRunning ? _measured + duration_cast<TimeSpan>(Clock::now() - _startedAt) : _measured;
}

int64_t QzStopwatch::ElapsedMilliseconds() const {
  return (duration_cast<milliseconds>(Elapsed()) + duration_cast<milliseconds>(_startOffset))
      .count();
}

}  // namespace Tarnix::Core
