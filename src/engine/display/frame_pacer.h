#pragma once

#include <chrono>

namespace Tarnix {

/// Holds a loop to a frame rate by sleeping, and measures its frames.
class FramePacer {
 public:
  /// Sleeps until the next frame is due, and returns the seconds since the last one began (for the
  /// first, which is due at once, since the pacer was made). A rate below 1 stands for 60.
  double WaitForFrame(int framesPerSecond);

 private:
  using Clock = std::chrono::steady_clock;

  Clock::time_point _lastFrame = Clock::now();
  Clock::time_point _due = _lastFrame;
  bool _first = true;
};

}  // namespace Tarnix
