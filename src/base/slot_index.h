#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tarnix::Detail {

/// The hash chains and the free list of `OrderedMap` and `OrderedSet`. It knows only slot numbers,
/// so one copy of this code serves every key type.
class SlotIndex {
 public:
  static constexpr int kNone = -1;

  /// The slots whose hash is `hash`: start with `First`, go on with `Next`.
  int First(size_t hash) const;
  int Next(int slot) const;

  /// Takes the slot freed last, or a new one after all the others.
  int Add(size_t hash);
  void Remove(int slot);
  void Clear();
  /// Makes room for `count` slots in all without a rehash; a hint while slots are free.
  void Reserve(size_t count);

  int Count() const { return _slots.empty() ? 0 : _count; }

 private:
  struct Slot {
    uint32_t hash;
    int next;  // in its chain, or in the free list
  };

  int Match(int slot, uint32_t hash) const;
  size_t BucketOf(uint32_t hash) const { return hash & (_buckets.size() - 1); }
  void Link(int slot);

  std::vector<Slot> _slots;
  std::vector<int> _buckets;
  int _lastFreed = kNone;
  int _count = 0;
};

}  // namespace Tarnix::Detail
