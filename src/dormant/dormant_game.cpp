/*
 * Connects the board and the puzzle game to the rest of the game, which reaches them through a
 * locator and a set of hooks. The adapter keeps no state of its own: each query goes to the
 * board's, crafting's or energy's own managers and utilities. StartDormantGame installs the loot
 * hooks, the board host and then the adapter with its debug and tutorial hooks.
 * UninstallDormantGame takes back only that last group.
 */
#include "dormant/dormant_game.h"

#include "client/change_events/change_event_debug_actions.h"
#include "dormant/board/board_manager.h"
#include "dormant/board/cells/cell.h"
#include "dormant/board/crafting/craft_definitions.h"
#include "dormant/board/items/board_item_counts.h"
#include "dormant/board/loot/item_loot.h"
#include "dormant/board/loot/loot_drop_rewards.h"
#include "dormant/board/model/expansion_list.h"
#include "dormant/board/storage/board_storage_manager.h"
#include "dormant/game_cell_board_host.h"
#include "dormant/puzzle/energy/energy_manager.h"
#include "engine/authoring/fields.h"
#include "features/events/world_event/world_event_manager.h"
#include "features/quests/quest_manager.h"
#include "features/tutorials/tutorial_action_info.h"
#include "game_data/dormant/dormant_game.h"
#include "protocol/messages/dormant/board/cell_events.gen.h"
#include "ui/visuals/models/mesh_combiner_manager.h"

namespace Tarnix {
namespace {

/// The board and the puzzle game as the live game's quests, rewards and events see them.
class DormantGame final : public Core::IDormantGame {
 public:
  int NumberInStorage(int itemId) const override { return Storage()->GetNumberInStorage(itemId); }
  bool StoreBoardItem(int itemId, int quantity, bool checkStorageCapacity,
                      bool sendEvent) override {
    return Storage()->StoreBoardItem(itemId, quantity, checkStorageCapacity, sendEvent);
  }
  // This goes through BoardUtilities, while counting and storing ask the storage manager directly.
  bool TakeFromStorage(int itemId, int quantity) override {
    return CellBoard::BoardUtilities::TakeFromStorage(itemId, quantity);
  }
  OrderedMap<int, int> ItemCountsOnAndOffBoard() const override {
    return CellBoard::BoardUtilities::ItemCountsOnAndOffBoard();
  }
  OrderedMap<int, int> ItemCountsOnBoard() const override {
    return CellBoard::BoardUtilities::ItemCountsOnBoard();
  }
  std::vector<int> CompletedExpansionIds() const override {
    return CellBoard::BoardUtilities::CompletedExpansionIds();
  }
  // An empty optional is passed on as it is, so a caller can tell no count from a count of 0.
  std::optional<int> ExpansionCount() const override {
    return CellBoard::BoardUtilities::ExpansionCount();
  }
  Ref<SceneObject> CellWithItemId(int itemId) const override {
    return ObjectOf(CellBoard::Cell::GetCellWithItemId(itemId));
  }
  Ref<SceneObject> CellWithBaseItemId(int baseItemId) const override {
    return ObjectOf(CellBoard::Cell::GetCellWithBaseItemId(baseItemId));
  }
  // An unknown craft gives an empty string, as it does in CraftName.
  std::string CraftKey(int craftId) const override {
    const auto craft = Crafting::CraftList::Instance()->LoadById(craftId);
    return craft ? Crafting::CraftMessageExtensions::GetCraftKey(craft->BaseCraft()) : "";
  }
  std::string CraftName(int craftId) const override {
    const auto craft = Crafting::CraftList::Instance()->LoadById(craftId);
    return craft ? craft->BaseCraft().name : "";
  }
  // The result is 0 both for an unknown craft and for a craft without a product, so a caller
  // cannot tell the two apart.
  int CraftProductItemId(int craftId) const override {
    const auto craft = Crafting::CraftList::Instance()->LoadById(craftId);
    const auto product = craft ? craft->BaseCraft().product : nullptr;
    return product ? product->itemId : 0;
  }
  std::string ExpansionKey(int expansionId) const override {
    const auto expansion =
        CellBoard::SharedExpansionList::Instance()->GetExpansionById(expansionId);
    return expansion
               ? CellBoard::ExpansionMessageExtensions::GetExpansionKey(expansion->BaseExpansion())
               : "";
  }
  void AddEnergy(int amount) override {
    Energy::EnergyManager::Instance()->AddToEnergy(amount, true);
  }

