/*
 * Maps the category of a cell's item to a finder class name in the shared constants, resolves the
 * name to a registered type, and hands out one instance per type. Instances are made on first
 * request and then shared, so a finder must not keep state about one cell.
 */
#include "dormant/board/cells/board_position_finder.h"

#include "client/context/shared_constants.h"
#include "dormant/board/cells/cell.h"
#include "dormant/board/cells/cell_item.h"
#include "engine/authoring/type_info.h"

namespace Tarnix::CellBoard {
namespace PositionFinders {

REGISTER_TYPE(NullBoardPositionFinder);

}  // namespace PositionFinders

const TypeInfo* BoardPositionFinderMap::GetFinderTypeForCell(const Cell& cell) {
  if (!cell.Item()) return nullptr;
  const auto& map = Core::SharedConstants::Instance()->BoardPositionFinderMap();
  const int category = cell.Item()->Category();
  // With entries for 0 and 7, category 7 uses its own and category 9 uses entry 0.
  const int key = map.Contains(category) ? category : 0;
  const std::string* name = map.Find(key);
  if (!name) return nullptr;
  // The shared prefix is tried first, so it wins when both prefixes have a class of that name.
  if (const TypeInfo* shared = TypeInfo::Find(kSharedFinderPrefix + *name)) return shared;
  return TypeInfo::Find(kAppFinderPrefix + *name);
}

Ref<IBoardPositionFinder> BoardPositionFinderRegistry::GetFinder(const TypeInfo& finderType) {
  if (const auto* cached = _finders->Find(&finderType)) return *cached;
  // MakeFinder falls back to a null finder, which is then cached under the requested type.
  const Ref<IBoardPositionFinder> finder = MakeFinder(finderType);
  (*_finders)[&finderType] = finder;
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
  return GetFinder<NullBoardPositionFinder>();
}

}  // namespace Tarnix::CellBoard
