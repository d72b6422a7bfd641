/*
 * Steps the current engine by hand, in frames of a sixtieth of a second.
 */
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Testing {

EngineOptions TestEngineOptions() {
  return {.steppedClock = DateTime(2025, 3, 14, 19), .seed = 1};
}

void RunFrames(int count) {
  for (int frame = 0; frame < count; ++frame) Engine::Current().RunFrame(kFrameSeconds);
}

void RunSeconds(double seconds) {
  RunFrames(RoundToInt(seconds / kFrameSeconds));
}

bool RunUntil(FunctionRef<bool()> condition, double seconds) {
  // The condition is checked before each frame and after the last, so 0 seconds still gives it one
  // look.
  for (int framesLeft = RoundToInt(seconds / kFrameSeconds); !condition(); --framesLeft) {
    if (framesLeft == 0) return false;
    RunFrames();
  }
  return true;
}

}  // namespace Tarnix::Testing
