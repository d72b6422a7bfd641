#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <unordered_map>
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

/// The list that `UpdateRankedEntry` of each of `entries` in turn would leave, for a list that
/// these two made. Each line's score is read once and the lines are sorted once, so a board of
/// many rows is placed in one frame, where an entry at a time walked the list for each row.
template <class Entry>
void UpdateRankedEntries(std::vector<Ref<Entry>>& rankedList,
                         const std::vector<Ref<Entry>>& entries) {
  struct Line {
    Ref<Entry> entry;
    int score;
    // Later lines first among equal scores: the listed ones came first, and among themselves
    // stand as they do.
    int64_t turn;
  };
  std::vector<Line> lines;
  lines.reserve(rankedList.size() + entries.size());
  for (size_t i = 0; i < rankedList.size(); ++i)
    lines.push_back({rankedList[i], rankedList[i]->Score(), -1 - static_cast<int64_t>(i)});
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i]) lines.push_back({entries[i], entries[i]->Score(), static_cast<int64_t>(i)});
  // A line replaces every earlier line of its id.
  std::unordered_map<int, int64_t> latest;
  for (const auto& line : lines) {
    auto [at, added] = latest.try_emplace(line.entry->Id(), line.turn);
    if (!added) at->second = std::max(at->second, line.turn);
  }
  std::erase_if(lines, [&](const Line& line) { return latest[line.entry->Id()] != line.turn; });
  std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) {
    return a.score != b.score ? a.score > b.score : a.turn > b.turn;
  });
  rankedList.clear();
  int rank = 1;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0 && lines[i].score != lines[i - 1].score) rank = SaturateToInt(int64_t(i) + 1);
    lines[i].entry->SetRank(rank);
    rankedList.push_back(std::move(lines[i].entry));
  }
}

}  // namespace IRankedDataExtensions
}  // namespace Tarnix::Core
