#pragma once

namespace Tarnix {

/// Gives the board the game's item definitions, cash and game-event bus.
void InstallCellBoardHost();

}  // namespace Tarnix
