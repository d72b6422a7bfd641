#pragma once

#include <atomic>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "base/errors.h"
#include "base/slot_index.h"

namespace Tarnix {
namespace Detail {

/// Walks the used slots by number, so it stays safe while its container changes.
template <class Slots, class Item>
class SlotIterator {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = std::remove_const_t<Item>;
  using difference_type = std::ptrdiff_t;
  using pointer = Item*;
  using reference = Item&;

  SlotIterator() = default;
  explicit SlotIterator(Slots& slots) : _slots(&slots) { SkipFree(); }

  Item& operator*() const { return *(*_slots)[_slot]; }
  Item* operator->() const { return &**this; }
  SlotIterator& operator++() {
    ++_slot;
    SkipFree();
    return *this;
  }
  SlotIterator operator++(int) {
    SlotIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const SlotIterator& other) const {
    return AtEnd() || other.AtEnd() ? AtEnd() == other.AtEnd() : _slot == other._slot;
  }

 private:
  bool AtEnd() const { return !_slots || _slot >= _slots->size(); }
  void SkipFree() {
    while (!AtEnd() && !(*_slots)[_slot]) ++_slot;
  }

  Slots* _slots = nullptr;
  size_t _slot = 0;
};

/// Serialises the indexing of maps whose entries were appended unindexed, so that two threads
/// that only read one such map may both be the first to search it.
std::mutex& PendingIndexLock();

}  // namespace Detail

/// A hash map that walks in insertion order; a new entry takes the place freed last. Entries may
/// be removed during a walk. Adding one invalidates references to the others, as in a vector.
/// Threads may read one map at once, as long as none changes it.
template <class Key, class Value, class Hash = std::hash<Key>>
class OrderedMap {
 public:
  using Entry = std::pair<Key, Value>;
  using value_type = Entry;
  using iterator = Detail::SlotIterator<std::vector<std::optional<Entry>>, Entry>;
  using const_iterator = Detail::SlotIterator<const std::vector<std::optional<Entry>>, const Entry>;

  OrderedMap() = default;
  OrderedMap(std::initializer_list<Entry> entries) {
    for (const auto& [key, value] : entries) Add(key, value);
  }
  OrderedMap(const OrderedMap& other) {
    other.Ready();
    _index = other._index;
    _slots = other._slots;
  }
  OrderedMap(OrderedMap&& other) noexcept
      : _index(std::move(other._index)),
        _slots(std::move(other._slots)),
        _pendingFrom(std::exchange(other._pendingFrom, kNothingPending)) {
    _pending.store(other._pending.exchange(false, std::memory_order_relaxed),
                   std::memory_order_relaxed);
  }
  OrderedMap& operator=(const OrderedMap& other) {
    if (this != &other) *this = OrderedMap(other);
    return *this;
  }
  OrderedMap& operator=(OrderedMap&& other) noexcept {
    if (this == &other) return *this;
    _index = std::move(other._index);
    _slots = std::move(other._slots);
    _pendingFrom = std::exchange(other._pendingFrom, kNothingPending);
    _pending.store(other._pending.exchange(false, std::memory_order_relaxed),
                   std::memory_order_relaxed);
    return *this;
  }

  /// The value under the key, or null.
  Value* Find(const Key& key) {
    const int slot = SlotOf(key);
    return slot < 0 ? nullptr : &_slots[slot]->second;
  }
  const Value* Find(const Key& key) const { return const_cast<OrderedMap*>(this)->Find(key); }
  bool Contains(const Key& key) const { return SlotOf(key) >= 0; }

  /// Throws `KeyNotFoundError` for an unknown key.
  Value& At(const Key& key) {
    Value* value = Find(key);
    if (!value) ThrowKeyNotFound();
    return *value;
  }
  const Value& At(const Key& key) const { return const_cast<OrderedMap*>(this)->At(key); }

  Value GetOr(const Key& key, Value fallback = {}) const {
    const Value* value = Find(key);
    return value ? *value : std::move(fallback);
  }

  /// The value under the key, added as a default value if there is none.
  Value& operator[](const Key& key) {
    Ready();
    const size_t hash = Hash()(key);
    const int slot = SlotOf(key, hash);
    return slot >= 0 ? _slots[slot]->second : Insert(hash, key, Value());
  }

