#pragma once

#include <chrono>
#include <cstdint>

namespace Tarnix::Core {

/// Measures the time that passes while it runs, on the machine's own monotonic clock, which
/// passes inside a frame too. It can be stopped and started again, adding up what it measured.
class Stopwatch {
 public:
  /// Ticks of 100 ns.
  using TimeSpan = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

  void Start();
  void Stop();
  /// Stops, and forgets the measured time.
  void Reset();
  bool IsRunning() const { return _isRunning; }

  TimeSpan Elapsed() const;
  int64_t ElapsedMilliseconds() const;
  int64_t ElapsedTicks() const { return Elapsed().count(); }

 private:
  using Clock = std::chrono::steady_clock;

  TimeSpan _measured{};
  Clock::time_point _startedAt;
  bool _isRunning = false;
};

}  // namespace Tarnix::Core
