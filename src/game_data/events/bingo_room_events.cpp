/*
 * Holds the shared state behind the room's announcements: each accessor returns a reference to one
 * static object, so whoever subscribes and whoever raises meet on the same list.
 */
#include "game_data/events/bingo_room_events.h"

#include "base/log.h"
#include "base/static.h"
#include "game_data/events/room_entered.h"

namespace Tarnix::Game::Bingo {
namespace {

Static<Multicast<void()>> gameCreated;
Static<Multicast<void(const Ref<IRoom>&)>> roomExit;
Static<Ref<Core::HookList<IRoom, int>>> introTutorialIdHooks;

}  // namespace

Multicast<void()>& BingoRoomEvents::GameCreated() {
  return *gameCreated;
}

// The list itself lives in room_entered.h, so handlers added through either function share it.
Multicast<void(const Ref<IRoom>&)>& BingoRoomEvents::RoomEntered() {
  return Bingo::RoomEntered();
}

Multicast<void(const Ref<IRoom>&)>& BingoRoomEvents::RoomExit() {
  return *roomExit;
}

void BingoRoomEvents::LogListenerError(const std::exception& error) {
  Log::Exception(error, "a listener of the room");
}

Core::HookList<IRoom, int>& BingoRoomEvents::IntroTutorialIdHooks() {
  // Made on the first call, so the dereference below never meets null.
  if (!*introTutorialIdHooks) *introTutorialIdHooks = New<Core::HookList<IRoom, int>>();
  return **introTutorialIdHooks;
}

}  // namespace Tarnix::Game::Bingo
