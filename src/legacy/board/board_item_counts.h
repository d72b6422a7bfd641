#pragma once

#include <optional>
#include <vector>

#include "base/ordered_map.h"

namespace Tarnix::CellBoard {

// TODO(room-building): the board's utilities. Until then the player holds no board items.
namespace BoardUtilities {
/// Finished items standing on the board plus those in storage, by item id.
inline OrderedMap<int, int> ItemCountsOnAndOffBoard() {
  return {};
}
/// Finished items standing on the board only.
inline OrderedMap<int, int> ItemCountsOnBoard() {
  return {};
}
/// Takes items out of storage; false when there aren't enough.
inline bool TakeFromStorage(int itemId, int quantity) {
  return false;
}
/// The ids of the player's expansions that are finished.
inline std::vector<int> CompletedExpansionIds() {
  return {};
}
/// The number of the player's expansions; empty while no board is loaded.
inline std::optional<int> ExpansionCount() {
  return std::nullopt;
}
}  // namespace BoardUtilities

}  // namespace Tarnix::CellBoard
