#pragma once

namespace Tarnix {

/// Gives the board the game's item definitions, cash and game-event bus, and gives the live game's
/// quests, rewards, events and tutorials the board and the puzzle game's energy.
void InstallCellBoardHost();

}  // namespace Tarnix
