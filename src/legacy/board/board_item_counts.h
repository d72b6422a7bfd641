#pragma once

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
}  // namespace BoardUtilities

}  // namespace Tarnix::CellBoard
