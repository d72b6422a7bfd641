#pragma once

#include <optional>
#include <string_view>

#include "base/object.h"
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

class NullBoardPositionFinder final : public IBoardPositionFinder {
 public:
  std::optional<UI::TransformData> GetRecommendedPointForNewItem(
      Cell& cell, BoardManager& boardManager) override {
    return std::nullopt;
  }
};

/// One finder of each class, by class name.
// TODO(room-building): the finders themselves. Until then every name gives the null finder.
namespace BoardPositionFinderRegistry {
inline Ref<IBoardPositionFinder> GetFinder(std::string_view className) {
  return New<NullBoardPositionFinder>();
}
/// The finder class that the server names for an item category; empty for none.
inline std::string FinderClassForCategory(int category) {
  return "";
}
}  // namespace BoardPositionFinderRegistry

}  // namespace Tarnix::CellBoard
