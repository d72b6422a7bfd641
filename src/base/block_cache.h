#pragma once

#include <cstddef>
#include <new>

namespace Tarnix::Detail {

/// Keeps a thread's freed object memory for its next objects of that size. Messages come and go by
/// the thousand, which overflows the C library's own cache of seven blocks a size.
class BlockCache {
 public:
  static void* Allocate(size_t size) {
    if (!IsCached(size)) return ::operator new(size);
    Block*& spare = _spare[SizeClass(size)];
    if (!spare) return ::operator new(RoundUp(size));
    Block* block = spare;
    spare = block->next;
    _room += RoundUp(size);
    return block;
  }

  /// `size` is the one that it was allocated with, on any thread.
  static void Free(void* memory, size_t size) {
    if (!IsCached(size) || (_room < RoundUp(size) && !Open())) {
      ::operator delete(memory);
      return;
    }
    Block*& spare = _spare[SizeClass(size)];
    spare = ::new (memory) Block{spare};
    _room -= RoundUp(size);
  }

 private:
  struct Block {
    Block* next;
  };

  /// Hands everything back when its thread ends.
  struct Closer {
    ~Closer() {
      _room = 0;
      for (Block*& spare : _spare) {
        while (Block* block = spare) {
          spare = block->next;
          ::operator delete(block);
        }
      }
    }
  };

  static constexpr size_t kStep = 16;
  static constexpr size_t kLargestBlock = 2048;
  // A login's answer makes more than a megabyte of messages, which are freed together.
  static constexpr size_t kCapacity = 2 * 1024 * 1024;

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

  static constinit inline thread_local Block* _spare[kLargestBlock / kStep + 1] = {};
  static constinit inline thread_local size_t _room = 0;
  static constinit inline thread_local bool _opened = false;
};

}  // namespace Tarnix::Detail
