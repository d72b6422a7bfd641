#pragma once

#include <cstdint>

namespace Tarnix::Detail {

/// The program's `operator new`, which carves small buffers from the thread's slabs while a large
/// `SlabScope` stands (src/base/slab_heap.cpp).
struct SlabHeap {
  /// False in the sanitizers' builds, whose own operators have to see every block.
  static constexpr bool CarvesBuffers() {
    return !__has_feature(address_sanitizer) && !__has_feature(thread_sanitizer) &&
           !__has_feature(memory_sanitizer);
  }
  /// The blocks taken from the C library through `new` so far, on every thread, counted from the
  /// first call on.
  static int64_t CountBlocks();
};

}  // namespace Tarnix::Detail
