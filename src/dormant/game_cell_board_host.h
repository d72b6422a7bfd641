#pragma once

namespace Tarnix {

/// Gives the board the game's item definitions, cash, favor points and game-event bus, so that what
/// the player does on the board reaches the quests and the currencies of the live game.
void InstallGameCellBoardHost();

}  // namespace Tarnix
