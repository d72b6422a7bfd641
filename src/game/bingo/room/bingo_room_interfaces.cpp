/*
 * Keeps one shared multicast for each room event and hands out a reference to it, so that those
 * who subscribe and those who raise the event meet at the same object.
 */
#include "game/bingo/room/bingo_room_interfaces.h"

#include "base/static.h"

namespace Tarnix::Game::Bingo {
namespace {

Static<Multicast<void()>> gameCreated;
Static<Multicast<void(const Ref<IRoom>&)>> roomEntered;
Static<Multicast<void(const Ref<IRoom>&)>> roomExit;

}  // namespace

Multicast<void()>& BingoRoomEvents::GameCreated() {
  return *gameCreated;
}

Multicast<void(const Ref<IRoom>&)>& BingoRoomEvents::RoomEntered() {
  return *roomEntered;
}

Multicast<void(const Ref<IRoom>&)>& BingoRoomEvents::RoomExit() {
  return *roomExit;
}

}  // namespace Tarnix::Game::Bingo
