/*
 * Suggests where a new item should go: beside a placed item of its category, or at the free spot
 * nearest the board's centre when there is none. Placed items are tried from the centre outwards,
 * and the first with a free adjacent position wins. An empty result means that no free position
 * was found.
 */
#include "dormant/board/same_category_position_finder.h"

#include <algorithm>

#include "dormant/board/board_manager.h"
#include "dormant/board/cells/cell.h"
#include "dormant/board/cells/cell_item.h"
#include "engine/authoring/type_info.h"

namespace Tarnix::CellBoard::PositionFinders {
namespace {

std::optional<UI::TransformData> At(const std::optional<Vector3>& position, Quaternion rotation) {
  if (!position) return std::nullopt;
  return UI::TransformData(*position, rotation);
}

}  // namespace

REGISTER_TYPE(BoardPositionFinderSameCategoryCell);

bool BoardPositionFinderSameCategoryCell::CompareCellsByDistanceToBoardCenter(
    const Ref<Cell>& first, const Ref<Cell>& second) {
  return Cell::CompareCellsByDistanceToBoardCenter(*first, *second);
}

std::optional<UI::TransformData> BoardPositionFinderSameCategoryCell::GetRecommendedPointForNewItem(
    Cell& cell, BoardManager& boardManager) {
  const bool canRotate = cell.CanRotateCell();
  // A cell without an item is looked up under category 0.
  const int category = cell.Item() ? cell.Item()->Category() : 0;
  std::vector<Ref<Cell>> sameCategory = Cell::GetCellsWithCategory(category, 0);
  if (sameCategory.empty()) {
    const auto free = boardManager.GetNearestFreePositionFromPoint(boardManager.BoardCenter());
    if (canRotate) {
      if (!free) return std::nullopt;
      // With no neighbour to line up with, a cell that can rotate takes the default rotation.
      return UI::TransformData(*free, Quaternion());
    }
    return At(free, cell.Owner().Rotation());
  }
  std::ranges::stable_sort(sameCategory, &CompareCellsByDistanceToBoardCenter);
  for (const Ref<Cell>& placed : sameCategory) {
    const std::vector<Vector3> free = boardManager.GetFreePositionsAdjacentToCell(*placed, 0);
    if (free.empty()) continue;
    return UI::TransformData(free.front(),
                             canRotate ? placed->Owner().Rotation() : cell.Owner().Rotation());
  }
  const Ref<Cell>& nearest = sameCategory.front();
  // Every neighbour is hemmed in: settle for the free position closest to the innermost one, still
  // copying its rotation if the cell can rotate.
  return At(boardManager.GetNearestFreePositionFromCell(*nearest),
            canRotate ? nearest->Owner().Rotation() : cell.Owner().Rotation());
}

}  // namespace Tarnix::CellBoard::PositionFinders
