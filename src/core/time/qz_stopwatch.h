#pragma once

#include <cstdint>
#include <string>

#include "core/time/stopwatch.h"

namespace Tarnix::Core {

/// A stopwatch with a head start, for timing work that began before it was made. Its two readings
/// in numbers count the head start; `Elapsed` and the rest are the plain stopwatch's.
class QzStopwatch : public Stopwatch {
 public:
  QzStopwatch() = default;
  explicit QzStopwatch(int64_t startOffsetMilliseconds)
      : _startOffset(std::chrono::milliseconds(startOffsetMilliseconds)) {}
  explicit QzStopwatch(TimeSpan startOffset) : _startOffset(startOffset) {}

  TimeSpan StartOffset() const { return _startOffset; }
  void SetStartOffset(TimeSpan offset) { _startOffset = offset; }

  // With the offset.
  int64_t ElapsedMilliseconds() const;
  int64_t ElapsedTicks() const { return Stopwatch::ElapsedTicks() + _startOffset.count(); }

  std::string ToString() const { return std::to_string(ElapsedMilliseconds()); }

 private:
  TimeSpan _startOffset{};
};

}  // namespace Tarnix::Core
