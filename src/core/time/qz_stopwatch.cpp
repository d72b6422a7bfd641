/*
 * Adds the head start to the measured time, each cut to whole milliseconds beforehand.
 */
#include "core/time/qz_stopwatch.h"

namespace Tarnix::Core {

int64_t QzStopwatch::ElapsedMilliseconds() const {
  return Stopwatch::ElapsedMilliseconds() +
         std::chrono::duration_cast<std::chrono::milliseconds>(_startOffset).count();
}

}  // namespace Tarnix::Core
