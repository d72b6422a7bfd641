#include "dormant/board/scene/board_scene.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "base/format.h"
#include "base/log.h"
#include "base/numbers.h"
#include "client/change_events/change_event_controller.h"
#include "client/context/game_context_controller.h"
#include "client/context/shared_constants.h"
#include "core/time/time_utils.h"
#include "dormant/board/board_manager.h"
#include "dormant/board/cells/cell.h"
#include "dormant/board/cells/cell_item.h"
#include "dormant/board/cells/cell_registry.h"
#include "dormant/board/cta/cta_behaviour.h"
#include "dormant/board/effects/cell_effects.h"
#include "dormant/board/host/cell_board_host.h"
#include "dormant/board/items/simple_cell_board_item.h"
#include "dormant/board/model/cell_message_extensions.h"
#include "dormant/board/model/expansion_list.h"
#include "dormant/board/modes/edit_modes.h"
#include "dormant/board/modes/game_modes.h"
#include "dormant/board/space/cell_board_extensions.h"
#include "dormant/board/storage/storage_cell.h"
#include "dormant/board/walls/wall_decorations.h"
#include "engine/animation/animator.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/camera.h"
#include "engine/physics/collider.h"
#include "engine/scene/layers.h"
#include "input/camera/camera_controller.h"
#include "input/touch/touch_input.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"
#include "ui/cameras/camera_state_animations.h"
#include "ui/text/font_controller.h"
#include "ui/visuals/merging/mesh_merge.h"

namespace Tarnix::CellBoard {
namespace {

using CameraState = Core::CameraStateBehaviour::CameraState;

/// How far the camera stands from an item it flies to, along its view.
constexpr float kVisitDistance = 8;
constexpr float kFlightSeconds = 1.2f;
/// What a house's graph hears as the camera arrives at it.
constexpr char kVisitedTrigger[] = "Visited";
/// A carried house shrinks a little, so that the lit slots show round it.
constexpr float kCarriedShare = 0.75f;
/// A zoom button's step of the zoom level.
constexpr float kZoomStep = 0.15f;

/// The scene's own catalogue: the fixture's items, and cash and quest events that go nowhere,
/// since nothing here pays or counts.
class BoardSceneHost final : public ICellBoardHost {
 public:
  Ref<Items::ICellBoardItem> LoadItem(int itemId) const override {
    const Ref<SimpleCellBoardItem>* item = items.Find(itemId);
    return item ? Ref<Items::ICellBoardItem>(*item) : Items::NullCellBoardItem::Instance();
  }
  std::string ItemName(int itemId) const override {
    const Ref<SimpleCellBoardItem>* item = items.Find(itemId);
    return item ? (*item)->thumbnail : std::string();
  }
  int BaseItemId(int itemId) const override { return itemId; }
  void AddCash(int amount) override {}
  void AddFavorPoints(int amount) override {}
  void ItemCountChanged(int itemId) override {}
  void ItemGained(int itemId, int quantity) override {}
  void CoinsSpentOnItem(int coins, int itemId) override {}
  void ItemPlaced(int itemId) override {}
  void ItemAddedOrRemovedFromBoard(int itemId) override {}
  void ItemUpgraded(int newItemId) override {}