  /// Throws `ArgumentError` for a key that is there already.
  void Add(Key key, Value value) {
    if (!TryAdd(std::move(key), std::move(value))) ThrowDuplicateKey();
  }
  bool TryAdd(Key key, Value value) {
    Ready();
    const size_t hash = Hash()(key);
    if (SlotOf(key, hash) >= 0) return false;
    Insert(hash, std::move(key), std::move(value));
    return true;
  }

  /// Puts the value under the key, hashing it once. A key that is there already keeps its place.
  Value& Assign(Key key, Value value) {
    Ready();
    const size_t hash = Hash()(key);
    const int slot = SlotOf(key, hash);
    if (slot >= 0) return _slots[slot]->second = std::move(value);
    return Insert(hash, std::move(key), std::move(value));
  }

  /// Does what `Assign` does, but leaves the key unhashed until the map is next searched, walked
  /// or changed: a map read from the wire is often dropped or replaced before anyone looks in it.
  void AssignLater(Key key, Value value) {
    if (!_pending.load(std::memory_order_relaxed)) {
      // A free place would be taken before the end, which the pending entries can't know.
      if (static_cast<size_t>(_index.Count()) != _slots.size()) {
        Assign(std::move(key), std::move(value));
        return;
      }
      _pendingFrom = _slots.size();
      _pending.store(true, std::memory_order_relaxed);
    }
    _slots.emplace_back(std::in_place, std::move(key), std::move(value));
  }

  /// Makes room for `count` entries in all, so that adding up to that many grows nothing.
  void Reserve(size_t count) {
    Ready();
    _index.Reserve(count);
    _slots.reserve(count);
  }
  /// Makes room for `count` entries in all for `AssignLater`; the index gets its room when it is
  /// built.
  void ReserveLater(size_t count) { _slots.reserve(count); }

  bool Remove(const Key& key) {
    const int slot = SlotOf(key);
    if (slot < 0) return false;
    _index.Remove(slot);
    _slots[slot].reset();
    return true;
  }
  void Clear() {
    _index.Clear();
    _slots.clear();
    _pendingFrom = kNothingPending;
    _pending.store(false, std::memory_order_relaxed);
  }

  /// What holds the entries, places freed or keys repeated included.
  using Storage = std::vector<std::optional<Entry>>;

  /// Empties the map and hands over what held its entries, with the entries still in it, so that
  /// their buffers can serve another map.
  Storage ReleaseEntries() {
    Storage taken = std::move(_slots);
    Clear();
    return taken;
  }

  /// Makes these entries, every one of them engaged, the whole map, as `AssignLater` would add
  /// them one by one to an empty map.
  void AdoptEntriesLater(Storage entries) {
    Clear();
    _slots = std::move(entries);
    if (_slots.empty()) return;
    _pendingFrom = 0;
    _pending.store(true, std::memory_order_relaxed);
  }

  /// Visits every entry held, without indexing the map: for handing back what entries hold as the
  /// map goes. An entry whose key a later one repeats may be among them.
  template <class Visit>
  void ForEachHeld(Visit&& visit) {
    for (std::optional<Entry>& entry : _slots) {
      if (entry) visit(entry->first, entry->second);
    }
  }

  std::vector<Key> Keys() const {
    std::vector<Key> keys;
    for (const Entry& entry : *this) keys.push_back(entry.first);
    return keys;
  }
  std::vector<Value> Values() const {
    std::vector<Value> values;
    for (const Entry& entry : *this) values.push_back(entry.second);
    return values;
  }

  size_t size() const {
    Ready();
    return _index.Count();
  }
  bool empty() const { return size() == 0; }
  iterator begin() {
    Ready();
    return iterator(_slots);
  }
  iterator end() { return {}; }
  const_iterator begin() const {
    Ready();
    return const_iterator(_slots);
  }
  const_iterator end() const { return {}; }

 private:
  static constexpr size_t kNothingPending = static_cast<size_t>(-1);

