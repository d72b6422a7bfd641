#pragma once

#include "server/feature.h"

namespace Tarnix::Server {

/// The first-time tutorial's round, which the client plays on the game's own deal without a start.
namespace FirstTutorial {

/// The room that the client plays its round in, the game's first, whichever room the player saw
/// last.
inline constexpr int kRoomId = 1;

/// True once while the player is in the middle of the first-time tutorial: its round may then be
/// completed without a start. Every later call is false.
bool TakeRound(Call& call);
/// The balls that its round calls: one at each of its script's calls, which are the only ones.
int BallsCalled(Call& call);

}  // namespace FirstTutorial
}  // namespace Tarnix::Server
