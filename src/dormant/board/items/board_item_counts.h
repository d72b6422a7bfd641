#pragma once

#include <optional>
#include <vector>

#include "base/ordered_map.h"
#include "dormant/board/storage/board_storage_manager.h"

namespace Tarnix::Core {
class ItemRequirement;
}  // namespace Tarnix::Core

namespace Tarnix::CellBoard {

/// What the game's quests read of the board, through the counting service and board storage.
/// Without a board every count comes from storage alone.
namespace BoardUtilities {
/// Finished items standing on the board plus those in storage, by item id.
OrderedMap<int, int> ItemCountsOnAndOffBoard();
/// Finished items standing on the board only.
OrderedMap<int, int> ItemCountsOnBoard();
/// Takes items out of storage; false when there aren't enough.
bool TakeFromStorage(int itemId, int quantity);
/// The ids of the player's expansions that are finished, in the board's order.
std::vector<int> CompletedExpansionIds();
/// The number of the player's expansions; empty while no board manager is in the scene.
std::optional<int> ExpansionCount();
}  // namespace BoardUtilities

namespace ItemRequirementExtensions {
/// How many of the requirement's item board storage holds.
int GetNumberInStorage(const Core::ItemRequirement& requirement);
}  // namespace ItemRequirementExtensions

}  // namespace Tarnix::CellBoard
