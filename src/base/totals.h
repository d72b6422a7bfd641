#pragma once

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/numbers.h"

namespace Tarnix {

/// The amounts of a list added up by what each is of, every key once, in the order that it first
/// comes: a list that names one item in two entries takes them one after another, so it needs
/// both at once. An amount of less than none adds none, and a total stays within an int.
template <class Key>
class TotalsByKey {
 public:
  void Add(const Key& key, int64_t amount) {
    auto total = std::ranges::find(_totals, key, &std::pair<Key, int32_t>::first);
    if (total == _totals.end()) total = _totals.insert(_totals.end(), {key, 0});
    total->second = SaturateToInt(SaturatingAdd(total->second, std::max<int64_t>(amount, 0)));
  }
  auto begin() const { return _totals.begin(); }
  auto end() const { return _totals.end(); }

 private:
  std::vector<std::pair<Key, int32_t>> _totals;
};

}  // namespace Tarnix
