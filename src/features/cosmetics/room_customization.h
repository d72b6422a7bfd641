#pragma once

#include <string>

#include "base/object.h"

// What a round uses once the player's cosmetics are applied. They extend the room, but live with
// the cosmetics, which the room's own data knows nothing of.

namespace Tarnix::Game {
class IRoom;
}

namespace Tarnix::Game::IRoomExtensions {

std::string GetCurrentCardImageName(const Ref<IRoom>& room);
std::string GetCurrentVoicePrefix(const Ref<IRoom>& room);

}  // namespace Tarnix::Game::IRoomExtensions
