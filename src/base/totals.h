#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <unordered_map>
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
    // Each key is found through its place, so a list of many kinds adds up in time with its
    // length rather than with its square.
    const auto [place, isNew] = _places.try_emplace(key, _totals.size());
    if (isNew) _totals.emplace_back(key, 0);
    auto& total = _totals[place->second].second;
    const int64_t sum = SaturatingAdd(total, std::max<int64_t>(amount, 0));
    _passedAnInt |= sum > std::numeric_limits<int32_t>::max();
    total = SaturateToInt(sum);
  }
  auto begin() const { return _totals.begin(); }
  auto end() const { return _totals.end(); }
  /// Some total needs more than an int holds, so more than any count or balance can be: it stands
  /// at the int's end, which a check against a full store would pass, but no store can pay it.
  bool PassedAnInt() const { return _passedAnInt; }

 private:
  std::vector<std::pair<Key, int32_t>> _totals;
  std::unordered_map<Key, size_t> _places;
  bool _passedAnInt = false;
};

}  // namespace Tarnix
