#pragma once

#include <chrono>

namespace Tarnix {

/// Holds a loop to a frame rate by sleeping, and measures its frames.
class FramePacer {
 public:
  /// Sleeps until the next frame is due, and returns the seconds since the last one was due (for
  /// the first, which is due at once, since the pacer was made): a frame that begins late is due
  /// when it begins. A rate below 1 stands for 60.
  double WaitForFrame(int framesPerSecond);

 private:
  using Clock = std::chrono::steady_clock;

  Clock::time_point _lastDue = Clock::now();
  Clock::time_point _due = _lastDue;
  bool _first = true;
};

}  // namespace Tarnix
