#pragma once

#include <string>
#include <vector>

#include "base/delegate.h"
#include "base/subscription.h"
#include "client/forward.h"
#include "engine/forward.h"
#include "engine/runtime/time.h"
#include "engine/scene/component.h"
#include "engine/scene/layers.h"
#include "ui/forward.h"

namespace Tarnix::Core {
class CameraController;
class ChangeEventController;
class TouchEventData;
}  // namespace Tarnix::Core

// The board scene (glimmerhall --scene board): a small board built from fixture data, over which
// a person pans and zooms the camera, picks an item up, sees the slots under it light green where
// it may stand and red where it may not, and drops it; a button flies the camera from item to item.
// Its storehouse gives board storage its capacity and shows a bubble, which takes a touch on it
// before the house behind it can. In the design of the garden the decorations are carried along
// the fence; in the editing of a house, the house is turned; a new item goes where the finder of
// its category puts it.
namespace Tarnix::CellBoard {

class BoardManager;
class CellFocusMode;
class CellLiftEffect;
class Cell;
class WallDecoBlock;

class BoardScene final : public Behaviour {
 public:
  /// One item that the board's cells may hold: its footprint in slots, the template of its art,
  /// and the behaviours that its cell takes on. A storage building serves the storage type of its
  /// sub-category and holds `capacity` items of it.
  /// A part that an item places beside its art: built from `prefab` where the art's marker
  /// "entity_" and its id stands, and taking the marker's children named in `copy`.
  struct EntityData {
    static void Describe(Fields<EntityData>& fields);
    int id = 0;
    std::string name;
    std::string prefab;
    std::vector<std::string> copy;
  };

  struct ItemData {
    static void Describe(Fields<ItemData>& fields);
    int id = 0;
    std::string name;
    int width = 1;
    int depth = 1;
    std::string art;
    int category = 0;
    int subCategory = 0;
    bool storage = false;
    int capacity = 0;
    std::vector<std::string> behaviours;
    std::vector<EntityData> entities;
    /// Seconds that building one takes; none for an item that stands at once.
    int buildMaturity = 0;
  };

  /// The bubble template that a state name shows over a cell.
  struct CallToActionData {
    static void Describe(Fields<CallToActionData>& fields);
    std::string state;
    std::string prefab;
  };

  /// One placed cell, at its lowest slot, and still being built for `buildingLeft` seconds.
  struct CellData {
    static void Describe(Fields<CellData>& fields);
    int itemId = 0;
    int x = 0;
    int z = 0;
    int buildingLeft = 0;
  };

  /// A decoration hung on the wall along the x axis, from that place along it.
  struct DecorationData {
    static void Describe(Fields<DecorationData>& fields);
    int itemId = 0;
    int x = 0;
  };

  /// A plot that the garden can grow into, in slots: from (x, z), so many wide along x and deep
  /// along z, built in `maturity` seconds once started.
  struct ExpansionData {
    static void Describe(Fields<ExpansionData>& fields);
    int id = 0;
    int x = 0;
    int z = 0;
    int width = 1;
    int depth = 1;
    int maturity = 600;
  };

  /// The finder class, by its name without namespace, that a new item of that category takes, as
  /// the server's constants would name it; category 0 stands for every other one.
  struct PositionFinderData {
    static void Describe(Fields<PositionFinderData>& fields);
    int category = 0;
    std::string finder;
  };

  static void Describe(Fields<BoardScene>& fields);

  void OnStart() override;
  void OnDestroy() override;

  const Ref<BoardManager>& Board() const { return _board; }
  const Ref<Core::CameraController>& CameraController() const { return _cameraController; }
  /// The cell being carried; none while nothing is.
  const Ref<Cell>& CarriedCell() const { return _carried; }
  /// What lifts the carried cell; none while nothing is carried.
  const Ref<CellLiftEffect>& Lift() const { return _lift; }

  /// Flies the camera to look down on the cell, and calls back when it has arrived.
  void FlyToCell(Cell& cell, Delegate<void()> onArrived);
  /// The next cell in the board's order, after the last one visited.
  void VisitNextCell();
  /// Puts the last cell visited (the first, before any) in focus, alone and sharp over the rest
  /// of the board; a second time, takes it out again.
  void ToggleFocus();
  /// The stay in focus under way; none while no cell is in focus.
  const Ref<CellFocusMode>& Focus() const { return _focus; }
  void ZoomIn();
  void ZoomOut();
  /// Begins the editing of the lawn, with the scene's second ground tile (its first without
  /// one); a second time, ends it, as a tap on the meadow does.
  void ToggleLawnEditing();
  /// Begins the design of the garden, in which a flower box or a lantern is carried along the
  /// fence; a second time, ends it.
  void ToggleBoardDesign();
  /// Begins the editing of the last house visited (the first, before any), which Turn turns; a
  /// second time, ends it, and the house keeps the way it faces where it can stand so.
  void ToggleItemEditing();
  /// Turns the house being edited by a quarter.
  void TurnEditedItem();
  /// The house being edited; none outside the editing of one.
  const Ref<Cell>& EditedCell() const { return _edited; }
  /// Adds a new item of the scene's `newItem` with no spot chosen: the finder of its category
  /// places it.
  void AddNewItem();
  /// The decoration being carried along the fence; none while nothing is.
  const Ref<WallDecoBlock>& CarriedDecoration() const { return _carriedDecoration; }