  int SlotOf(const Key& key) const {
    Ready();
    return SlotOf(key, Hash()(key));
  }
  int SlotOf(const Key& key, size_t hash) const {
    int slot = _index.First(hash);
    while (slot >= 0 && !(_slots[slot]->first == key)) slot = _index.Next(slot);
    return slot;
  }

  Value& Insert(size_t hash, Key key, Value value) {
    const size_t slot = _index.Add(hash);
    if (slot == _slots.size()) _slots.emplace_back();
    return _slots[slot].emplace(std::move(key), std::move(value)).second;
  }

  /// Indexes the entries that `AssignLater` appended, if there are any.
  void Ready() const {
    if (_pending.load(std::memory_order_acquire)) [[unlikely]] {
      IndexPending();
    }
  }

  void IndexPending() const {
    std::scoped_lock hold(Detail::PendingIndexLock());
    if (!_pending.load(std::memory_order_relaxed)) return;
    const size_t from = _pendingFrom;
    _index.Reserve(_slots.size());
    size_t at = from;
    for (; at < _slots.size(); ++at) {
      const size_t hash = Hash()(_slots[at]->first);
      if (SlotOf(_slots[at]->first, hash) >= 0) break;
      _index.Add(hash);  // the place after the others, which is `at`
    }
    if (at < _slots.size()) {
      // A key comes again: from there on, the entries go in as `Assign` puts them.
      std::vector<std::optional<Entry>> rest(std::make_move_iterator(_slots.begin() + at),
                                             std::make_move_iterator(_slots.end()));
      _slots.erase(_slots.begin() + at, _slots.end());
      for (std::optional<Entry>& entry : rest) {
        const size_t hash = Hash()(entry->first);
        const int slot = SlotOf(entry->first, hash);
        if (slot >= 0) {
          _slots[slot]->second = std::move(entry->second);
        } else {
          const_cast<OrderedMap*>(this)->Insert(hash, std::move(entry->first),
                                                std::move(entry->second));
        }
      }
    }
    _pendingFrom = kNothingPending;
    _pending.store(false, std::memory_order_release);
  }

  // Mutable for the indexing that a first search does; the rest changes them only when non-const.
  mutable Detail::SlotIndex _index;
  mutable std::vector<std::optional<Entry>> _slots;
  mutable size_t _pendingFrom = kNothingPending;
  mutable std::atomic<bool> _pending = false;
};

/// A hash set with the order and the guarantees of `OrderedMap`.
template <class Item, class Hash = std::hash<Item>>
class OrderedSet {
 public:
  using value_type = Item;
  using iterator = Detail::SlotIterator<const std::vector<std::optional<Item>>, const Item>;
  using const_iterator = iterator;

  OrderedSet() = default;
  OrderedSet(std::initializer_list<Item> items) : OrderedSet(items.begin(), items.end()) {}
  template <std::input_iterator Iterator>
  OrderedSet(Iterator first, Iterator last) {
    for (; first != last; ++first) Add(*first);
  }

  bool Contains(const Item& item) const { return SlotOf(item) >= 0; }

  /// Returns whether the item is new.
  bool Add(Item item) {
    if (Contains(item)) return false;
    const size_t slot = _index.Add(Hash()(item));
    if (slot == _slots.size()) _slots.emplace_back();
    _slots[slot].emplace(std::move(item));
    return true;
  }

  bool Remove(const Item& item) {
    const int slot = SlotOf(item);
    if (slot < 0) return false;
    _index.Remove(slot);
    _slots[slot].reset();
    return true;
  }
  void Clear() {
    _index.Clear();
    _slots.clear();
  }

  std::vector<Item> ToVector() const { return {begin(), end()}; }

  size_t size() const { return _index.Count(); }
  bool empty() const { return size() == 0; }
  iterator begin() const { return iterator(_slots); }
  iterator end() const { return {}; }

 private:
  int SlotOf(const Item& item) const {
    int slot = _index.First(Hash()(item));
    while (slot >= 0 && !(*_slots[slot] == item)) slot = _index.Next(slot);
    return slot;
  }

  Detail::SlotIndex _index;
  std::vector<std::optional<Item>> _slots;
};

}  // namespace Tarnix
