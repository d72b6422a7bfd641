#pragma once

#include "core/events/qz_event.h"

namespace Tarnix::CellBoard {

/// The player's expansions of the board, and their events.
// TODO(room-building): starting and granting expansions. Until then none is ever finished.
class BoardExpansionFeatureModel final {
 public:
  /// The expansion id; the ground, walls, board manager and pathfinder rebuild on it.
  static Core::QzEvent<int>& OnExpansionAdded();
  static Core::QzEvent<int>& OnExpansionStarted();

  /// The board's outline grows before anyone hears of it.
  static void FinishUserExpansion(int expansionId, int groundTileId);
};

}  // namespace Tarnix::CellBoard
