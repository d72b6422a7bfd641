#pragma once

#include "tests/support/engine/player.h"

namespace Tarnix::Testing {

/// A player who knows the game. A verb that several journeys need goes here; its body goes in a
/// file of its feature's beside this one, and acts only through what `Player` can do.
class GamePlayer : public Player {
 public:
  // Screens. Each wait lasts until nothing covers the screen any more.
  bool IsInLobby() const;
  bool IsInRoom() const;
  void WaitForLobby();
  void WaitForRoom();

  // Connection errors
  bool SeesConnectionError() const;
  void WaitForConnectionError();
  /// Taps the dialog's button, and waits for the lobby.
  void Retry();
};

}  // namespace Tarnix::Testing
