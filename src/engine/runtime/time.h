#pragma once

#include <cstdint>

#include "base/date_time.h"

/// The engine's clocks, in seconds. On a hand-stepped engine all of them, the wall clock included,
/// move only when it is stepped. Main thread only.
namespace Tarnix::Time {

inline constexpr float kFixedStep = 0.02f;
/// A longer frame counts as this long, except in real time.
inline constexpr float kMaxDelta = 1.0f / 3;

/// Scaled time at the start of this frame.
float Now();
double PreciseNow();
/// The scaled length of this frame; during a fixed step, of that step.
float Delta();
float Unscaled();
float UnscaledDelta();
/// Since the engine started. It runs on within a frame and through a pause.
double Real();

float Scale();
void SetScale(float scale);
/// The length of a fixed step: `kFixedStep` until it is set.
float FixedStep();
void SetFixedStep(float seconds);
int64_t FrameCount();

/// Tells the first call of a frame from the others, as for a door that two fingers press in one
/// frame: it opens once.
class OncePerFrame {
 public:
  /// True at the first call of each frame, false at every later one in that frame.
  bool First();

 private:
  int64_t _frame = -1;
};

/// The device's clock, in universal time.
DateTime UtcNow();
/// What the device's zone adds to that universal time, in seconds.
int UtcOffset(DateTime utc);
DateTime LocalNow();

// For the frame loop.
void UseSteppedClock(DateTime start);
void BeginFrame(double seconds);
/// Starts a fixed step if one is due; when none is, restores the frame's own `Delta`.
bool BeginFixedStep();
/// Lets real time pass on the stepped clock without a frame, as it does during a pause.
void Skip(double seconds);

}  // namespace Tarnix::Time
