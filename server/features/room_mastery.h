#pragma once

#include <cstdint>

#include "server/feature.h"

// How much the player has played each room, as the server counts it from the rounds it has paid.
namespace Tarnix::Server::RoomMastery {

/// The experience that the player's paid rounds have earned in the room; every room's together
/// for room 0.
int64_t Of(Call& call, int roomId);

}  // namespace Tarnix::Server::RoomMastery
