#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <vector>

#include "base/errors.h"

namespace Tarnix {

/// Sorts without reordering equal items. `less` must be strict.
template <class Range, class Less = std::less<>>
void StableSort(Range& range, Less less = {}) {
  std::stable_sort(std::begin(range), std::end(range), less);
}

/// Sorts by ascending `key(item)`, keeping the order of equal keys.
template <class Range, class Key>
void StableSortBy(Range& range, Key key) {
  StableSort(range, [&](const auto& a, const auto& b) {
    return std::invoke(key, a) < std::invoke(key, b);
  });
}

/// The position of the first item equal to `value`, or -1.
template <class Range, class Value>
int IndexOf(const Range& range, const Value& value) {
  int index = 0;
  for (const auto& item : range) {
    if (item == value) return index;
    ++index;
  }
  return -1;
}

template <class Range, class Value>
bool Contains(const Range& range, const Value& value) {
  return IndexOf(range, value) >= 0;
}

/// Removes the first item equal to `value`; returns whether there was one.
template <class Item, class Value>
bool RemoveFirst(std::vector<Item>& list, const Value& value) {
  const int index = IndexOf(list, value);
  if (index >= 0) list.erase(list.begin() + index);
  return index >= 0;
}

template <class Range>
int Count(const Range& range) {
  return static_cast<int>(std::size(range));
}

template <class Range>
bool IsIndexOf(const Range& range, int64_t index) {
  return index >= 0 && index < std::ssize(range);
}

/// Indexing for an index that came from outside: throws `IndexOutOfRangeError`.
template <class Range>
decltype(auto) At(Range& range, int64_t index) {
  if (!IsIndexOf(range, index)) throw IndexOutOfRangeError("The index is outside the list.");
  return range[index];
}

}  // namespace Tarnix
