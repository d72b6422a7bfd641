#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/multicast.h"
#include "base/ordered_map.h"
#include "base/subscription.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "game_data/items/i_cell_board_item.h"

namespace Tarnix {
class EntityMessage;
}  // namespace Tarnix
namespace Tarnix::Items {
class ItemInstantiator;
}  // namespace Tarnix::Items

namespace Tarnix::CellBoard {

class Cell;

/// Holds the record of one entity of an item that places several.
class EntityBehaviour final : public Behaviour {
 public:
  const Ref<Tarnix::EntityMessage>& EntityMessage() const { return _entityMessage; }
  void InitWithMessage(Ref<Tarnix::EntityMessage> record) { _entityMessage = std::move(record); }

  /// The copy of its marker's collider, which the next art's marker replaces.
  Ref<Collider> markerCollider;

 private:
  Ref<Tarnix::EntityMessage> _entityMessage;
};

/// What keeps the materials of a cell's art by state, on the cell's object. New art comes with its
/// own materials, so the item tells it before anyone hears of the load: whoever then changes the
/// look (a pulse) changes the new art, whichever of them came first.
class ICellMaterialState : public virtual Object {
 public:
  virtual void CellItemArtLoaded() = 0;
};

/// A cell's item definition and the art that shows it: it loads the item's template under its
/// own object, puts it on the cell's layer and says when it has loaded, fully loaded or failed.
class CellItem : public Behaviour {
 public:
  static void Describe(Fields<CellItem>& fields);

  /// The null item for an unknown id. Loading starts with `SetupWithCell`.
  void SetItemId(int itemId);
  const Ref<Items::ICellBoardItem>& ItemInfo() const { return _itemInfo; }
  int ItemId() const { return _itemInfo->ItemId(); }
  Core::IntVector2 Size() const { return _itemInfo->Size(); }
  int Category() const { return _itemInfo->Category(); }
  int SubCategory() const { return _itemInfo->SubCategory(); }
  int Maturity() const { return _itemInfo->Maturity(); }
  bool IsLimitedTimeItem() const { return _itemInfo->IsLimitedTimeItem(); }
  std::string Name() const;
  int StorageType() const;
  /// Seconds until its limited time ends; negative once it has.
  int64_t RemainingTime() const;
  /// Lifts the art by the cell record's offset.
  Vector3 ArtOffset() const;
  /// None until the art has loaded.
  const Ref<SceneObject>& LoadedItem() const { return _loadedItem; }
  bool IsLoadingItem() const { return _requestedItemNameToLoad.has_value(); }
  /// The template that it shows.
  const std::optional<std::string>& ItemPrefabName() const { return _itemPrefabName; }

  void ReloadItem() { LoadItemIfNecessary(); }
  /// Starts loading the template unless that very one is on its way; then it only drops the art
  /// shown before.
  void LoadItemIfNecessary();

  /// Goes on with a full load that was under way when the object was put away.
  void OnEnable() override;
  void OnDestroy() override;

 protected:
  virtual void ItemDidLoad();
  /// Tells the cell's material state, when it has one.
  virtual void OnCellItemLoaded();

 public:
  /// An invalid item switches it off and reports a failed load.
  virtual void SetupWithCell(Cell& cell);

 private:
  /// Of the load that `generation` numbers; one given up for a later load is dropped.
  void HandleLoaded(const Ref<SceneObject>& loaded, uint32_t generation);
  void HandleLoadFailed(uint32_t generation);
  void DropLoadedItem();
  /// Routines end with their component, and when its object is put away.
  Routine RaiseFullyLoadedAfterFixedStep();
  void StartFullLoad();

  Ref<Items::ICellBoardItem> _itemInfo = Items::NullCellBoardItem::Instance();

 public:
  float cameraCullingHeight = 0;
  float cullingBoundMultiplier = 2;
  /// Of the cell's box collider.
  float colliderHeight = 2;

  /// Each of these starts with no handler: raised to nobody, an event does nothing.
  Multicast<void()> CellItemLoaded;
  Multicast<void(const Ref<SceneObject>& loaded)> CellItemFullyLoaded;
  Multicast<void()> CellItemLoadFailed;

 private:
  Ref<Cell> _parentCell;
  int _cellLayer = 0;
  // The cell's material state is looked up at each load (see `OnCellItemLoaded`), not kept.
  /// On this object; the art loads under it.
  Ref<Items::ItemInstantiator> _itemInstantiator;
  Ref<SceneObject> _loadedItem;
  bool _itemVisible = false;
  std::optional<std::string> _requestedItemNameToLoad;
  std::optional<std::string> _itemPrefabName;
  /// The template that the loaded art came of.
  std::optional<std::string> _loadedItemName;
  bool _loadFailed = false;
  /// Counts the loads begun, so that the callbacks of one given up are told from the current's.
  uint32_t _loadGeneration = 0;
  /// Loaded art that has not yet been reported fully loaded, which a put-away object still owes.
  bool _fullyLoadedPending = false;
  RoutineHandle _fullLoad;
};

/// The entities that a cell's item places: one object each, in the cell's pivot, put where the
/// art's "entity_" marker of its id stands once the art has loaded.
class MultiEntityItem final : public Behaviour {
 public:
  /// Keeps the objects of entities that stay, and builds those that are new.
  void InitializeWithEntities(const std::vector<Ref<EntityMessage>>& entities);
  void HandleCellItemLoaded(Cell& sender);
  const OrderedMap<int, Ref<EntityBehaviour>>& EntityMap() const { return _entityMap; }
  bool AreEntityItemsLoaded() const { return _areEntityItemsLoaded; }

  /// It starts with no handler: raised to nobody, an event does nothing.
  Multicast<void()> EntityItemsLoaded;

  void OnWake() override;
  void OnDestroy() override;

 private:
  Ref<Cell> GetCell();

  Ref<Cell> _cell;
  OrderedMap<int, Ref<EntityBehaviour>> _entityMap;
  bool _hasEntityMap = false;
  bool _areEntityItemsLoaded = false;
  Subscription _cellItemLoaded;
};

/// Says when the object's renderer comes into and leaves view of the cameras.
class CellItemVisibilityChecker final : public Behaviour {
 public:
  /// Each of these starts with no handler: raised to nobody, an event does nothing.
  Multicast<void()> ItemBecameInvisible;
  Multicast<void()> ItemBecameVisible;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void RaiseBecameVisible() { ItemBecameVisible(); }
  void RaiseBecameInvisible() { ItemBecameInvisible(); }

  Subscriptions _renderer;
};

}  // namespace Tarnix::CellBoard
