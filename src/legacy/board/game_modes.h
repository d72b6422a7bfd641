#pragma once

#include <vector>

#include "core/lifecycle/singleton.h"

namespace Tarnix::CellBoard {

class RotatableCell;

/// One game mode of the board at a time.
// TODO(room-building): the game modes themselves. Until then there is no mode to enter.
class GameModeManager final : public Core::Singleton<GameModeManager> {
 public:
  /// Nothing while no initial mode is set.
  void EnableInitialGameMode() {}
  /// Hands the mode those of the components that listen to it.
  template <class TGameMode>
  void EnableGameMode(const std::vector<Ref<Component>>& listeners) {}
};

/// Moves, turns, stores and sells the board's items.
class EditableItemEditMode final {
 public:
  static void AddListener(RotatableCell& listener) {}
  static void RemoveListener(RotatableCell& listener) {}
};

/// Lays ground tiles of one kind.
class GroundEditMode final {
 public:
  static inline int tileId = 0;
};

}  // namespace Tarnix::CellBoard
