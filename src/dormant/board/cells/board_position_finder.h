#pragma once

#include <optional>
#include <string>
#include <typeindex>

#include "base/object.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "engine/authoring/fields.h"
#include "engine/forward.h"
#include "ui/visuals/objects/transform_data.h"

namespace Tarnix::CellBoard {

class BoardManager;
class Cell;

/// Proposes where a new item goes on the board.
class IBoardPositionFinder : public virtual Object {
 public:
  /// None when it has no proposal.
  virtual std::optional<UI::TransformData> GetRecommendedPointForNewItem(
      Cell& cell, BoardManager& boardManager) = 0;
};

namespace PositionFinders {

/// Proposes nothing.
class NullBoardPositionFinder final : public IBoardPositionFinder {
 public:
  std::optional<UI::TransformData> GetRecommendedPointForNewItem(
      Cell& cell, BoardManager& boardManager) override {
    return std::nullopt;
  }
};

}  // namespace PositionFinders

using PositionFinders::NullBoardPositionFinder;

/// Which finder class the server names for a cell's item category. It holds two constants and one
/// look-up and no state, so it is a namespace; the registry below keeps its cache in a class.
namespace BoardPositionFinderMap {
inline constexpr char kSharedFinderPrefix[] = "Tarnix.CellBoard.PositionFinders.";
inline constexpr char kAppFinderPrefix[] = "Tarnix.Game.CellBoard.PositionFinders.";
/// The category's entry, else entry 0; none without either, or for a name of no class.
const TypeInfo* GetFinderTypeForCell(const Cell& cell);
}  // namespace BoardPositionFinderMap

/// One finder of each class, for the whole process.
class BoardPositionFinderRegistry final {
 public:
  BoardPositionFinderRegistry() = delete;
  static Ref<IBoardPositionFinder> GetFinder(const TypeInfo& finderType);
  /// The null finder for a name of no class.
  static Ref<IBoardPositionFinder> GetFinder(std::string_view className);
  template <class T>
  static Ref<IBoardPositionFinder> GetFinder() {
    return GetFinder(TypeOf<T>());
  }
  static Ref<IBoardPositionFinder> MakeFinder(const TypeInfo& finderType);
  static Ref<IBoardPositionFinder> GetNullFinder();

 private:
  /// By finder class, its one instance.
  static inline Static<OrderedMap<const TypeInfo*, Ref<IBoardPositionFinder>>> _finders;
};

}  // namespace Tarnix::CellBoard
