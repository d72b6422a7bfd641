#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace Tarnix {

class SlabScope;

namespace Detail {

struct SlabsCloser;
struct SlabsReserve;

/// The head of one slab: the objects carved from it that are still alive, and while a thread
/// carves from it a bias that keeps it from counting down to nothing in between.
struct alignas(16) Slab {
  std::atomic<int64_t> live{0};
  Slab* nextSpare = nullptr;
};

/// Carves the memory of the objects that a thread makes while a `SlabScope` stands from slabs,
/// side by side in the order that they are made, where each would otherwise be a block of its own
/// taken from wherever the last one of its size was freed. A large reply makes tens of thousands
/// of records; laid out in order, reading them writes through memory in order and dropping them
/// walks it the same way. A slab goes back when the last object carved from it goes, on whichever
/// thread that is: an object kept past its reply keeps its slab, and nothing else, alive.
///
/// The slabs lie in one range of addresses that the process reserves once, each at a multiple of
/// its size, so that any address tells whether it was carved and from which slab. That lets the
/// program's `operator new` carve the texts' and lists' buffers of those objects too
/// (`CarveBuffer`, src/base/slab_heap.cpp) without their types knowing: a record and its texts
/// come out side by side, as they are read, and none of them is a block of the C library's.
class Slabs {
 public:
  /// Objects and buffers larger than this are not carved.
  static constexpr size_t kLargest = 2048;
  static constexpr size_t kSlabBytes = 32 * 1024;

  /// Whether this thread carves its objects now.
  static bool Carving() { return _scopes > 0 && !_closed; }

  /// Whether `memory` lies in a slab.
  static bool Holds(const void* memory) {
    return reinterpret_cast<uintptr_t>(memory) - _reserveStart.load(std::memory_order_relaxed) <
           _reserveBytes.load(std::memory_order_relaxed);
  }

  /// `size` bytes for a buffer from the thread's slab while it carves, else null.
  static void* CarveBuffer(size_t size) {
    if (size - 1 >= kLargest || !Carving()) return nullptr;
    Slab* slab = nullptr;
    return Carve((size + 15) & ~size_t{15}, slab);
  }

  /// Gives back a buffer that `CarveBuffer` made, on any thread. `size` is the one asked for, or
  /// zero when the caller doesn't know it.
  static void FreeBuffer(void* memory, size_t size) noexcept {
    auto* slab = reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(memory) & ~(kSlabBytes - 1));
    Free(slab, memory, (size + 15) & ~size_t{15});
  }

  /// `size` bytes, a multiple of 16 and at most `kLargest`, from the thread's slab, and the slab
  /// that they came from; null when the thread can't carve.
  static void* Carve(size_t size, Slab*& slab) {
    if (static_cast<size_t>(_end - _next) < size) [[unlikely]] {
      if (!Renew()) return nullptr;
    }
    void* memory = _next;
    _next += size;
    ++_carved;
    slab = _current;
    Unpoison(memory, size);
    return memory;
  }

  /// Gives back `size` bytes at `memory` that were carved from `slab`, on any thread.
  static void Free(Slab* slab, void* memory, size_t size) noexcept {
    Poison(memory, size);
    if (slab->live.fetch_sub(1, std::memory_order_acq_rel) == 1) Recycle(slab);
  }

  /// The slabs that a thread carves from or that hold live objects, for finding what keeps them.
  static int64_t InUse() { return _inUse.load(std::memory_order_relaxed); }

 private:
  friend class ::Tarnix::SlabScope;
  friend struct SlabsCloser;
  friend struct SlabsReserve;

  static bool Renew();
  static void Recycle(Slab* slab) noexcept;
  static void Retire() noexcept;
  static void Poison(void* memory, size_t size) noexcept;
  static void Unpoison(void* memory, size_t size) noexcept;

  static constinit inline thread_local int _scopes = 0;
  static constinit inline thread_local bool _closed = false;
  static constinit inline thread_local char* _next = nullptr;
  static constinit inline thread_local char* _end = nullptr;
  static constinit inline thread_local Slab* _current = nullptr;
  static constinit inline thread_local int64_t _carved = 0;
  static constinit inline std::atomic<int64_t> _inUse = 0;
  // The reserved range of addresses, empty until the first slab is made.
  static constinit inline std::atomic<uintptr_t> _reserveStart = 0;
  static constinit inline std::atomic<uintptr_t> _reserveBytes = 0;
};

}  // namespace Detail

/// Lets go of the empty slabs that this thread keeps for its next large work: the depot takes as
/// many as it has room for, and the memory of the rest goes back to the system. For a thread that
/// did a large work and may do none again for long, such as each of a server's many threads.
void ReleaseKeptSlabs() noexcept;

/// While one stands, the objects that this thread makes are carved side by side from slabs
/// (`Detail::Slabs`), when the work is `bytes` long or more, or a scope around it carves already.
/// The decoders stand one up for a large reply, whose records are made together and mostly go
/// together.
class SlabScope {
 public:
  /// Replies shorter than this are read into the thread's kept blocks, which they fit.
  static constexpr size_t kLargeWork = 64 * 1024;

  explicit SlabScope(size_t bytes) : _counted(bytes >= kLargeWork || Detail::Slabs::_scopes > 0) {
    if (_counted) ++Detail::Slabs::_scopes;
  }
  ~SlabScope() {
    if (_counted) --Detail::Slabs::_scopes;
  }
  SlabScope(const SlabScope&) = delete;
  SlabScope& operator=(const SlabScope&) = delete;

 private:
  bool _counted;
};

}  // namespace Tarnix
