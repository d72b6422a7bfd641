#include "engine/display/frame_pacer.h"

#include <gtest/gtest.h>

#include <chrono>

namespace Tarnix {
namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point begin) {
  return std::chrono::duration<double>(Clock::now() - begin).count();
}

// A start shows its first frame as soon as it can; the frames after it keep to the rate. At one
// frame a second, a first frame that waited would take a whole second.
TEST(FramePacerTest, TheFirstFrameIsDueAtOnceAndTheNextAPeriodAfterIt) {
  const Clock::time_point made = Clock::now();
  FramePacer pacer;
  const double first = pacer.WaitForFrame(1);
  EXPECT_LT(SecondsSince(made), 0.5);
  EXPECT_LT(first, 0.5);

  const Clock::time_point afterFirst = Clock::now();
  const double second = pacer.WaitForFrame(20);
  EXPECT_GE(second, 0.05 - 1e-3);
  EXPECT_LT(SecondsSince(afterFirst), 0.05 + 0.5);
}

}  // namespace
}  // namespace Tarnix
