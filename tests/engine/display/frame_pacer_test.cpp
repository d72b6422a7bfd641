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

// Six frames at 60 Hz are a tenth of a second by the frames' clock however late the thread wakes
// for each, so a wait of that long ends with the sixth; no frame reads shorter than its period.
TEST(FramePacerTest, FramesAreTimedFromWhenTheyWereDueNotWhenTheThreadWoke) {
  constexpr int kRate = 60;
  const double period =
      std::chrono::duration<double>(Clock::duration(std::chrono::seconds(1)) / kRate).count();
  FramePacer pacer;
  pacer.WaitForFrame(kRate);
  double six = 0;
  for (int frame = 0; frame < 6; ++frame) {
    const double seconds = pacer.WaitForFrame(kRate);
    EXPECT_GE(seconds, period - 1e-9) << "frame " << frame;
    six += seconds;
  }
  EXPECT_GE(six + 1e-6, 0.1);
}

}  // namespace
}  // namespace Tarnix
