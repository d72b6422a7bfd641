/*
 * Turns served pauses into ones the game can wait, mapping unusable values to 0.
 */
#include "core/time/served_pacing.h"

#include "base/log.h"

namespace Tarnix::Core {

float ServedPacingSeconds(double seconds, std::string_view what) {
  // Written as a negation so that NaN, which fails every comparison, ends here too; infinity is
  // caught by the next test.
  if (!(seconds > 0)) return 0;
  if (seconds > kLongestServedPacingSeconds) {
    Log::Warning(
        "A served pause {0} of {1} s is longer than the game ever pauses, and is taken as none.",
        what, seconds);
    return 0;
  }
  return static_cast<float>(seconds);
}

int ServedPacingMilliseconds(int milliseconds, std::string_view what) {
  if (milliseconds <= 0) return 0;
  // Exactly 60000 ms still passes.
  if (milliseconds > kLongestServedPacingSeconds * 1000) {
    Log::Warning(
        "A served pause {0} of {1} ms is longer than the game ever pauses, and is taken as none.",
        what, milliseconds);
    return 0;
  }
  return milliseconds;
}

}  // namespace Tarnix::Core
