/*
 * Gives a running total of heap allocations; the cost of a stretch of code is the difference of
 * two readings. Without a sanitizer the total is SlabHeap's. Under one of the three sanitizers
 * tested for, the global operators are replaced here and raise one shared counter on their way to
 * malloc or aligned_alloc. Each delete ends in std::free, so both allocation helpers must keep to
 * memory that free takes.
 */
#include "bench/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "base/slab_heap.h"

// The game's own operators count when they are there; the sanitizers' builds have none.
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(memory_sanitizer)
#define GLIMMERHALL_COUNT_HERE 1
#endif

#ifndef GLIMMERHALL_COUNT_HERE

namespace Tarnix::Bench {

int64_t AllocationCount() {
  return Detail::SlabHeap::CountBlocks();
}

}  // namespace Tarnix::Bench

#else

namespace Tarnix::Bench {
namespace {

// Constant-initialised, so that a static constructor elsewhere can already allocate. Relaxed order
// is enough: the count guards no other data.
std::atomic<int64_t> allocations{0};

void* Allocate(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  // malloc(0) may return null, which would pass for a failure here; new must give a pointer even
  // for zero bytes.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t alignment) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  const auto align = static_cast<std::size_t>(alignment);
  // aligned_alloc wants a multiple of the alignment.
  const std::size_t rounded = (size + align - 1) / align * align;
  // 20 bytes aligned to 16 round up to (20 + 15) / 16 * 16 = 32; 0 bytes round to 0, so one
  // alignment's worth is asked for.
  if (void* memory = std::aligned_alloc(align, rounded == 0 ? align : rounded)) return memory;
  throw std::bad_alloc();
}

}  // namespace

int64_t AllocationCount() {
  return allocations.load(std::memory_order_relaxed);
}

}  // namespace Tarnix::Bench

using Tarnix::Bench::Allocate;
using Tarnix::Bench::AllocateAligned;

void* operator new(std::size_t size) {
  return Allocate(size);
}
void* operator new[](std::size_t size) {
  return Allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return Allocate(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new(std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment);
}
void* operator new[](std::size_t size, std::align_val_t alignment) {
  return AllocateAligned(size, alignment);
}
void operator delete(void* memory) noexcept {
  std::free(memory);
}
void operator delete[](void* memory) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, std::size_t, std::align_val_t) noexcept {
  std::free(memory);
}
void operator delete[](void* memory, std::size_t, std::align_val_t) noexcept {
  std::free(memory);
}

#endif
