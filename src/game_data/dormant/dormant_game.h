#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/object.h"
#include "base/ordered_map.h"
#include "engine/scene/scene_object.h"

namespace Tarnix::Core {

/// What the live game reaches of the dormant one: the room-building board's storage, counts,
/// cells, crafts and expansions, which quests, rewards and events read and fill, and the puzzle
/// game's energy, which a reward can grant. The dormant code sits above every live folder, so the
/// live code asks this contract, and src/app installs the one that answers from the board and the
/// puzzle game. Until then the null one answers as a game with no board would: nothing stored,
/// no counts, no cells, no crafts.
class IDormantGame : public virtual Object {
 public:
  /// How many of the item board storage holds.
  virtual int NumberInStorage(int itemId) const { return 0; }
  /// False when storage refused them (no room, or no board).
  virtual bool StoreBoardItem(int itemId, int quantity, bool checkStorageCapacity, bool sendEvent) {
    return false;
  }
  /// Takes items out of storage; false when there aren't enough.
  virtual bool TakeFromStorage(int itemId, int quantity) { return false; }

  /// Finished items standing on the board plus those in storage, by item id.
  virtual OrderedMap<int, int> ItemCountsOnAndOffBoard() const { return {}; }
  /// Finished items standing on the board only.
  virtual OrderedMap<int, int> ItemCountsOnBoard() const { return {}; }
  /// The ids of the player's finished expansions, in the board's order.
  virtual std::vector<int> CompletedExpansionIds() const { return {}; }
  /// The number of the player's expansions; empty while no board is in the scene.
  virtual std::optional<int> ExpansionCount() const { return std::nullopt; }

  /// The object of a cell on the board that holds the item; none without a board.
  virtual Ref<SceneObject> CellWithItemId(int itemId) const { return nullptr; }
  /// The object of a cell whose item's chain starts at that item; none without a board.
  virtual Ref<SceneObject> CellWithBaseItemId(int baseItemId) const { return nullptr; }

  /// The key that unlocks a craft, its name and the item that it makes; empty, empty and 0 for an
  /// unknown craft.
  virtual std::string CraftKey(int craftId) const { return ""; }
  virtual std::string CraftName(int craftId) const { return ""; }
  virtual int CraftProductItemId(int craftId) const { return 0; }
  /// The key that unlocks an expansion; empty for an unknown one.
  virtual std::string ExpansionKey(int expansionId) const { return ""; }

  /// Adds to the puzzle game's energy.
  virtual void AddEnergy(int amount) {}
};

namespace DormantGameLocator {
/// The null contract until one is set.
Ref<IDormantGame> Get();
void Set(Ref<IDormantGame> game);
}  // namespace DormantGameLocator

}  // namespace Tarnix::Core
