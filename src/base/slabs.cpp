#include "base/slabs.h"

#include <sanitizer/asan_interface.h>

#include <mutex>
#include <new>

namespace Tarnix::Detail {
namespace {

/// Added to a slab's count while a thread carves from it, and taken off again, less what was
/// carved, when it moves on: the count reaches zero only once the slab is done with and every
/// object on it is gone, and carving costs no locked instruction.
constexpr int64_t kCarving = int64_t{1} << 40;

/// Empty slabs that a thread keeps for its next ones, and that the depot holds for all of them.
constexpr size_t kMostKept = 256;  // 8 MB
constexpr size_t kMostInDepot = 256;

/// The slabs of ended threads, and those that a thread had no room to keep. Trivially
/// destructible, so that objects that go after the program's statics still find it.
struct Depot {
  std::mutex lock;
  Slab* spares = nullptr;
  size_t count = 0;
  std::atomic<bool> held = false;
};
constinit Depot depot;

constinit thread_local Slab* kept = nullptr;
constinit thread_local size_t keptCount = 0;
constinit thread_local bool opened = false;

void Release(Slab* slab) noexcept {
  ASAN_UNPOISON_MEMORY_REGION(slab, Slabs::kSlabBytes);
  slab->~Slab();
  ::operator delete(slab);
}

bool ToDepot(Slab* slab) noexcept {
  std::scoped_lock hold(depot.lock);
  if (depot.count >= kMostInDepot) return false;
  slab->nextSpare = depot.spares;
  depot.spares = slab;
  ++depot.count;
  depot.held.store(true, std::memory_order_relaxed);
  return true;
}

Slab* FromDepot() noexcept {
  if (!depot.held.load(std::memory_order_relaxed)) return nullptr;
  std::scoped_lock hold(depot.lock);
  Slab* slab = depot.spares;
  if (!slab) return nullptr;
  depot.spares = slab->nextSpare;
  if (--depot.count == 0) depot.held.store(false, std::memory_order_relaxed);
  return slab;
}

}  // namespace

/// Ends the thread's carving when it ends: its slab counts down like any other, and what it kept
/// goes to the depot, as far as there is room, or back to the C library.
struct SlabsCloser {
  ~SlabsCloser() {
    Slabs::Retire();
    Slabs::_closed = true;
    while (Slab* slab = kept) {
      kept = slab->nextSpare;
      --keptCount;
      if (!ToDepot(slab)) Release(slab);
    }
  }
};

bool Slabs::Renew() {
  if (_closed) return false;
  if (!opened) {
    opened = true;
    thread_local const SlabsCloser closer;
  }
  Retire();
  Slab* slab = kept;
  if (slab) {
    kept = slab->nextSpare;
    --keptCount;
  } else if (!(slab = FromDepot())) {
    void* memory = ::operator new(kSlabBytes, std::nothrow);
    if (!memory) return false;
    slab = ::new (memory) Slab;
  }
  _inUse.fetch_add(1, std::memory_order_relaxed);
  slab->nextSpare = nullptr;
  slab->live.store(kCarving, std::memory_order_relaxed);
  _current = slab;
  _carved = 0;
  _next = reinterpret_cast<char*>(slab + 1);
  _end = reinterpret_cast<char*>(slab) + kSlabBytes;
  Poison(_next, static_cast<size_t>(_end - _next));
  return true;
}

void Slabs::Retire() noexcept {
  Slab* slab = _current;
  if (!slab) return;
  _current = nullptr;
  _next = _end = nullptr;
  const int64_t bias = kCarving - _carved;
  if (slab->live.fetch_sub(bias, std::memory_order_acq_rel) == bias) Recycle(slab);
}

void Slabs::Recycle(Slab* slab) noexcept {
  _inUse.fetch_sub(1, std::memory_order_relaxed);
  if (opened && !_closed && keptCount < kMostKept) {
    slab->nextSpare = kept;
    kept = slab;
    ++keptCount;
    return;
  }
  if (!ToDepot(slab)) Release(slab);
}

void Slabs::Poison(void* memory, size_t size) noexcept {
  ASAN_POISON_MEMORY_REGION(memory, size);
  static_cast<void>(memory);
  static_cast<void>(size);
}

void Slabs::Unpoison(void* memory, size_t size) noexcept {
  ASAN_UNPOISON_MEMORY_REGION(memory, size);
  static_cast<void>(memory);
  static_cast<void>(size);
}

}  // namespace Tarnix::Detail