 private:
  // Looked up on each call rather than kept, so the adapter never holds on to an old manager.
  static Ref<CellBoard::BoardStorageManager> Storage() {
    return CellBoard::BoardStorageManager::Instance();
  }
  // Passes a null cell on as a null object, so the cell lookups above need no test of their own.
  static Ref<SceneObject> ObjectOf(const Ref<CellBoard::Cell>& cell) {
    return cell ? cell->GetGameObject() : nullptr;
  }
};

/// A tutorial's cell: by id, else by item, else by category.
Ref<SceneObject> FindTutorialCell(const Tutorials::TutorialActionCellInfo& info) {
  using CellBoard::Cell;
  Ref<Cell> cell;
  // Each step runs only if the ones before found nothing, not merely if their ids were unset. With
  // cell id 7 and item id 12, a board without cell 7 is still searched for item 12.
  if (info.CellId() != 0) cell = Cell::GetCellWithCellId(info.CellId());
  if (!cell && info.ItemId() > 0) cell = Cell::GetCellWithItemId(info.ItemId());
  // One of the two above 0 is enough, and both are passed on: category 3 with subcategory 0
  // searches for 3, 0.
  if (!cell && (info.Category() > 0 || info.Subcategory() > 0)) {
    cell = Cell::GetCellWithCategory(info.Category(), info.Subcategory());
  }
  return cell ? cell->GetGameObject() : nullptr;
}

// An object that has no Cell gives an empty pivot.
Tutorials::TutorialActionCellInfo::CellPivot TutorialCellPivot(const SceneObject& object) {
  const Ref<CellBoard::Cell> cell = object.GetComponent<CellBoard::Cell>();
  if (!cell) return {};
  // A cell without a pivot object stands in for it with its own object; the position comes from
  // PivotWorldPosition either way.
  return {cell->Pivot() ? cell->Pivot() : cell->GetGameObject(), cell->PivotWorldPosition()};
}

/// What board loot asks of the rest of the game. Nothing in the game rolls loot yet; a board that
/// does finds these in place.
void InstallBoardLootHooks() {
  Loot::InstallLootDropRewards();
  // The manager is fetched when the hook is called, not when it is installed, so this can run
  // before any quest is asked about.
  Loot::ItemLoot::IsQuestActiveHook() =
      Closure([](int questId) { return Quests::QuestManager::Instance()->IsActiveQuest(questId); });
  Loot::ItemLoot::IsWorldEventActiveHook() = Closure([](int worldEventId) {
    return WorldEvent::WorldEventManagerFactory::GetWorldEventManager()->IsWorldEventActive(
        worldEventId);
  });
}

}  // namespace

REGISTER_TYPE(DormantGameInstaller);

// The subscription is handed to the caller, as nothing here keeps it.
Subscription StartDormantGame() {
  InstallBoardLootHooks();
  InstallGameCellBoardHost();
  InstallDormantGame();
  // The baked meshes forget the board's objects before they go.
  return CellBoard::BoardManager::OnBoardWillDestroy().Subscribe(
      Closure([] { UI::MeshCombinerManager::BoardWillDestroy(); }));
}

namespace {

/// What the debug menu's "add change events" queues first: a tap on the board's first cell.
Ref<IChangeEvent> SampleBoardEvent() {
  return New<TapOnCellChangeEventMessage>(1);
}

}  // namespace

// The finder, pivot and sample functions are local to this file, so these hooks are how other code
// reaches them. Calling this again simply replaces what was set.
void InstallDormantGame() {
  Core::DormantGameLocator::Set(New<DormantGame>());
  Core::ChangeEventDebugActions::SampleBoardEventHook() = &SampleBoardEvent;
  Tutorials::TutorialActionCellInfo::CellFinderHook() = &FindTutorialCell;
  Tutorials::TutorialActionCellInfo::CellPivotHook() = &TutorialCellPivot;
}

// Mirrors InstallDormantGame line for line: a hook added there needs its reset here. The loot
// hooks and the board host are left as they are.
void UninstallDormantGame() {
  Core::DormantGameLocator::Set(nullptr);
  Core::ChangeEventDebugActions::SampleBoardEventHook() = nullptr;
  Tutorials::TutorialActionCellInfo::CellFinderHook() = nullptr;
  Tutorials::TutorialActionCellInfo::CellPivotHook() = nullptr;
}

}  // namespace Tarnix
