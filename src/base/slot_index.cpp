#include "base/slot_index.h"

#include <algorithm>
#include <bit>
#include <mutex>

namespace Tarnix::Detail {
namespace {

/// The standard hashes of integers and pointers are the values themselves.
uint32_t Scramble(size_t hash) {
  return static_cast<uint32_t>((hash * 0x9E3779B97F4A7C15ull) >> 32);
}

}  // namespace

int SlotIndex::First(size_t hash) const {
  if (_buckets.empty()) return kNone;
  const uint32_t scrambled = Scramble(hash);
  return Match(_buckets[BucketOf(scrambled)], scrambled);
}

int SlotIndex::Next(int slot) const {
  return Match(_slots[slot].next, _slots[slot].hash);
}

int SlotIndex::Match(int slot, uint32_t hash) const {
  while (slot != kNone && _slots[slot].hash != hash) slot = _slots[slot].next;
  return slot;
}

int SlotIndex::Add(size_t hash) {
  if (_slots.empty()) {  // it may have been moved from; its buckets may have been reserved
    _lastFreed = kNone;
    _count = 0;
  }
  int slot = _lastFreed;
  if (slot != kNone) {
    _lastFreed = _slots[slot].next;
  } else {
    slot = static_cast<int>(_slots.size());
    if (_slots.size() == _buckets.size()) {
      _buckets.assign(std::max<size_t>(8, _buckets.size() * 2), kNone);
      _slots.reserve(_buckets.size());
      for (int used = 0; used < slot; ++used) Link(used);
    }
    _slots.emplace_back();
  }
  _slots[slot].hash = Scramble(hash);
  Link(slot);
  ++_count;
  return slot;
}

void SlotIndex::Reserve(size_t count) {
  if (_slots.empty()) {
    _lastFreed = kNone;
    _count = 0;
  }
  // A free slot's link belongs to the free list, so only a full index can be relinked.
  if (_lastFreed != kNone || count <= _buckets.size()) return;
  _buckets.assign(std::bit_ceil(std::max<size_t>(8, count)), kNone);
  _slots.reserve(_buckets.size());
  for (int used = 0; used < static_cast<int>(_slots.size()); ++used) Link(used);
}

void SlotIndex::Link(int slot) {
  int& head = _buckets[BucketOf(_slots[slot].hash)];
  _slots[slot].next = head;
  head = slot;
}

void SlotIndex::Remove(int slot) {
  int* link = &_buckets[BucketOf(_slots[slot].hash)];
  while (*link != slot) link = &_slots[*link].next;
  *link = _slots[slot].next;
  _slots[slot].next = _lastFreed;
  _lastFreed = slot;
  --_count;
}

std::mutex& PendingIndexLock() {
  static std::mutex lock;
  return lock;
}

void SlotIndex::Clear() {
  _slots.clear();
  _buckets.clear();
  _lastFreed = kNone;
  _count = 0;
}

}  // namespace Tarnix::Detail
