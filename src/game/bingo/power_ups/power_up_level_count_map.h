#pragma once

#include "core/collections/count_map.h"

namespace Tarnix::Game::PowerUps {

/// How often each power-up was fired at each charge level in a round. Walks as pairs of a power-up
/// id and its counts by level.
class PowerUpLevelCountMap {
 public:
  void Increment(int powerUpId, int level) { _data[powerUpId].Increment(level); }
  void Decrement(int powerUpId, int level) { _data[powerUpId].Decrement(level); }

  int GetTotalCount() const {
    int total = 0;
    for (const auto& [powerUpId, levels] : _data) total += levels.GetTotalCount();
    return total;
  }

  /// A read, which leaves the tally as it is: where the counting operations make an empty entry
  /// for a power-up they don't know, this one, called on tallies that are handed out unchangeable,
  /// makes none. An empty entry would add nothing to a total nor to the uses a round reports.
  int GetTotalCount(int powerUpId, int level) const {
    const auto* levels = _data.Find(powerUpId);
    return levels ? levels->GetCount(level) : 0;
  }

  /// Keeps the power-ups that `other` lacks. Each power-up's counts are copied rather than shared
  /// with `other`: a tally copied into a round's result must not move as the round's controller
  /// counts on, nor empty as it clears.
  void CopyFrom(const PowerUpLevelCountMap& other) {
    for (const auto& [powerUpId, levels] : other) _data[powerUpId] = levels;
  }

  void Clear() { _data.Clear(); }

  using Entries = OrderedMap<int, Core::CountMap<int>>;
  Entries::const_iterator begin() const { return _data.begin(); }
  Entries::const_iterator end() const { return _data.end(); }

 private:
  Entries _data;
};

}  // namespace Tarnix::Game::PowerUps
