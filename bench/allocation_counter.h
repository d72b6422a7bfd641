#pragma once

#include <cstdint>

namespace Tarnix::Bench {

/// Counts the heap allocations made through `new` in this program, on every thread. The
/// counting replaces the global operators of the benchmark program only; the game itself
/// allocates as it always does.
int64_t AllocationCount();

}  // namespace Tarnix::Bench