  OrderedMap<int, Ref<SimpleCellBoardItem>> items;
};

}  // namespace

REGISTER_TYPE(BoardScene);

void BoardScene::EntityData::Describe(Fields<EntityData>& fields) {
  fields.Required("id", &EntityData::id);
  fields.Required("name", &EntityData::name);
  fields.Required("template", &EntityData::prefab);
  fields.Optional("copy", &EntityData::copy);
}

void BoardScene::ItemData::Describe(Fields<ItemData>& fields) {
  fields.Required("id", &ItemData::id);
  fields.Required("name", &ItemData::name);
  fields.Optional("width", &ItemData::width);
  fields.Optional("depth", &ItemData::depth);
  fields.Required("art", &ItemData::art);
  fields.Optional("category", &ItemData::category);
  fields.Optional("subCategory", &ItemData::subCategory);
  fields.Optional("storage", &ItemData::storage);
  fields.Optional("capacity", &ItemData::capacity);
  fields.Optional("behaviours", &ItemData::behaviours);
  fields.Optional("entities", &ItemData::entities);
  fields.Optional("buildMaturity", &ItemData::buildMaturity);
}

void BoardScene::CallToActionData::Describe(Fields<CallToActionData>& fields) {
  fields.Required("state", &CallToActionData::state);
  fields.Required("template", &CallToActionData::prefab);
}

void BoardScene::CellData::Describe(Fields<CellData>& fields) {
  fields.Required("item", &CellData::itemId);
  fields.Required("x", &CellData::x);
  fields.Required("z", &CellData::z);
  fields.Optional("buildingLeft", &CellData::buildingLeft);
}

void BoardScene::DecorationData::Describe(Fields<DecorationData>& fields) {
  fields.Required("item", &DecorationData::itemId);
  fields.Required("x", &DecorationData::x);
}

void BoardScene::ExpansionData::Describe(Fields<ExpansionData>& fields) {
  fields.Required("id", &ExpansionData::id);
  fields.Required("x", &ExpansionData::x);
  fields.Required("z", &ExpansionData::z);
  fields.Optional("width", &ExpansionData::width);
  fields.Optional("depth", &ExpansionData::depth);
  fields.Optional("maturity", &ExpansionData::maturity);
}

void BoardScene::PositionFinderData::Describe(Fields<PositionFinderData>& fields) {
  fields.Optional("category", &PositionFinderData::category);
  fields.Required("finder", &PositionFinderData::finder);
}

void BoardScene::Describe(Fields<BoardScene>& fields) {
  fields.Required("board", &BoardScene::_board);
  fields.Required("camera", &BoardScene::_cameraController);
  fields.Optional("statusLabel", &BoardScene::_statusLabel);
  fields.Optional("sightLabel", &BoardScene::_sightLabel);
  fields.Optional("width", &BoardScene::_width);
  fields.Optional("depth", &BoardScene::_depth);
  fields.Required("items", &BoardScene::_items);
  fields.Required("cells", &BoardScene::_cells);
  fields.Optional("groundTiles", &BoardScene::_groundTiles);
  fields.Optional("wallTile", &BoardScene::_wallTile);
  fields.Optional("decorations", &BoardScene::_decorations);
  fields.Optional("expansions", &BoardScene::_expansions);
  fields.Optional("backgroundPrefab", &BoardScene::_backgroundPrefab);
  fields.Optional("callsToAction", &BoardScene::_callsToAction);
  fields.Optional("storageCallToAction", &BoardScene::_storageCallToAction);
  fields.Optional("draggableCallToAction", &BoardScene::_draggableCallToAction);
  fields.Optional("draggableCallToActionItem", &BoardScene::_draggableCallToActionItem);
  fields.Optional("positionFinders", &BoardScene::_positionFinders);
  fields.Optional("newItem", &BoardScene::_newItem);
  fields.Optional("newButton", &BoardScene::_newButton);
  fields.Optional("turnButton", &BoardScene::_turnButton);
  fields.Optional("focusLayer", &BoardScene::_focusLayer);
  fields.Optional("keptLayers", &BoardScene::_keptLayers);
  fields.Method("VisitNextCell", &BoardScene::VisitNextCell);
  fields.Method("ToggleFocus", &BoardScene::ToggleFocus);
  fields.Method("ZoomIn", &BoardScene::ZoomIn);
  fields.Method("ZoomOut", &BoardScene::ZoomOut);
  fields.Method("ToggleLawnEditing", &BoardScene::ToggleLawnEditing);
  fields.Method("ToggleBoardDesign", &BoardScene::ToggleBoardDesign);
  fields.Method("ToggleItemEditing", &BoardScene::ToggleItemEditing);
  fields.Method("TurnEditedItem", &BoardScene::TurnEditedItem);
  fields.Method("AddNewItem", &BoardScene::AddNewItem);
  fields.Method("UserDidEnterBoardDesignMode", &BoardScene::UserDidEnterBoardDesignMode);
  fields.Method("UserDidLeaveBoardDesignMode", &BoardScene::UserDidLeaveBoardDesignMode);
  fields.Method("UserDidEnterCellEditMode", &BoardScene::UserDidEnterCellEditMode);
  fields.Method("UserDidLeaveCellEditMode", &BoardScene::UserDidLeaveCellEditMode);
}

void BoardScene::OnStart() {
  // Opened on its own, with no game about it, the scene queues the player's moves in a queue of
  // its own that is never started: the board is fixture data that no server dealt, so nothing is
  // sent or kept. Without one, a drop would fail half way through its commit.
  if (!Core::ChangeEventControllerLocator::IsSet()) {
    _changeEvents = New<Core::ChangeEventController>();
    _changeEvents->SetCantSendOnTimer(true);
    Core::ChangeEventControllerLocator::Set(_changeEvents);
  }
  CellFocusMode::focusLayer().layerName = _focusLayer;
  for (int layer = 0; layer < Layers::kCount; ++layer) {
    if (_keptLayers.Contains(layer)) Cell::GameObjectLayerChangeExcludeSet().Add(layer);
  }
  InstallItems();
  // The registry hears of each cell as the board places it: lookups by item, such as a goal's
  // pointer at a house, find the cells through it.
  CellRegistry::Instance();
  // A storage building's bubble goes up whenever the board lays its cells out, or places one.
  _subscriptions += BoardManager::OnInitialCellsAddedToBoard().Subscribe(
      Bind(this, &BoardScene::ShowStorageBubbles));
  _subscriptions += BoardManager::OnCellAddedToBoard().Subscribe(
      Bind(this, [this](Cell& cell) { ShowStorageBubbles({Ref<Cell>(&cell)}); }));
  _subscriptions +=
      BoardManager::OnInitialCellsAddedToBoard().Subscribe(Bind(this, &BoardScene::WatchSight));
  DeliverBoard();

  Core::TouchInput::Instance();
  _subscriptions +=
      Core::TouchInput::TouchBegin().Subscribe(Bind(this, &BoardScene::HandleTouchBegin));
  _subscriptions +=
      Core::TouchInput::TouchMove().Subscribe(Bind(this, &BoardScene::HandleTouchMove));
  _subscriptions += Core::TouchInput::TouchEnd().Subscribe(Bind(this, &BoardScene::HandleTouchEnd));
  // However the editing of the lawn ends (the button, or a tap on the meadow), the status says so.
  _subscriptions += GameModes::GroundEditMode::OnGroundEditModeEntered().Subscribe(
      Bind(this, [this] { ShowStatus("Editing the lawn, with the visitors' stops lit"); }));
  _subscriptions += GameModes::GroundEditMode::OnGroundEditModeDidLeave().Subscribe(
      Bind(this, [this] { ShowStatus("Drag a house to move it, or drag the lawn"); }));
  if (_turnButton) _turnButton->SetActive(false);
  ShowStatus("Drag a house to move it, or drag the lawn");
}

void BoardScene::OnDestroy() {
  // The camera's culling and its focus camera go back to how they were.
  if (_focus) _focus->HandleCellFocusLeft();
  _subscriptions.Clear();
  _sight.Clear();
  CellBoardHostLocator::Set(nullptr);
  if (_changeEvents && Core::ChangeEventControllerLocator::IsSet() &&
      Core::ChangeEventControllerLocator::Get() == _changeEvents) {
    Core::ChangeEventControllerLocator::Set(nullptr);
  }
}

void BoardScene::InstallItems() {
  const auto host = New<BoardSceneHost>();
  for (const ItemData& data : _items) {
    const auto item = New<SimpleCellBoardItem>(data.id, Core::IntVector2{data.width, data.depth});
    item->thumbnail = data.name;
    item->prefabName = data.art;
    item->category = data.category;
    item->subCategory = data.subCategory;
    item->storage = data.storage;
    item->storageCapacity = data.capacity;
    item->behaviours = data.behaviours;
    for (const EntityData& part : data.entities) {
      const auto entity = New<EntityMessage>();
      entity->entityId = part.id;
      entity->archetypePrefabName = part.prefab;
      entity->gameObjectNamesToCopy = part.copy;
      item->entities.push_back(entity);
    }
    item->buildMaturity = data.buildMaturity;
    host->items[data.id] = item;
  }
  CellBoardHostLocator::Set(host);
}

namespace {

/// Scene slots to whole server units.
int ToServer(int slots) {
  return CellBoardExtensions::ClientToServerDistance(slots);
}

}  // namespace

void BoardScene::DeliverBoard() {
  // The board reaches the model as the server would send it, through the game context.
  _context = Owner().AddComponent<Core::GameContextController>();
  SharedBoard::Instance()->InitGameContextModel(*_context, "Board", Core::CacheDataType::User,
                                                true);
  Core::SharedConstants::Instance()->InitGameContextModel(
      *_context, Core::SharedConstants::kGameContextKey, Core::CacheDataType::System, false);
  // The plots the garden can grow into, which the expansion feature reads as it builds its signs.
  const auto expansions = New<ExpansionDictionaryMessage>();
  for (const ExpansionData& data : _expansions) {
    const auto expansion = New<ExpansionMessage>();
    expansion->expansionId = data.id;
    expansion->x = ToServer(data.z);
    expansion->z = ToServer(data.x);
    expansion->width = ToServer(data.depth);
    expansion->height = ToServer(data.width);
    expansion->maturity = data.maturity;
    expansions->data[data.id] = expansion;
  }
  SharedExpansionList::Instance()->SetData(expansions);
  // The bubbles' templates by state, which no server key carries here.
  const auto callsToAction = New<CTAInfoMessage>();
  for (const CallToActionData& data : _callsToAction) callsToAction->data[data.state] = data.prefab;
  CTAInfo::Instance()->SetData(callsToAction);
  const auto board = New<BoardMessage>();
  board->width = ToServer(_depth);  // the server's x runs along the scene's z
  board->height = ToServer(_width);
  board->boardVersion = 1;
  uint64_t cellId = 0;
  for (const CellData& data : _cells) {
    const auto record = New<CellMessage>();
    record->cellId = ++cellId;
    record->itemId = data.itemId;
    CellMessageExtensions::SetPosition(*record,
                                       {static_cast<float>(data.x), 0, static_cast<float>(data.z)});
    if (data.buildingLeft > 0)
      record->startTime = SaturatingAdd(Core::TimeUtils::Now(), data.buildingLeft);
    board->cells.push_back(record);
  }
  // The ground: one block over the board, its tiles in turn; record x runs along the scene's z.
  if (!_groundTiles.empty()) {
    const auto block = New<GroundBlockMessage>();
    block->width = ToServer(_depth);
    block->height = ToServer(_width);
    for (int i = 0; i < _depth; ++i) {
      for (int j = 0; j < _width; ++j) {
        block->groundTiles.push_back(_groundTiles[(i + j) % _groundTiles.size()]);
      }
    }
    board->ground = New<GroundMessage>();
    board->ground->groundBlocks.push_back(block);
  }
  // The walls: one tile for each place along the two back edges.
  if (_wallTile > 0) {
    board->walls = New<WallFeatureMessage>();
    for (int x = 0; x < _width; ++x) {
      const auto wall = New<WallMessage>();
      wall->itemId = _wallTile;
      wall->z = ToServer(x);
      for (const DecorationData& decoration : _decorations) {
        if (decoration.x != x) continue;
        wall->decoration = New<WallDecorationMessage>();
        wall->decoration->itemId = decoration.itemId;
      }
      board->walls->walls.push_back(wall);
    }
    for (int z = 0; z < _depth; ++z) {
      const auto wall = New<WallMessage>();
      wall->itemId = _wallTile;
      wall->x = ToServer(z);
      wall->rotation = 90;
      board->walls->walls.push_back(wall);
    }
  }
  const auto answer = New<ResponseMessage>();
  answer->callResult = New<CallResultMessage>();
  answer->gameContext = Bytes();
  answer->deserializedModelMessages["Board"] = board;
  const auto constants = New<AppConstantsMessage>();
  constants->sharedConstants = New<SharedConstantsMessage>();
  constants->sharedConstants->backgroundPrefab = _backgroundPrefab;
  // Where a new item goes, by its category.
  if (!_positionFinders.empty()) {
    constants->sharedConstants->boardPositionFinderMap = New<IntToStringDictionaryMessage>();
    for (const PositionFinderData& data : _positionFinders) {
      constants->sharedConstants->boardPositionFinderMap->data[data.category] = data.finder;
    }
  }
  answer->deserializedModelMessages[Core::SharedConstants::kGameContextKey] = constants;
  // Taken as data that came with the game rather than from a login, which has no user here.
  _context->UpdateGameContext(*answer, true);
}

void BoardScene::ShowStorageBubbles(const std::vector<Ref<Cell>>& cells) {
  if (!_draggableCallToAction.empty()) {
    for (const Ref<Cell>& cell : cells) {
      if (!cell || cell->ItemId() != _draggableCallToActionItem) continue;
      Ref<CTADraggableBehaviour> cta = cell->GetComponent<CTADraggableBehaviour>();
      if (!cta) cta = cell->Owner().AddComponent<CTADraggableBehaviour>();
      cta->ShowCTAForState(_draggableCallToAction);
    }
  }
  if (_storageCallToAction.empty()) return;
  for (const Ref<Cell>& cell : cells) {
    const Ref<StorageCellBehaviour> storage =
        cell ? cell->GetComponent<StorageCellBehaviour>() : nullptr;
    if (storage && storage->IsEnabled()) storage->ShowCTA(_storageCallToAction, storage);
  }
}

void BoardScene::WatchSight(const std::vector<Ref<Cell>>& cells) {
  _sight.Clear();
  _watched.clear();
  for (const Ref<Cell>& cell : cells) {
    if (!cell || !cell->Item()) continue;
    // The parts stand where the art's markers put them once the art is in; a step after, they are
    // where the camera sees them.
    _sight += cell->Item()->CellItemFullyLoaded.Subscribe(
        Bind(this, [this, cell = Weak<Cell>(cell)](const Ref<SceneObject>&) {
          if (const Ref<Cell> kept = cell.Lock()) WatchSightOfCell(*kept);
        }));
  }
}

void BoardScene::WatchSightOfCell(Cell& cell) {
  const Ref<MultiEntityItem> parts = cell.GetComponent<MultiEntityItem>();
  const ItemData* item = FindItem(cell.ItemId());
  if (!parts || !item) return;
  for (const EntityData& data : item->entities) {
    const Ref<EntityBehaviour> entity = parts->EntityMap().GetOr(data.id);
    if (!entity) continue;
    for (const Ref<CellItemVisibilityChecker>& checker :
         entity->Owner().GetComponentsInChildren<CellItemVisibilityChecker>()) {
      // A part is kept through its item's next loads: it is heard once.
      const bool heard = std::ranges::any_of(
          _watched, [&](const Weak<Object>& watched) { return watched.Lock() == checker; });
      if (heard) continue;
      _watched.push_back(Weak<Object>(checker));
      const std::string name = data.name;
      _sight +=
          checker->ItemBecameVisible.Subscribe(Bind(this, [this, name] { ShowSight(name, true); }));
      _sight += checker->ItemBecameInvisible.Subscribe(
          Bind(this, [this, name] { ShowSight(name, false); }));
    }
  }
}

void BoardScene::ShowSight(const std::string& name, bool inSight) {
  if (!_sightLabel) return;
  _sightLabel->SetText(inSight ? Format("{0} is in sight", name)
                               : Format("{0} is out of sight", name));
}

const BoardScene::ItemData* BoardScene::FindItem(int itemId) const {
  for (const ItemData& item : _items) {
    if (item.id == itemId) return &item;
  }
  return nullptr;
}

void BoardScene::SetFootprint(Cell& cell, float share) {
  const Ref<SceneObject> art = cell.Item() ? cell.Item()->LoadedItem() : nullptr;
  if (art) art->SetLocalScale({share, 1, share});
}

// The camera.

void BoardScene::FlyToCell(Cell& cell, Delegate<void()> onArrived) {
  SceneObject& eye = _cameraController->Owner();
  const auto flight =
      _cameraController->ChangeState<Core::CameraStateAnimateTo>(CameraState::AnimateToPosition);
  if (!flight) return;
  const Vector3 target = cell.PivotWorldPosition() - eye.Forward() * kVisitDistance;
  const Ref<Core::CameraController> controller = _cameraController;
  const Weak<Core::CameraStateAnimateTo> flying = flight;
  flight->PlayAnimationToPosition(
      eye.Position(), target, Closure([controller, flying, onArrived] {
        // A flight that the next one cut short is over too, but arrived nowhere: the next one has
        // the camera now.
        const auto state = flying.Lock();
        if (!state || !state->HasReachedDestination()) return;
        if (controller && controller->GetStartingState()) {
          controller->ChangeState(controller->GetStartingState()->StateID());
        }
        if (onArrived) onArrived();
      }),
      kFlightSeconds);
}

void BoardScene::VisitNextCell() {
  // Two fingers in one frame fly to the next house, not past it to the one after.
  if (!_visitPresses.First()) return;
  const Ref<SceneObject>& view = _board->BoardView();
  if (!view) return;
  const std::vector<Ref<Cell>> cells = view->GetComponentsInChildren<Cell>();
  if (cells.empty()) return;
  _visited = (_visited + 1) % static_cast<int>(cells.size());
  const Ref<Cell> cell = cells[_visited];
  const ItemData* item = FindItem(cell->ItemId());
  const std::string name = item ? item->name : "the item";
  ShowStatus(Format("Flying to {0}", name));
  FlyToCell(*cell, Bind(this, [this, name, cell] {
    ShowStatus(Format("Here is {0}", name));
    // A house whose graph hears of the visit answers it, as the shed calls for its chores.
    const Ref<SceneObject> art = cell->Item() ? cell->Item()->LoadedItem() : nullptr;
    if (const Ref<Animator> graph = art ? art->GetComponent<Animator>() : nullptr)
      graph->SetTrigger(kVisitedTrigger);
  }));
}

void BoardScene::ToggleFocus() {
  // Two fingers in one frame would bring a house into focus and take it out again at once.
  if (!_focusPresses.First()) return;
  if (_focus) {
    if (const Ref<CellPulseEffect> pulse = _focus->GetComponent<CellPulseEffect>())
      pulse->SetEnabled(false);
    _focus->HandleCellFocusLeft();
    if (const Ref<Cell> cell = _focus->GetComponent<Cell>(); cell && cell->MeshMergeController()) {
      cell->MeshMergeController()->ReenableMerge();
    }
    _focus = nullptr;
    ShowStatus("Drag a house to move it, or drag the lawn");
    return;
  }
  const Ref<SceneObject>& view = _board->BoardView();
  if (!view) return;
  const std::vector<Ref<Cell>> cells = view->GetComponentsInChildren<Cell>();
  if (cells.empty()) return;
  const Ref<Cell>& cell = cells[std::max(_visited, 0) % static_cast<int>(cells.size())];
  const ItemData* item = FindItem(cell->ItemId());
  // The house in focus leaves the combined meshes, so that its own parts, on the focus layer, are
  // what the focus camera draws over the softened board.
  if (cell->MeshMergeController()) cell->MeshMergeController()->DisableMerge();
  _focus = cell->Owner().AddComponent<CellFocusMode>();
  if (const Ref<CellPulseEffect> pulse = cell->GetComponent<CellPulseEffect>())
    pulse->SetEnabled(true);
  ShowStatus(Format("In focus: {0}", item ? item->name : "the item"));
}

void BoardScene::ZoomIn() {
  _cameraController->ZoomCameraTarget(-kZoomStep, {}, {});
  _cameraController->HandleEndMovment();
}

void BoardScene::ZoomOut() {
  _cameraController->ZoomCameraTarget(kZoomStep, {}, {});
  _cameraController->HandleEndMovment();
}

void BoardScene::ToggleLawnEditing() {
  if (GameModes::GameMode::IsActive<GameModes::GroundEditMode>()) {
    GameModes::GameModeManager::Instance()->DisableCurrentGameMode();
    return;
  }
  if (_groundTiles.empty()) return;
  _board->EnterGroundEditMode(_groundTiles[std::min<size_t>(1, _groundTiles.size() - 1)]);
}

// The design of the garden and the editing of one house.

void BoardScene::ToggleBoardDesign() {
  using namespace GameModes;
  // Two fingers in one frame would begin the design and end it at once.
  if (!_designPresses.First()) return;
  if (GameMode::IsActive<BoardDesignMode>()) {
    GameModeManager::Instance()->DisableCurrentGameMode();
    return;
  }
  GameModeManager::Instance()->EnableGameMode<BoardDesignMode>();
}

void BoardScene::UserDidEnterBoardDesignMode() {
  ShowStatus("Designing the garden: drag a flower box or the lantern along the fence");
}

void BoardScene::UserDidLeaveBoardDesignMode() {
  ShowStatus("Drag a house to move it, or drag the lawn");
}

Ref<Cell> BoardScene::VisitedCell() const {
  const Ref<SceneObject>& view = _board->BoardView();
  if (!view) return nullptr;
  const std::vector<Ref<Cell>> cells = view->GetComponentsInChildren<Cell>();
  if (cells.empty()) return nullptr;
  return cells[std::max(_visited, 0) % static_cast<int>(cells.size())];
}

std::string BoardScene::ItemName(int itemId) const {
  const ItemData* item = FindItem(itemId);
  return item ? item->name : "the item";
}

namespace {

std::string Capitalised(std::string text) {
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

}  // namespace

void BoardScene::ToggleItemEditing() {
  using namespace GameModes;
  if (!_editPresses.First()) return;
  if (GameMode::IsActive<EditableItemEditMode>()) {
    GameModeManager::Instance()->DisableCurrentGameMode();
    return;
  }
  _edited = VisitedCell();
  if (!_edited) return;
  GameModeManager::Instance()->EnableGameMode<EditableItemEditMode>();
  // A change of the board that came as it began has ended it again.
  if (!GameMode::IsActive<EditableItemEditMode>()) _edited = nullptr;
}

void BoardScene::UserDidEnterCellEditMode() {
  if (!_edited) return;
  ShowStatus(Format("Editing {0}: Turn turns it, Edit again ends", ItemName(_edited->ItemId())));
  // The board's highlighter lights the slots under the house while it is edited, and after each
  // turn.
  _edited->Owner().SendMessage("DidEnterCellEditMode");
  if (_newButton) _newButton->SetActive(false);
  if (_turnButton) _turnButton->SetActive(true);
}

void BoardScene::TurnEditedItem() {
  if (!_turnPresses.First()) return;
  if (!_edited || !GameModes::GameMode::IsActive<GameModes::EditableItemEditMode>()) return;
  _edited->RotateEditableItem();
}

// By now every turner has ended its turn, as it heard the mode's leave: the house faces where the
// last turn took it, and is judged there.
void BoardScene::UserDidLeaveCellEditMode() {
  if (_turnButton) _turnButton->SetActive(false);
  if (_newButton) _newButton->SetActive(true);
  const Ref<Cell> cell = std::exchange(_edited, nullptr);
  // A change of the board ends the editing after the board has built its cells afresh: the house
  // that was edited is gone, and its record stands as the change has it.
  if (!cell || cell->Owner().IsDoomed()) {
    ShowStatus("The garden has changed, so its editing ended");
    return;
  }
  cell->Owner().SendMessage("WillLeaveCellEditMode");
  const std::string name = Capitalised(ItemName(cell->ItemId()));
  const int recorded = ((RoundToInt(YawOf(cell->Rotation())) % 360) + 360) % 360;
  if (cell->PivotRotation() == recorded) {
    ShowStatus(Format("{0} faces the way it did", name));
  } else if (cell->CommitPosition()) {
    ShowStatus(Format("{0} faces a new way", name));
  } else {
    ShowStatus(Format("{0} can't stand that way, so it turned back", name));
  }
  cell->Owner().SendMessage("DidLeaveCellEditMode");
}

void BoardScene::AddNewItem() {
  // Two fingers in one frame add one item, not two.
  if (!_newItem || !_newPresses.First()) return;
  const std::string name = ItemName(_newItem);
  bool added = false;
  _board->CreateCell(_newItem, 0, [&](Cell& cell) {
    if (cell.IsItemPlacementValid() && _board->AddCell(cell)) {
      added = true;
      const Core::IntVector2 at = cell.GridPosition();
      ShowStatus(Format("A new {0} stands at {1}, {2}, beside its kind", name, at.x, at.y));
    } else {
      Destroy(cell.Owner());
    }
  });
  if (!added) ShowStatus(Format("There is no room for a new {0}", name));
}

// Carrying a decoration along the fence.

bool BoardScene::PickUpDecorationAt(Vector2 screenPoint) {
  if (!GameModes::GameMode::IsActive<GameModes::BoardDesignMode>()) return false;
  const Ray ray = _cameraController->ScreenPointToRay(screenPoint);
  const auto hit = Physics::Raycast(ray, kAnyDistance, LayerMask::Of({WallDecoBlock::kLayerName}));
  const Ref<WallDecoBlock> deco =
      hit ? hit->collider->GetComponentInParent<WallDecoBlock>() : nullptr;
  const auto floor = FloorPoint(screenPoint);
  if (!deco || !deco->IsPlacedInWorld() || !floor) return false;
  _carriedDecoration = deco;
  _grabOffset = deco->Owner().Position() - *floor;
  _grabOffset.y = 0;
  _cameraController->ChangeState(CameraState::DragScroll);
  // The fence's grids light the slots under it as it hears of the editing and of the drag.
  deco->Owner().SendMessage("DidEnterCellEditMode");
  deco->Owner().SendMessage("OnDragStarted");
  ShowStatus(Format("Carrying {0} along the fence", ItemName(deco->ItemId())));
  return true;
}

void BoardScene::DropDecoration() {
  const Ref<WallDecoBlock> deco = std::exchange(_carriedDecoration, nullptr);
  SceneObject& wrapper = deco->Owner();
  wrapper.SendMessage("OnDragEnded");
  const bool valid = deco->IsItemPlacementValid();
  const Ref<WallBlock> from = deco->Wall();
  deco->CommitPosition();
  // Put back on its wall, new or old, it hangs straight on it again.
  deco->ResetPosition();
  wrapper.SendMessage("WillLeaveCellEditMode");
  wrapper.SendMessage("DidLeaveCellEditMode");
  const std::string name = Capitalised(ItemName(deco->ItemId()));
  if (!valid) {
    ShowStatus(Format("{0} can't hang there, so it went back", name));
  } else if (deco->Wall() != from) {
    ShowStatus(Format("{0} hangs in its new place", name));
  } else {
    ShowStatus(Format("{0} stays where it was", name));
  }
  if (const auto starting = _cameraController->GetStartingState()) {
    _cameraController->ChangeState(starting->StateID());
  }
}

// Carrying an item.

std::optional<Vector3> BoardScene::FloorPoint(Vector2 screenPoint) const {
  const Ray ray = _cameraController->ScreenPointToRay(screenPoint);
  const Plane floor = Plane::Through({0, 1, 0}, _board->Owner().Position());
  const float distance = floor.DistanceAlong(ray);
  if (distance <= 0) return std::nullopt;
  return ray.PointAt(distance);
}

void BoardScene::PickUpAt(Vector2 screenPoint) {
  if (_carried || _carriedDecoration) return;
  if (PickUpDecorationAt(screenPoint)) return;
  const Ray ray = _cameraController->ScreenPointToRay(screenPoint);
  // A touch on a shown bubble is the bubble's tap, not a carry of the house behind it.
  const LayerMask mask = CTABehaviour::CTAsDisabled()
                             ? LayerMask::Of({Cell::kCellLayerName})
                             : LayerMask::Of({Cell::kCellLayerName, CTABehaviour::kCTALayerName});
  const auto hit = Physics::Raycast(ray, kAnyDistance, mask);
  if (!hit || hit->collider->Owner().Layer() == Layers::kCtas) return;
  const Ref<Cell> cell = hit->collider->GetComponentInParent<Cell>();
  const auto floor = FloorPoint(screenPoint);
  if (!cell || !floor) return;
  _carried = cell;
  _grabOffset = cell->Owner().Position() - *floor;
  _grabOffset.y = 0;
  // Only the carried house leaves the combined meshes, and draws itself while it moves.
  if (cell->MeshMergeController()) cell->MeshMergeController()->DisableMerge();
  // Pans stop while an item is carried; a finger near an edge scrolls the board instead.
  _cameraController->ChangeState(CameraState::DragScroll);
  // The house rises from where it rests, and the board's highlighter, which hears the cell's
  // events, lights the slots under it.
  _lift = cell->Owner().AddComponent<CellLiftEffect>();
  _lift->baseY = _board->Owner().Position().y;
  cell->Owner().SendMessage("DidEnterCellEditMode");
  cell->Owner().SendMessage("OnDragStarted", Ref<Object>(cell));
  const ItemData* item = FindItem(cell->ItemId());
  SetFootprint(*cell, kCarriedShare);
  ShowStatus(Format("Carrying {0}", item ? item->name : "an item"));
}

void BoardScene::CarryTo(Vector2 screenPoint) {
  if (!_carried && !_carriedDecoration) return;
  const auto floor = FloorPoint(screenPoint);
  if (!floor) return;
  if (_carriedDecoration) {
    SceneObject& wrapper = _carriedDecoration->Owner();
    const Vector3 at = *floor + _grabOffset;
    wrapper.SetPosition({at.x, wrapper.Position().y, at.z});
    wrapper.SendMessage("OnDragUpdated");
    return;
  }
  const Vector3 at = *floor + _grabOffset;
  // Only across the floor: the lift keeps the height.
  _carried->Owner().SetPosition(
      {std::round(at.x), _carried->Owner().Position().y, std::round(at.z)});
  _carried->Owner().SendMessage("OnDragUpdated", Ref<Object>(_carried));
}

void BoardScene::Drop() {
  if (_carriedDecoration) {
    DropDecoration();
    return;
  }
  if (!_carried) return;
  const Ref<Cell> cell = std::exchange(_carried, nullptr);
  cell->Owner().SendMessage("OnDragEnded", Ref<Object>(cell));
  // Down onto the floor at once, where the house is judged; the effect goes with this carry.
  if (const Ref<CellLiftEffect> lift = std::exchange(_lift, nullptr)) {
    lift->DropObject();
    Destroy(*lift);
  }
  cell->Owner().SendMessage("WillLeaveCellEditMode");
  SetFootprint(*cell, 1);
  const ItemData* item = FindItem(cell->ItemId());
  std::string name = item ? item->name : "the house";
  if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
  if (cell->IsItemPlacementValid()) {
    // A tap, or a carry back onto its own slots, commits nothing: the house hasn't moved.
    if (cell->CommitPosition()) {
      ShowStatus(Format("{0} has a new place", name));
    } else {
      ShowStatus(Format("{0} stays where it was", name));
    }
  } else {
    cell->ResetPosition();
    ShowStatus(Format("{0} can't stand there, so it went back", name));
  }
  if (cell->MeshMergeController()) cell->MeshMergeController()->ReenableMerge();
  cell->Owner().SendMessage("DidLeaveCellEditMode");
  if (const auto starting = _cameraController->GetStartingState()) {
    _cameraController->ChangeState(starting->StateID());
  }
}

void BoardScene::HandleTouchBegin(const Core::TouchEventData& touch) {
  PickUpAt(touch.TouchPosition());
}

void BoardScene::HandleTouchMove(const Core::TouchEventData& touch) {
  CarryTo(touch.TouchPosition());
}

void BoardScene::HandleTouchEnd(const Core::TouchEventData&) {
  Drop();
}

void BoardScene::ShowStatus(const std::string& text) {
  if (_statusLabel) _statusLabel->SetText(text);
}

}  // namespace Tarnix::CellBoard
