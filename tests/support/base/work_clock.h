#pragma once

#include <time.h>

#include <chrono>
#include <cstdint>

namespace Tarnix::Testing {

/// The time the calling thread spent working, as a clock. A test that bounds how long some work
/// takes measures it with this one: a machine busy with other programs leaves the thread waiting
/// for a core, which the wall clock counts and this clock doesn't, so the bound moves with the
/// work alone.
struct WorkClock {
  using duration = std::chrono::nanoseconds;
  using rep = duration::rep;
  using period = duration::period;
  using time_point = std::chrono::time_point<WorkClock>;
  static constexpr bool is_steady = true;

  static time_point now() noexcept {
    timespec spent{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &spent);
    return time_point(duration(static_cast<int64_t>(spent.tv_sec) * 1'000'000'000 + spent.tv_nsec));
  }
};

}  // namespace Tarnix::Testing
