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

  const Clock::time_point now = Clock::now();
  return std::chrono::duration<double>(now - std::exchange(_lastFrame, now)).count();
}

}  // namespace Tarnix
