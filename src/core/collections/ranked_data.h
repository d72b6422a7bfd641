#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

#include "base/numbers.h"
#include "base/object.h"

namespace Tarnix::Core {

/// One line of a leaderboard.
class IRankedData : public virtual Object {
 public:
  virtual int Score() const = 0;
  virtual int Rank() const = 0;
  virtual void SetRank(int rank) = 0;
  /// The player or team.
  virtual int Id() const = 0;
};

namespace IRankedDataExtensions {

/// Adds `entry` to a leaderboard, or replaces the line with its id, and returns its rank. The list
/// is sorted by score, highest first; equal scores share a rank, and the entry goes ahead of those
/// that it ties with. A score may also fall (a super tournament's total is set, not raised): the
/// old line is taken out first, so the entry lands behind those that now score more.
template <class Entry>
int UpdateRankedEntry(std::vector<Ref<Entry>>& rankedList, std::type_identity_t<Ref<Entry>> entry) {
  const auto indexWhere = [&](auto matches) -> size_t {
    return std::find_if(rankedList.begin(), rankedList.end(), matches) - rankedList.begin();
  };
  if (const size_t old = indexWhere([&](const auto& line) { return line->Id() == entry->Id(); });
      old < rankedList.size()) {
    // Those that it was ahead of, and didn't tie with, move up a place.
    const int oldRank = rankedList[old]->Rank();
    rankedList.erase(rankedList.begin() + old);
    for (size_t i = old; i < rankedList.size(); ++i) {
      if (rankedList[i]->Rank() > oldRank) rankedList[i]->SetRank(rankedList[i]->Rank() - 1);
    }
  }

  const size_t place =
      indexWhere([&](const auto& line) { return entry->Score() >= line->Score(); });
  if (place == rankedList.size()) {
    // Last: behind the last rank and all who share it.
    int rank = 1;
    if (!rankedList.empty()) {
      // The ranks are the server's: one at the bottom of the range keeps those behind it there.
      const int lastRank = rankedList.back()->Rank();
      rank = SaturateToInt(int64_t{lastRank} + std::count_if(rankedList.begin(), rankedList.end(),
                                                             [&](const auto& line) {
                                                               return line->Rank() == lastRank;
                                                             }));
    }
    entry->SetRank(rank);
    rankedList.push_back(entry);
    return rank;
  }

  // It takes the rank of the line that it displaces; those behind it that score less move down.
  const int rank = rankedList[place]->Rank();
  rankedList.insert(rankedList.begin() + place, entry);
  for (size_t i = place + 1; i < rankedList.size(); ++i) {
    if (rankedList[i]->Score() != entry->Score())
      rankedList[i]->SetRank(SaturateToInt(int64_t{rankedList[i]->Rank()} + 1));
  }
  entry->SetRank(rank);
  return rank;
}

}  // namespace IRankedDataExtensions
}  // namespace Tarnix::Core
