#pragma once

#include <algorithm>
#include <optional>
#include <type_traits>
#include <vector>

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
/// that it ties with. A score may not fall.
template <class Entry>
int UpdateRankedEntry(std::vector<Ref<Entry>>& rankedList, std::type_identity_t<Ref<Entry>> entry) {
  const auto indexWhere = [&](auto matches) -> size_t {
    return std::find_if(rankedList.begin(), rankedList.end(), matches) - rankedList.begin();
  };
  const size_t old = indexWhere([&](const auto& line) { return line->Id() == entry->Id(); });
  const size_t place =
      indexWhere([&](const auto& line) { return entry->Score() >= line->Score(); });
  if (place == rankedList.size()) {
    entry->SetRank(rankedList.empty() ? 1 : rankedList.back()->Rank() + 1);
    rankedList.push_back(entry);
    return entry->Rank();
  }

  const int rank = rankedList[place]->Rank();
  std::optional<int> oldRank;
  if (old < rankedList.size()) {
    oldRank = rankedList[old]->Rank();
    rankedList.erase(rankedList.begin() + old);
  }
  rankedList.insert(rankedList.begin() + place, entry);

  // Those that it overtook, and those that it used to tie with, move down.
  const auto moveDown = [&](const Ref<Entry>& line) {
    if (line->Score() != entry->Score()) line->SetRank(line->Rank() + 1);
  };
  for (size_t i = place; i <= old; ++i) moveDown(rankedList[i]);
  for (size_t i = old + 1; i < rankedList.size() && rankedList[i]->Rank() == oldRank; ++i) {
    moveDown(rankedList[i]);
  }
  entry->SetRank(rank);
  return rank;
}

}  // namespace IRankedDataExtensions
}  // namespace Tarnix::Core
