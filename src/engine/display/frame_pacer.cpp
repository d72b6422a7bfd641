#include "engine/display/frame_pacer.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace Tarnix {
namespace {

constexpr int kUsualFrameRate = 60;

}  // namespace

double FramePacer::WaitForFrame(int framesPerSecond) {
  using namespace std::chrono_literals;
  const auto period =
      Clock::duration(1s) / (framesPerSecond < 1 ? kUsualFrameRate : framesPerSecond);

  // The first frame is due at once: nothing is on screen yet to keep in step with, and a start
  // that slept a frame before it began would only show later. After it, counting from the deadline
  // rather than from waking keeps oversleeping from adding up; time lost to a slow frame isn't made
  // up by a burst of fast ones.
  if (std::exchange(_first, false)) {
    _due = Clock::now();
  } else {
    _due = std::max(_due + period, Clock::now());
    std::this_thread::sleep_until(_due);
  }

  // A frame's time is when it was due, not when the thread woke for it. Woken a few microseconds
  // later for one frame than for the next, the next would read that much shorter than its period,
  // and a wait of a tenth of a second, six frames at 60 Hz, would take a seventh whenever its six
  // read a hair under it. A frame that begins late was due when it began, so the frames' clock
  // keeps to the real one.
  return std::chrono::duration<double>(_due - std::exchange(_lastDue, _due)).count();
}

}  // namespace Tarnix
