#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace Tarnix::Core {

/// A stopwatch with a head start, for timing work that began before it was made. It measures the
/// machine's own time, which passes inside a frame too.
class QzStopwatch {
 public:
  /// Ticks of 100 ns.
  using TimeSpan = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

  QzStopwatch() = default;
  explicit QzStopwatch(int64_t startOffsetMilliseconds)
      : _startOffset(std::chrono::milliseconds(startOffsetMilliseconds)) {}
  explicit QzStopwatch(TimeSpan startOffset) : _startOffset(startOffset) {}

  void Start();
  void Stop();
  /// Stops, and forgets the measured time. The offset stays.
  void Reset();
  bool IsRunning() const { return _isRunning; }

  TimeSpan StartOffset() const { return _startOffset; }
  void SetStartOffset(TimeSpan offset) { _startOffset = offset; }

  /// Without the offset.
  TimeSpan Elapsed() const;
  // With the offset.
  int64_t ElapsedMilliseconds() const;
  int64_t ElapsedTicks() const { return (Elapsed() + _startOffset).count(); }

  std::string ToString() const { return std::to_string(ElapsedMilliseconds()); }

 private:
  using Clock = std::chrono::steady_clock;

  TimeSpan _startOffset{};
  TimeSpan _measured{};
  Clock::time_point _startedAt;
  bool _isRunning = false;
};

}  // namespace Tarnix::Core
