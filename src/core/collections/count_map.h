#pragma once

#include <cstdint>
#include <iterator>
#include <vector>

#include "base/numbers.h"
#include "base/ordered_map.h"

namespace Tarnix::Core {

/// Counts items, and walks as (item, count) pairs. Counts of zero or less can be stored; only
/// `Decrement` from 1 removes an entry by itself. Counts and their total stop at an int's ends:
/// signed overflow is undefined in C++, and a count that wrapped round would read a great many as
/// fewer than none.
template <class T>
class CountMap {
 public:
  CountMap() = default;

  /// Counts the items of a sequence.
  template <class Range>
    requires std::convertible_to<decltype(*std::begin(std::declval<Range&>())), T>
  explicit CountMap(Range&& source) {
    for (auto&& item : source) Increment(item);
  }

  /// These two return the new count.
  int Increment(const T& item, int amount = 1) {
    int& count = _counts[item];
    return count = SaturateToInt(int64_t{count} + amount);
  }
  int Decrement(const T& item) {
    if (!_counts.Contains(item)) return 0;
    const int count = _counts[item] = SaturateToInt(int64_t{_counts[item]} - 1);
    if (count == 0) _counts.Remove(item);
    return count;
  }

  void SetCount(const T& item, int value) { _counts[item] = value; }
  bool Remove(const T& item) { return _counts.Remove(item); }
  void Clear() { _counts.Clear(); }

  int GetCount(const T& item) const { return _counts.GetOr(item); }

  int GetTotalCount() const {
    int64_t total = 0;
    for (const auto& [item, count] : _counts) total = SaturatingAdd(total, count);
    return SaturateToInt(total);
  }

  std::vector<T> GetKeys() const { return _counts.Keys(); }

  /// The first item with the greatest count, or the default value when no count is positive.
  T Max() const {
    T best{};
    int bestCount = 0;
    for (const auto& [item, count] : _counts) {
      if (count <= bestCount) continue;
      best = item;
      bestCount = count;
    }
    return best;
  }

  /// The number of different items.
  int Length() const { return static_cast<int>(_counts.size()); }
  bool IsEmpty() const { return _counts.empty(); }
  OrderedMap<T, int>& GetDictionary() { return _counts; }
  const OrderedMap<T, int>& GetDictionary() const { return _counts; }

  auto begin() const { return _counts.begin(); }
  auto end() const { return _counts.end(); }

 private:
  OrderedMap<T, int> _counts;
};

}  // namespace Tarnix::Core