  // What the listeners of the design and the item editing on this object say.
  void UserDidEnterBoardDesignMode();
  void UserDidLeaveBoardDesignMode();
  void UserDidEnterCellEditMode();
  void UserDidLeaveCellEditMode();

  // A finger or the mouse, in screen pixels.
  void PickUpAt(Vector2 screenPoint);
  void CarryTo(Vector2 screenPoint);
  void Drop();

 private:
  void InstallItems();
  void DeliverBoard();
  /// Puts the bubble of each storage building among the cells over it; a tap on it goes to the
  /// building.
  void ShowStorageBubbles(const std::vector<Ref<Cell>>& cells);
  /// Hears, once each cell's art has fully loaded, when the parts that it placed with checkers of
  /// their own come into sight of the camera and leave it.
  void WatchSight(const std::vector<Ref<Cell>>& cells);
  void WatchSightOfCell(Cell& cell);
  void ShowSight(const std::string& name, bool inSight);
  /// Shrinks the house's art to that share of its size, or gives it back its own.
  static void SetFootprint(Cell& cell, float share);
  void HandleTouchBegin(const Core::TouchEventData& touch);
  void HandleTouchMove(const Core::TouchEventData& touch);
  void HandleTouchEnd(const Core::TouchEventData& touch);
  /// Where the ray through the screen point meets the floor.
  std::optional<Vector3> FloorPoint(Vector2 screenPoint) const;
  /// In the design of the garden, a touch on a decoration picks it up.
  bool PickUpDecorationAt(Vector2 screenPoint);
  void DropDecoration();
  std::string ItemName(int itemId) const;
  /// The last cell visited, the first before any; none on an empty board.
  Ref<Cell> VisitedCell() const;
  void ShowStatus(const std::string& text);
  const ItemData* FindItem(int itemId) const;

  Ref<BoardManager> _board;
  Ref<Core::CameraController> _cameraController;
  Ref<UI::FontController> _statusLabel;
  /// Says whether the parts that the houses placed are in the camera's sight.
  Ref<UI::FontController> _sightLabel;
  int _width = 6;
  int _depth = 4;
  std::vector<ItemData> _items;
  std::vector<CellData> _cells;
  // The ground's tiles, laid in turn as a checkerboard; the walls' tile; what hangs on them.
  std::vector<int> _groundTiles;
  int _wallTile = 0;
  std::vector<DecorationData> _decorations;
  std::vector<ExpansionData> _expansions;
  // The scenery's template, as the server's constants name it.
  std::string _backgroundPrefab;
  // The bubbles by state, as the server's list would name them, and the state a storage shows.
  std::vector<CallToActionData> _callsToAction;
  std::string _storageCallToAction;
  /// The state of the bubble that a house of this item shows through a draggable call to action,
  /// whose taps go to the house.
  std::string _draggableCallToAction;
  int _draggableCallToActionItem = 0;
  std::vector<PositionFinderData> _positionFinders;
  /// The item that New adds.
  int _newItem = 0;
  /// Shown instead of New while a house is being edited.
  Ref<SceneObject> _newButton;
  Ref<SceneObject> _turnButton;

  Ref<Core::GameContextController> _context;
  // The scene's own queue for the player's moves, when it was opened without one.
  Ref<Core::ChangeEventController> _changeEvents;
  Ref<Cell> _carried;
  Ref<CellLiftEffect> _lift;
  Ref<WallDecoBlock> _carriedDecoration;
  Ref<Cell> _edited;
  Vector3 _grabOffset{0};
  int _visited = -1;
  // The layer that a cell in focus is moved onto, which the camera's focus effect draws alone.
  std::string _focusLayer = "Focus";
  // What a cell carries on layers of its own (its waypoints, its bubble), which keep them when the
  // cell's layer changes.
  LayerMask _keptLayers;
  Ref<CellFocusMode> _focus;
  Subscriptions _subscriptions;
  Subscriptions _sight;
  std::vector<Weak<Object>> _watched;
  Time::OncePerFrame _focusPresses;
  Time::OncePerFrame _visitPresses;
  Time::OncePerFrame _designPresses;
  Time::OncePerFrame _editPresses;
  Time::OncePerFrame _turnPresses;
  Time::OncePerFrame _newPresses;
};

}  // namespace Tarnix::CellBoard
