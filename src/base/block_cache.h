#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <utility>

#include "base/slabs.h"

namespace Tarnix::Detail {

/// Keeps a thread's freed object memory for its next objects of that size. Messages come and go by
/// the thousand, which overflows the C library's own cache of seven blocks a size.
///
/// Blocks also pass between threads through a shared depot: a thread hands it what it keeps when
/// it ends, and a thread that has no block of a size takes the depot's, as far as its room goes. A
/// new worker thread that reads a login's answer therefore starts from memory that the process has
/// already touched instead of asking the kernel for fresh pages.
class BlockCache {
 public:
  static void* Allocate(size_t size) {
    if (!IsCached(size)) return ::operator new(size);
    const size_t sizeClass = SizeClass(size);
    Block*& spare = _spare[sizeClass];
    if (!spare && !Refill(sizeClass)) return ::operator new(RoundUp(size));
    Block* block = spare;
    spare = block->next;
    _room += static_cast<ptrdiff_t>(RoundUp(size));
    return block;
  }

  /// From now on the thread keeps no freed block: each goes back to the C library as it goes, and
  /// those that it kept go to the depot. For each of a server's many threads, which would
  /// otherwise keep as much as a thread of the game each, and for good.
  static void KeepNone() {
    Open();
    _room = 0;
    std::scoped_lock hold(_depot.lock);
    for (size_t sizeClass = 0; sizeClass < kClasses; ++sizeClass) {
      while (Block* block = _spare[sizeClass]) {
        _spare[sizeClass] = block->next;
        if (!PutInDepot(block, sizeClass)) ::operator delete(block);
      }
    }
  }

  /// `size` is the one that it was allocated with, on any thread.
  static void Free(void* memory, size_t size) {
    // A block that `operator new` carved from a slab goes back to it.
    if (!IsCached(size) || Slabs::Holds(memory)) {
      ::operator delete(memory);
      return;
    }
    const auto bytes = static_cast<ptrdiff_t>(RoundUp(size));
    if (_room < bytes && !Open()) {
      ::operator delete(memory);
      return;
    }
    Block*& spare = _spare[SizeClass(size)];
    spare = ::new (memory) Block{spare};
    _room -= bytes;
  }

 private:
  struct Block {
    Block* next;
  };

  static constexpr size_t kStep = 16;
  static constexpr size_t kLargestBlock = 2048;
  static constexpr size_t kClasses = kLargestBlock / kStep + 1;
  // A login's answer makes more than a megabyte of messages, which are freed together.
  static constexpr ptrdiff_t kCapacity = 2 * 1024 * 1024;
  static constexpr size_t kDepotCapacity = 4 * 1024 * 1024;

  /// What the threads have handed over. Trivially destructible, so that a thread that ends after
  /// the program's statics are gone still finds it.
  struct Depot {
    std::mutex lock;
    Block* spare[kClasses] = {};
    size_t classBytes[kClasses] = {};
    size_t bytes = 0;
    std::atomic<size_t> classesHeld[(kClasses + 63) / 64] = {};
  };

  /// Hands what the thread keeps to the depot when its thread ends, and the rest back.
  struct Closer {
    ~Closer() { KeepNone(); }
  };

  // The address sanitizer has to see every block come and go.
  static constexpr bool IsCached(size_t size) {
    return !__has_feature(address_sanitizer) && size <= kLargestBlock;
  }
  static constexpr size_t SizeClass(size_t size) { return (size + kStep - 1) / kStep; }
  static constexpr size_t RoundUp(size_t size) { return SizeClass(size) * kStep; }

  /// Gives the cache its room, the first time only.
  static bool Open() {
    if (_opened) return false;
    thread_local const Closer closer;
    _opened = true;
    _room = kCapacity;
    return true;
  }

  static bool DepotHolds(size_t sizeClass) {
    return (_depot.classesHeld[sizeClass / 64].load(std::memory_order_relaxed) >>
            (sizeClass % 64)) &
           1;
  }

  /// Takes as many of the depot's blocks of this size as the thread has room for.
  static bool Refill(size_t sizeClass) {
    if (!DepotHolds(sizeClass)) return false;
    Open();
    const auto bytes = static_cast<ptrdiff_t>(sizeClass * kStep);
    if (_room < bytes) return false;
    Block* taken = nullptr;
    {
      std::scoped_lock hold(_depot.lock);
      Block*& held = _depot.spare[sizeClass];
      size_t& heldBytes = _depot.classBytes[sizeClass];
      taken = held;
      Block* last = nullptr;
      if (held && _room >= static_cast<ptrdiff_t>(heldBytes)) {
        // The whole chain, without walking it.
        _room -= static_cast<ptrdiff_t>(heldBytes);
        _depot.bytes -= heldBytes;
        heldBytes = 0;
        held = nullptr;
        last = taken;
      }
      while (held && _room >= bytes) {
        last = held;
        held = held->next;
        _room -= bytes;
        _depot.bytes -= static_cast<size_t>(bytes);
        heldBytes -= static_cast<size_t>(bytes);
      }
      if (last && held) last->next = nullptr;
      if (!held) {
        _depot.classesHeld[sizeClass / 64].fetch_and(~(size_t{1} << (sizeClass % 64)),
                                                     std::memory_order_relaxed);
      }
      if (!last) taken = nullptr;
    }
    _spare[sizeClass] = taken;
    return taken != nullptr;
  }

  /// With the depot's lock held.
  static bool PutInDepot(void* memory, size_t sizeClass) {
    if (_depot.bytes + sizeClass * kStep > kDepotCapacity) return false;
    _depot.spare[sizeClass] = ::new (memory) Block{_depot.spare[sizeClass]};
    _depot.classBytes[sizeClass] += sizeClass * kStep;
    _depot.bytes += sizeClass * kStep;
    _depot.classesHeld[sizeClass / 64].fetch_or(size_t{1} << (sizeClass % 64),
                                                std::memory_order_relaxed);
    return true;
  }

  static constinit inline thread_local Block* _spare[kClasses] = {};
  static constinit inline thread_local ptrdiff_t _room = 0;
  static constinit inline thread_local bool _opened = false;
  static Depot _depot;
};

inline constinit BlockCache::Depot BlockCache::_depot;

}  // namespace Tarnix::Detail

namespace Tarnix {

/// The thread keeps no freed memory of its own for its next objects (`Detail::BlockCache`).
inline void KeepNoFreedBlocks() {
  Detail::BlockCache::KeepNone();
}

}  // namespace Tarnix
