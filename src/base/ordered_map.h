#pragma once

#include <functional>
#include <initializer_list>
#include <iterator>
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

}  // namespace Detail

/// A hash map that walks in insertion order; a new entry takes the place freed last. Entries may
/// be removed during a walk. Adding one invalidates references to the others, as in a vector.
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
    const size_t hash = Hash()(key);
    const int slot = SlotOf(key, hash);
    return slot >= 0 ? _slots[slot]->second : Insert(hash, key, Value());
  }

  /// Throws `ArgumentError` for a key that is there already.
  void Add(Key key, Value value) {
    if (!TryAdd(std::move(key), std::move(value))) ThrowDuplicateKey();
  }
  bool TryAdd(Key key, Value value) {
    const size_t hash = Hash()(key);
    if (SlotOf(key, hash) >= 0) return false;
    Insert(hash, std::move(key), std::move(value));
    return true;
  }

  /// Puts the value under the key, hashing it once. A key that is there already keeps its place.
  Value& Assign(Key key, Value value) {
    const size_t hash = Hash()(key);
    const int slot = SlotOf(key, hash);
    if (slot >= 0) return _slots[slot]->second = std::move(value);
    return Insert(hash, std::move(key), std::move(value));
  }

  /// Makes room for `count` entries in all, so that adding up to that many grows nothing.
  void Reserve(size_t count) {
    _index.Reserve(count);
    _slots.reserve(count);
  }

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

  size_t size() const { return _index.Count(); }
  bool empty() const { return size() == 0; }
  iterator begin() { return iterator(_slots); }
  iterator end() { return {}; }
  const_iterator begin() const { return const_iterator(_slots); }
  const_iterator end() const { return {}; }

 private:
  int SlotOf(const Key& key) const { return SlotOf(key, Hash()(key)); }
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

  Detail::SlotIndex _index;
  std::vector<std::optional<Entry>> _slots;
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
