#pragma once

#include "base/multicast.h"
#include "core/rules/hook_list.h"

namespace Tarnix::Game {
class IRoom;
}

namespace Tarnix::Game::Bingo {

/// What the room controller announces to the whole game. The events start with no handler: raised
/// to nobody, an event does nothing, so none needs a handler that does nothing.
namespace BingoRoomEvents {

/// A round exists, and is about to be configured.
Multicast<void()>& GameCreated();
Multicast<void(const Ref<IRoom>&)>& RoomEntered();
/// It may come more than once for a visit.
Multicast<void(const Ref<IRoom>&)>& RoomExit();
/// May replace a room's intro-tutorial id. Start-up fills it.
Core::HookList<IRoom, int>& IntroTutorialIdHooks();

/// For `RaiseEach` of the events above: a listener that throws is logged, and the room goes on with
/// the others, its state machine, its round or its clean-up.
void LogListenerError(const std::exception& error);

}  // namespace BingoRoomEvents

}  // namespace Tarnix::Game::Bingo
