/*
 * Keeps the frame's times, which move in `BeginFrame`, beside a real time that is read from the
 * steady clock or, after `UseSteppedClock`, added up by `Skip`. Fixed steps follow the scaled
 * time: calling `BeginFixedStep` until it returns false lets `fixed` catch up with `now`.
 */
#include "engine/runtime/time.h"

#include <chrono>
#include <ctime>
#include <optional>

#include "base/static.h"

namespace Tarnix::Time {
namespace {

namespace chrono = std::chrono;

struct Clocks {
  chrono::steady_clock::time_point started = chrono::steady_clock::now();
  // Its presence is what switches `Real`, `UtcNow` and `UtcOffset` to the stepped clock.
  std::optional<DateTime> steppedStart;
  double steppedReal = 0;

  double now = 0;
  double unscaled = 0;
  double fixed = 0;  // the time up to which fixed steps have run
  float fixedStep = kFixedStep;
  float scale = 1;
  float delta = 0;
  float unscaledDelta = 0;
  bool inFixedStep = false;
  int64_t frameCount = 0;
};

Static<Clocks> clocks;

}  // namespace

float Now() {
  return static_cast<float>(clocks->now);
}

double PreciseNow() {
  return clocks->now;
}

float Delta() {
  return clocks->inFixedStep ? clocks->fixedStep : clocks->delta;
}

float Unscaled() {
  return static_cast<float>(clocks->unscaled);
}

float UnscaledDelta() {
  return clocks->unscaledDelta;
}

double Real() {
  if (clocks->steppedStart) return clocks->steppedReal;
  return chrono::duration<double>(chrono::steady_clock::now() - clocks->started).count();
}

float Scale() {
  return clocks->scale;
}

void SetScale(float scale) {
  // A negative scale counts as 0, so it cannot turn scaled time back.
  clocks->scale = std::max(scale, 0.0f);
}

int64_t FrameCount() {
  return clocks->frameCount;
}

bool OncePerFrame::First() {
  // `_frame` starts at -1, which is no frame's number, so the first call is true even before the
  // first frame.
  if (_frame == FrameCount()) return false;
  _frame = FrameCount();
  return true;
}

DateTime UtcNow() {
  if (clocks->steppedStart) return clocks->steppedStart->AddSeconds(clocks->steppedReal);
  const auto sinceEpoch = chrono::system_clock::now().time_since_epoch();
  return DateTime::FromUnixMilliseconds(chrono::floor<chrono::milliseconds>(sinceEpoch).count());
}

int UtcOffset(DateTime utc) {
  // Local time on the stepped clock is universal time, whatever the device's zone.
  if (clocks->steppedStart) return 0;
  const std::time_t seconds = utc.UnixSeconds();
  std::tm local{};
  return localtime_r(&seconds, &local) ? static_cast<int>(local.tm_gmtoff) : 0;
}

DateTime LocalNow() {
  const DateTime utc = UtcNow();
  return utc.AddSeconds(UtcOffset(utc));
}

void UseSteppedClock(DateTime start) {
  clocks->steppedStart = start;
}

void BeginFrame(double seconds) {
  // Comes before the cap, so that real time gets the full length: at scale 1, a frame of 2 seconds
  // adds 2 to `steppedReal` but a third of a second to `now`.
  Skip(seconds);
  seconds = std::min<double>(seconds, kMaxDelta);
  ++clocks->frameCount;
  clocks->unscaled += seconds;
  clocks->now += seconds * clocks->scale;
  clocks->unscaledDelta = static_cast<float>(seconds);
  clocks->delta = static_cast<float>(seconds * clocks->scale);
}

float FixedStep() {
  return clocks->fixedStep;
}

void SetFixedStep(float seconds) {
  constexpr float kShortest = 0.001f;  // or a frame might never get through its steps
  clocks->fixedStep = std::max(seconds, kShortest);
}

bool BeginFixedStep() {
  // When a frame takes `now` from 0 to 0.05, steps of 0.02 are due at 0.02 and 0.04 but not at
  // 0.06. The 0.01 left over counts toward the next frame.
  clocks->inFixedStep = clocks->fixed + clocks->fixedStep <= clocks->now;
  if (clocks->inFixedStep) clocks->fixed += clocks->fixedStep;
  return clocks->inFixedStep;
}

void Skip(double seconds) {
  clocks->steppedReal += seconds;
}

}  // namespace Tarnix::Time
