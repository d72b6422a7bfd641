// The program's own `operator new` and `operator delete`: while a thread stands in a large
// `SlabScope`, the small buffers that it allocates (the texts and lists of the records that it
// reads) are carved from its slabs beside the records, where each would be a block of the C
// library's; everything else goes to the C library as before. The sanitizers bring operators of
// their own, which have to see every block come and go, so under them this file is empty.

#include "base/slab_heap.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "base/slabs.h"

namespace Tarnix::Detail {
namespace {

constinit std::atomic<bool> countingHeapBlocks = false;
constinit std::atomic<int64_t> heapBlocks = 0;

[[maybe_unused]] void* FromHeap(size_t size) {
  if (countingHeapBlocks.load(std::memory_order_relaxed)) [[unlikely]] {
    heapBlocks.fetch_add(1, std::memory_order_relaxed);
  }
  for (;;) {
    if (void* memory = std::malloc(size == 0 ? 1 : size)) [[likely]]
      return memory;
    const std::new_handler handler = std::get_new_handler();
    if (!handler) throw std::bad_alloc();
    handler();
  }
}

[[maybe_unused]] void* Allocate(size_t size) {
  if (void* memory = Slabs::CarveBuffer(size)) return memory;
  return FromHeap(size);
}

[[maybe_unused]] void Deallocate(void* memory, size_t size) noexcept {
  if (Slabs::Holds(memory)) [[unlikely]] {
    Slabs::FreeBuffer(memory, size);
  } else {
    std::free(memory);
  }
}

}  // namespace

int64_t SlabHeap::CountBlocks() {
  countingHeapBlocks.store(true, std::memory_order_relaxed);
  return heapBlocks.load(std::memory_order_relaxed);
}

}  // namespace Tarnix::Detail

#if !__has_feature(address_sanitizer) && !__has_feature(thread_sanitizer) && \
    !__has_feature(memory_sanitizer)

using Tarnix::Detail::Allocate;
using Tarnix::Detail::Deallocate;

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (...) {
    return nullptr;
  }
}
void operator delete(void* memory) noexcept {
  Deallocate(memory, 0);
}
void operator delete[](void* memory) noexcept {
  Deallocate(memory, 0);
}
void operator delete(void* memory, std::size_t size) noexcept {
  Deallocate(memory, size);
}
void operator delete[](void* memory, std::size_t size) noexcept {
  Deallocate(memory, size);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
  Deallocate(memory, 0);
}
void operator delete[](void* memory, const std::nothrow_t&) noexcept {
  Deallocate(memory, 0);
}

#endif
