/*
 * Keeps a walk as a row of cells in a vector made on first need, and answers index, equality and
 * range questions about it. The read-only questions go through Count, which takes a path without a
 * vector as empty, so they never create one. The range methods clamp their bounds and return
 * copies.
 */
#include "game/bingo/pathfinding/pathfinding_character_path.h"

#include <algorithm>

namespace Tarnix::Game::Pathfinding {

std::vector<PathfindingCharacterPath::Cell>& PathfindingCharacterPath::Path() const {
  if (!_path) _path = std::make_shared<std::vector<Cell>>();
  return *_path;
}

PathfindingCharacterPath::Cell PathfindingCharacterPath::Origin() const {
  return IsEmpty() ? Cell{} : _path->front();
}

PathfindingCharacterPath::Cell PathfindingCharacterPath::Target() const {
  return IsEmpty() ? Cell{} : _path->back();
}

// The range is copied out before the first cell is added, so a path can be appended to itself.
void PathfindingCharacterPath::AddPath(const PathfindingCharacterPath& other, int startIndex,
                                       int endIndex) {
  for (const Cell cell : other.GetEnumerator(startIndex, endIndex)) AddPosition(cell);
}

int PathfindingCharacterPath::GetPositionIndex(Cell cell) const {
  for (int i = 0; i < Count(); ++i) {
    if ((*_path)[i] == cell) return i;
  }
  return -1;
}

bool PathfindingCharacterPath::IsEqual(const PathfindingCharacterPath& other) const {
  if (Count() != other.Count()) return false;
  for (int i = 0; i < Count(); ++i) {
    if ((*_path)[i] != (*other._path)[i]) return false;
  }
  return true;
}

PathfindingCharacterPath PathfindingCharacterPath::Clone() const {
  PathfindingCharacterPath copy;
  if (_path) copy.Path() = *_path;
  return copy;
}

// With four cells, a range of -2 to 9 gives indices 0 to 3.
std::vector<PathfindingCharacterPath::Cell> PathfindingCharacterPath::GetEnumerator(
    int startIndex, int endIndex) const {
  std::vector<Cell> cells;
  for (int i = std::max(startIndex, 0); i <= endIndex && i < Count(); ++i) {
    cells.push_back((*_path)[i]);
  }
  return cells;
}

// With four cells, 9 down to 1 gives indices 3, 2, 1.
std::vector<PathfindingCharacterPath::Cell> PathfindingCharacterPath::GetReverseEnumerator(
    int startIndex, int endIndex) const {
  std::vector<Cell> cells;
  for (int i = std::min(startIndex, Count() - 1); i >= endIndex && i >= 0; --i) {
    cells.push_back((*_path)[i]);
  }
  return cells;
}

}  // namespace Tarnix::Game::Pathfinding
