#pragma once

#include "dormant/board/cells/board_position_finder.h"

namespace Tarnix::CellBoard::PositionFinders {

/// Next to the items of the new item's category, nearest the board's centre first; the free spot
/// nearest the centre when the category has none on the board.
class BoardPositionFinderSameCategoryCell final : public IBoardPositionFinder {
 public:
  std::optional<UI::TransformData> GetRecommendedPointForNewItem(
      Cell& cell, BoardManager& boardManager) override;

 private:
  /// The order of the placed cells: nearest the board's centre first. One for the whole run.
  static bool CompareCellsByDistanceToBoardCenter(const Ref<Cell>& first, const Ref<Cell>& second);
};

}  // namespace Tarnix::CellBoard::PositionFinders
