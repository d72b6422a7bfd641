#pragma once

namespace Tarnix::CellBoard {

/// Lets a touch outside a game mode's object leave the mode, while it is enabled.
// TODO(room-building): the game modes that read it.
class TapOutsideObjectToExitGameMode final {
 public:
  static bool IsEnabled() { return _isEnabled; }
  static void SetEnabled(bool enabled) { _isEnabled = enabled; }

 private:
  static inline bool _isEnabled = true;
};

}  // namespace Tarnix::CellBoard
