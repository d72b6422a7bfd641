/*
 * Suggests a place and rotation for a new cell, and chooses the finder that does so. A cell's
 * category leads through the shared constants to a class name and from there to a type; the
 * registry then makes one finder per type and keeps it for later calls. GetFinderTypeForCell can
 * return null while GetFinder takes a reference, so a caller has to test the type between the two.
 */
#include "dormant/board/items/board_position_finder.h"

#include <algorithm>

#include "base/ordered_map.h"
#include "base/static.h"
#include "client/context/shared_constants.h"
#include "dormant/board/board_manager.h"
#include "dormant/board/cells/cell.h"
#include "dormant/board/items/cell_item.h"
#include "engine/authoring/type_info.h"

namespace Tarnix::CellBoard {
namespace {

Static<OrderedMap<const TypeInfo*, Ref<IBoardPositionFinder>>> finders;

std::optional<UI::TransformData> At(const std::optional<Vector3>& position, Quaternion rotation) {
  if (!position) return std::nullopt;
  return UI::TransformData(*position, rotation);
}

}  // namespace

namespace PositionFinders {

REGISTER_TYPE(NullBoardPositionFinder);
REGISTER_TYPE(BoardPositionFinderSameCategoryCell);

// Tries for a free place beside a cell of the same category, then for the free position nearest to
// the first such cell. With no such cell, the board's centre is the starting point.
std::optional<UI::TransformData> BoardPositionFinderSameCategoryCell::GetRecommendedPointForNewItem(
    Cell& cell, BoardManager& boardManager) {
  const bool canRotate = cell.CanRotateCell();
  const int category = cell.Item() ? cell.Item()->Category() : 0;
  std::vector<Ref<Cell>> sameCategory = Cell::GetCellsWithCategory(category, 0);
  if (sameCategory.empty()) {
    const auto free = boardManager.GetNearestFreePositionFromPoint(boardManager.BoardCenter());
    // There is no neighbour to copy a rotation from here, so a rotatable cell gets the default one
    // and a fixed cell keeps its own.
    if (canRotate) {
      if (!free) return std::nullopt;
      return UI::TransformData(*free, Quaternion());
    }
    return At(free, cell.Owner().Rotation());
  }
  // The stable sort leaves cells at equal distance in the order they were listed.
  std::ranges::stable_sort(sameCategory, [](const Ref<Cell>& a, const Ref<Cell>& b) {
    return Cell::CompareCellsByDistanceToBoardCenter(*a, *b);
  });
  for (const Ref<Cell>& placed : sameCategory) {
    const std::vector<Vector3> free = boardManager.GetFreePositionsAdjacentToCell(*placed, 0);
    if (free.empty()) continue;
    return UI::TransformData(free.front(),
                             canRotate ? placed->Owner().Rotation() : cell.Owner().Rotation());
  }
  // Reached only when no cell of the category has free space beside it; the early return for an
  // empty list makes front valid.
  const Ref<Cell>& nearest = sameCategory.front();
  return At(boardManager.GetNearestFreePositionFromCell(*nearest),
            canRotate ? nearest->Owner().Rotation() : cell.Owner().Rotation());
}

}  // namespace PositionFinders

const TypeInfo* BoardPositionFinderMap::GetFinderTypeForCell(const Cell& cell) {
  if (!cell.Item()) return nullptr;
  const auto& map = Core::SharedConstants::Instance()->BoardPositionFinderMap();
  const int category = cell.Item()->Category();
  // A category without an entry falls back to 0: if the map holds only 0 and 5, category 7 uses
  // the entry for 0.
  const int key = map.Contains(category) ? category : 0;
  const std::string* name = map.Find(key);
  if (!name) return nullptr;
  // The shared prefix is tried first, so a name known under both resolves to the shared type.
  if (const TypeInfo* shared = TypeInfo::Find(kSharedFinderPrefix + *name)) return shared;
  return TypeInfo::Find(kAppFinderPrefix + *name);
}

Ref<IBoardPositionFinder> BoardPositionFinderRegistry::GetFinder(const TypeInfo& finderType) {
  if (const auto* cached = finders->Find(&finderType)) return *cached;
  // MakeFinder always gives an object, so a type that yields no finder is cached as a null finder
  // and not tried again.
  const Ref<IBoardPositionFinder> finder = MakeFinder(finderType);
  (*finders)[&finderType] = finder;
  return finder;
}

Ref<IBoardPositionFinder> BoardPositionFinderRegistry::GetFinder(std::string_view className) {
  const TypeInfo* type = TypeInfo::Find(className);
  return type ? GetFinder(*type) : GetNullFinder();
}

Ref<IBoardPositionFinder> BoardPositionFinderRegistry::MakeFinder(const TypeInfo& finderType) {
  const Ref<IBoardPositionFinder> finder =
      finderType.create ? As<IBoardPositionFinder>(finderType.create()) : nullptr;
  return finder ? finder : New<NullBoardPositionFinder>();
}

Ref<IBoardPositionFinder> BoardPositionFinderRegistry::GetNullFinder() {
  return GetFinder(TypeOf<NullBoardPositionFinder>());
}

}  // namespace Tarnix::CellBoard
