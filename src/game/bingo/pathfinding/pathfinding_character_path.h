#pragma once

#include <memory>
#include <vector>

#include "core/math/int_vector2.h"

namespace Tarnix::Game::Pathfinding {

/// A walk over a card, from its origin (index 0) to its end. Copies share their cells; `Clone`
/// makes one of its own.
class PathfindingCharacterPath {
 public:
  using Cell = Core::IntVector2;

  std::vector<Cell>& Path() const;
  int Count() const { return _path ? static_cast<int>(_path->size()) : 0; }
  bool IsEmpty() const { return Count() == 0; }
  /// (0, 0) when empty.
  Cell Origin() const;
  Cell Target() const;
  Cell At(int index) const { return Path().at(index); }

  void AddPosition(Cell cell) { Path().push_back(cell); }
  void PrependPosition(Cell cell) { Path().insert(Path().begin(), cell); }
  /// Cells `startIndex` … `endIndex` of `other`, inclusive.
  void AddPath(const PathfindingCharacterPath& other, int startIndex, int endIndex);

  bool ContainsPoint(Cell cell) const { return GetPositionIndex(cell) >= 0; }
  /// The first occurrence, or -1.
  int GetPositionIndex(Cell cell) const;
  bool IsEqual(const PathfindingCharacterPath& other) const;
  PathfindingCharacterPath Clone() const;

  /// Every cell, from the origin to the end.
  std::vector<Cell>::const_iterator begin() const { return Path().cbegin(); }
  std::vector<Cell>::const_iterator end() const { return Path().cend(); }
  /// Cells `startIndex` … `endIndex`, in order.
  std::vector<Cell> GetEnumerator(int startIndex, int endIndex) const;
  /// Cells from `startIndex` down to `endIndex`, the highest index first.
  std::vector<Cell> GetReverseEnumerator(int startIndex, int endIndex) const;
  /// The cells a walk from `startIndex` to `endIndex` goes over, in the order it goes: forwards,
  /// or backwards when `endIndex` comes before `startIndex`.
  std::vector<Cell> GetWalk(int startIndex, int endIndex) const {
    return endIndex < startIndex ? GetReverseEnumerator(startIndex, endIndex)
                                 : GetEnumerator(startIndex, endIndex);
  }

 private:
  mutable std::shared_ptr<std::vector<Cell>> _path;
};

}  // namespace Tarnix::Game::Pathfinding
