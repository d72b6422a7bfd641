#pragma once

#include "base/multicast.h"
#include "base/static.h"

namespace Tarnix::Game {
class IRoom;
}

namespace Tarnix::Game::Bingo {

/// Raised by the room controller when the player enters a room.
inline Multicast<void(const Ref<IRoom>&)>& RoomEntered() {
  static Static<Multicast<void(const Ref<IRoom>&)>> roomEntered;
  return *roomEntered;
}

}  // namespace Tarnix::Game::Bingo
