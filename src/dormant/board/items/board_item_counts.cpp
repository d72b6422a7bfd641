/*
 * Answers questions about the board by asking shared services on each call and keeps no state of
 * its own. Counts come from the counting utilities, storage amounts from the storage manager, and
 * expansions from the shared board or the board manager.
 */
#include "dormant/board/items/board_item_counts.h"

#include "dormant/board/board_manager.h"
#include "dormant/board/model/board.h"
#include "dormant/board/model/cell_board_utils.h"
#include "dormant/board/model/expansion_list.h"
#include "game_data/items/item_requirement.h"

namespace Tarnix::CellBoard {

OrderedMap<int, int> BoardUtilities::ItemCountsOnAndOffBoard() {
  return CellBoardUtilsFactory::Instance()->GetCellBoardUtils()->GetOnAndOffBoardItemCounts();
}

OrderedMap<int, int> BoardUtilities::ItemCountsOnBoard() {
  return CellBoardUtilsFactory::Instance()->GetCellBoardUtils()->GetOnBoardItemCounts();
}

bool BoardUtilities::TakeFromStorage(int itemId, int quantity) {
  const auto storage = BoardStorageManager::Instance();
  // Quantities below 1 are refused first, so zero or a negative number never reaches UnstoreItem.
  if (quantity < 1 || !storage->HasItem(itemId, quantity)) return false;
  return storage->UnstoreItem(itemId, quantity);
}

std::vector<int> BoardUtilities::CompletedExpansionIds() {
  std::vector<int> ids;
  for (const auto& [expansionId, expansion] : SharedBoard::Instance()->UserExpansions()->data) {
    // An entry may hold no expansion, so it is tested before use and its id is left out.
    if (expansion && UserExpansionMessageExtensions::IsComplete(*expansion)) {
      ids.push_back(expansionId);
    }
  }
  return ids;
}

std::optional<int> BoardUtilities::ExpansionCount() {
  const Ref<BoardManager> manager = BoardManager::Instance();
  // The empty result lets a caller tell a missing manager from a count of zero.
  if (!manager) return std::nullopt;
  return manager->getNumberOfUserExpansions();
}

int ItemRequirementExtensions::GetNumberInStorage(const Core::ItemRequirement& requirement) {
  return BoardStorageManager::Instance()->GetNumberInStorage(requirement.ItemId());
}

}  // namespace Tarnix::CellBoard
