#include "base/slabs.h"

#include <sanitizer/asan_interface.h>
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#endif
#include <sys/mman.h>

#include <mutex>
#include <new>

namespace Tarnix::Detail {
namespace {

/// Added to a slab's count while a thread carves from it, and taken off again, less what was
/// carved, when it moves on: the count reaches zero only once the slab is done with and every
/// object on it is gone, and carving costs no locked instruction.
constexpr int64_t kCarving = int64_t{1} << 40;

/// Empty slabs that a thread keeps for its next ones, and that the depot holds for all of them.
/// A reply of 7 MB reads into about 900 of them, records and texts together.
constexpr size_t kMostKept = 1024;  // 32 MB
constexpr size_t kMostInDepot = 512;

/// The addresses that slabs may take; only what is written to becomes memory. Under the leak
/// checker, which looks through all of them for the blocks that records hold, far fewer.
#if __has_feature(address_sanitizer)
constexpr size_t kReserveBytes = size_t{64} << 20;
#else
constexpr size_t kReserveBytes = size_t{64} << 30;
#endif
constexpr size_t kFewestReserveBytes = size_t{16} << 20;

/// What of a slab beyond the depot's room goes back to the system: all but the page of its head,
/// which keeps its place in the list of such slabs.
constexpr size_t kHeadPage = 4096;

/// The slabs of ended threads, and those that a thread had no room to keep; beyond its room, the
/// slabs whose memory went back to the system, and the start of those never handed out. Trivially
/// destructible, so that objects that go after the program's statics still find it.
struct Depot {
  std::mutex lock;
  Slab* spares = nullptr;
  size_t count = 0;
  Slab* emptied = nullptr;
  uintptr_t untouched = 0;
  uintptr_t end = 0;
  bool reserved = false;
  std::atomic<bool> held = false;
};
constinit Depot depot;

}  // namespace

/// Publishes the reserved range to `Slabs::Holds`.
struct SlabsReserve {
  static void Note(uintptr_t start, size_t bytes) noexcept {
    // The size goes second: until then no address reads as a slab's.
    Slabs::_reserveStart.store(start, std::memory_order_relaxed);
    Slabs::_reserveBytes.store(bytes, std::memory_order_release);
  }
};

namespace {

constinit thread_local Slab* kept = nullptr;
constinit thread_local size_t keptCount = 0;
constinit thread_local bool opened = false;

/// With the depot's lock held.
void ReserveOnce() noexcept {
  if (std::exchange(depot.reserved, true)) return;
  // Where the system keeps a strict account of memory, so large a range may be refused.
  for (size_t bytes = kReserveBytes; bytes >= kFewestReserveBytes; bytes /= 4) {
    void* start = mmap(nullptr, bytes + Slabs::kSlabBytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (start == MAP_FAILED) continue;
    const uintptr_t first = (reinterpret_cast<uintptr_t>(start) + Slabs::kSlabBytes - 1) &
                            ~uintptr_t{Slabs::kSlabBytes - 1};
#if __has_feature(address_sanitizer)
    __lsan_register_root_region(reinterpret_cast<void*>(first), bytes);
#endif
    depot.untouched = first;
    depot.end = first + bytes;
    SlabsReserve::Note(first, bytes);
    return;
  }
}

/// A slab of the depot's, one whose memory went back, or one never used; null when the reserved
/// range is all in use.
Slab* FromDepot() noexcept {
  std::scoped_lock hold(depot.lock);
  if (Slab* slab = depot.spares) {
    depot.spares = slab->nextSpare;
    if (--depot.count == 0) depot.held.store(false, std::memory_order_relaxed);
    return slab;
  }
  if (Slab* slab = depot.emptied) {
    depot.emptied = slab->nextSpare;
    return slab;
  }
  ReserveOnce();
  if (depot.untouched == depot.end) return nullptr;
  void* memory = reinterpret_cast<void*>(depot.untouched);
  depot.untouched += Slabs::kSlabBytes;
  return ::new (memory) Slab;
}

/// Keeps the slab for any thread, or gives its memory back to the system.
void ToDepot(Slab* slab) noexcept {
  std::scoped_lock hold(depot.lock);
  if (depot.count < kMostInDepot) {
    slab->nextSpare = depot.spares;
    depot.spares = slab;
    ++depot.count;
    depot.held.store(true, std::memory_order_relaxed);
    return;
  }
  ASAN_UNPOISON_MEMORY_REGION(slab, Slabs::kSlabBytes);
  madvise(reinterpret_cast<char*>(slab) + kHeadPage, Slabs::kSlabBytes - kHeadPage, MADV_DONTNEED);
  slab->nextSpare = depot.emptied;
  depot.emptied = slab;
}

}  // namespace

/// Ends the thread's carving when it ends: its slab counts down like any other, and what it kept
/// goes to the depot.
struct SlabsCloser {
  ~SlabsCloser() {
    Slabs::Retire();
    Slabs::_closed = true;
    ReleaseKeptSlabs();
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
    return false;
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
  ToDepot(slab);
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

namespace Tarnix {

void ReleaseKeptSlabs() noexcept {
  using namespace Detail;
  while (Slab* slab = kept) {
    kept = slab->nextSpare;
    --keptCount;
    ToDepot(slab);
  }
}

}  // namespace Tarnix
