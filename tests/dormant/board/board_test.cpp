#include "dormant/board/model/board.h"

#include <chrono>
#include <climits>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "assets/pools/object_pool.h"
#include "base/log.h"
#include "client/change_events/change_event_controller.h"
#include "client/change_events/change_event_factory.h"
#include "client/context/game_context_controller.h"
#include "core/time/time_utils.h"
#include "dormant/board/board_cell_factory.h"
#include "dormant/board/board_manager.h"
#include "dormant/board/building/cell_building.h"
#include "dormant/board/cells/board_position_finder.h"
#include "dormant/board/cells/cell.h"
#include "dormant/board/cells/cell_change_events.h"
#include "dormant/board/cells/cell_item.h"
#include "dormant/board/cells/cell_registry.h"
#include "dormant/board/change_event_factory_init.h"
#include "dormant/board/crafting/cell_craft_queue.h"
#include "dormant/board/crafting/global_craft_queue.h"
#include "dormant/board/cta/cta_behaviour.h"
#include "dormant/board/effects/cell_effects.h"
#include "dormant/board/expansions/expansion_feature_model.h"
#include "dormant/board/expansions/expansion_signs.h"
#include "dormant/board/grid/board_grid.h"
#include "dormant/board/grid/grid.h"
#include "dormant/board/grid/grid_highlight.h"
#include "dormant/board/host/cell_board_host.h"
#include "dormant/board/items/board_item_counts.h"
#include "dormant/board/items/simple_cell_board_item.h"
#include "dormant/board/model/board_storage_access.h"
#include "dormant/board/model/cell_board_utils.h"
#include "dormant/board/model/cell_message_extensions.h"
#include "dormant/board/model/expansion_list.h"
#include "dormant/board/modes/edit_modes.h"
#include "dormant/board/modes/game_modes.h"
#include "dormant/board/npcs/npc_waypoint.h"
#include "dormant/board/scene/garden_cell.h"
#include "dormant/board/space/cell_board_extensions.h"
#include "dormant/board/storage/board_storage_manager.h"
#include "dormant/board/storage/storage_cell.h"
#include "dormant/board/walls/board_walls.h"
#include "engine/animation/animator.h"
#include "engine/authoring/type_info.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/material.h"
#include "engine/graphics/mesh_renderer.h"
#include "engine/graphics/renderer.h"
#include "engine/graphics/shader.h"
#include "engine/physics/collider.h"
#include "engine/scene/scene_object.h"
#include "features/tutorials/tutorial_action_info.h"
#include "features/tutorials/tutorial_factory.h"
#include "game_data/items/item_instantiator.h"
#include "game_data/items/item_requirement.h"
#include "input/touch/selection_manager.h"
#include "protocol/messages/change_events/items/item_events.gen.h"
#include "protocol/messages/core/change_event.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/dormant/board/board_item.gen.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"
#include "protocol/messages/dormant/board/cell_events.gen.h"
#include "protocol/messages/dormant/board/expansion_events.gen.h"
#include "tests/dormant/board/board_client_test.h"
#include "tests/features/tutorials/tutorial_support.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/base/work_clock.h"
#include "tests/support/client/client_test.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/game/downloaded_art.h"

namespace Tarnix::CellBoard {
namespace {

// ---------------------------------------------------------------------------------------------
// Fixtures

/// An item's behaviour that a cell carries even while it is being built.
struct WhileBuildingBehaviour final : Behaviour {
  static void Describe(Fields<WhileBuildingBehaviour>& fields) {
    fields.Attribute(ShouldAttachWhileBuildingAttribute(true).Mark());
  }
};
REGISTER_TYPE(WhileBuildingBehaviour);

/// One whose mark says it waits for the building too.
struct MarkedToWaitBehaviour final : Behaviour {
  static void Describe(Fields<MarkedToWaitBehaviour>& fields) {
    fields.Attribute(ShouldAttachWhileBuildingAttribute(false).Mark());
  }
};
REGISTER_TYPE(MarkedToWaitBehaviour);

/// One that waits until the building is done.
struct OnceBuiltBehaviour final : Behaviour {
  static void Describe(Fields<OnceBuiltBehaviour>& fields) {}
};
REGISTER_TYPE(OnceBuiltBehaviour);

/// Draws nothing; puts slot (x, y) at (x, 0, y) under its object and remembers which are valid.
class TestSlotView final : public Behaviour, public IGridSlotView {
 public:
  bool IsEmpty() const override { return width == 0 && height == 0; }
  void SetValid(bool valid, int x, int y) override {
    if (valid) validSlots.Add({x, y});
  }
  void HighlightSlot(Color color, int x, int y) override { lit[{x, y}] = color; }
  void UnhighlightSlot(int x, int y) override { lit.Remove({x, y}); }
  Vector3 SlotTransformPosition(int x, int y) const override {
    return Owner().TransformPoint(Vector3(static_cast<float>(x), 0, static_cast<float>(y)));
  }
  void SetDimension(int dimX, int dimY) override {
    width = dimX;
    height = dimY;
    ++dimensionChanges;
  }
  void ClearSlots() override {
    ++clears;
    width = height = 0;
    validSlots.Clear();
  }

  int width = 0;
  int height = 0;
  int dimensionChanges = 0;
  int clears = 0;
  OrderedSet<Core::IntVector2> validSlots;
  OrderedMap<Core::IntVector2, Color> lit;
};

/// Items by id, cash and the game events that the board raises, as lines.
class TestHost final : public ICellBoardHost {
 public:
  Ref<Items::ICellBoardItem> LoadItem(int itemId) const override {
    const Ref<SimpleCellBoardItem>* item = items.Find(itemId);
    return item ? Ref<Items::ICellBoardItem>(*item) : Items::NullCellBoardItem::Instance();
  }
  int BaseItemId(int itemId) const override { return itemId; }
  std::string ItemName(int itemId) const override { return "item " + std::to_string(itemId); }
  void AddCash(int amount) override { cash += amount; }
  void ItemGained(int itemId, int quantity) override {
    events.push_back("gain " + std::to_string(itemId));
  }
  void CoinsSpentOnItem(int coins, int itemId) override {
    events.push_back("coins " + std::to_string(coins));
  }
  void ItemPlaced(int itemId) override { events.push_back("place " + std::to_string(itemId)); }
  void ItemAddedOrRemovedFromBoard(int itemId) override {
    events.push_back("board " + std::to_string(itemId));
  }
  void ItemUpgraded(int newItemId) override {}
  void AddFavorPoints(int amount) override { favor += amount; }
  bool CanAffordFavor(int cost) const override { return favor >= cost; }
  bool SpendFavor(int cost) override {
    if (risingPrice && cost > favor) return false;
    favor -= cost;
    return true;
  }
  void ItemCountChanged(int itemId) override { events.push_back("have " + std::to_string(itemId)); }
  /// With `fallingPrice`, each reading of a price comes a moment later and a point lower; with
  /// `risingPrice` a point higher, and a spend beyond the favor is refused.
  int ProratedFertilizeCost(int maturity, int baseCost, int secondsLeft,
                            int interval) const override {
    if (risingPrice) return baseCost + priceReadings++;
    if (!fallingPrice) {
      return ICellBoardHost::ProratedFertilizeCost(maturity, baseCost, secondsLeft, interval);
    }
    return baseCost - priceReadings++;
  }

  Ref<SimpleCellBoardItem> Add(int itemId, Core::IntVector2 size) {
    const auto item = New<SimpleCellBoardItem>(itemId, size);
    items[itemId] = item;
    return item;
  }

  OrderedMap<int, Ref<SimpleCellBoardItem>> items;
  int cash = 0;
  int favor = 0;
  bool fallingPrice = false;
  bool risingPrice = false;
  mutable int priceReadings = 0;
  std::vector<std::string> events;
};

Ref<CellMessage> Record(uint64_t cellId, int itemId, int serverX = 0, int serverZ = 0,
                        int flags = 0) {
  auto cell = New<CellMessage>();
  cell->cellId = cellId;
  cell->itemId = itemId;
  cell->x = serverX;
  cell->z = serverZ;
  cell->flags = flags;
  return cell;
}

/// A board of `width` by `height` scene units at the origin, in server units.
Ref<BoardMessage> BoardOf(int width, int height, std::vector<Ref<CellMessage>> cells = {}) {
  auto board = New<BoardMessage>();
  board->width = height * 120;  // server x is the scene's z
  board->height = width * 120;
  board->boardVersion = 3;
  for (auto& cell : cells) board->cells.push_back(cell);
  return board;
}

/// The class names of the queued records.
std::vector<std::string> QueuedNames(const Core::ChangeEventController& events) {
  std::vector<std::string> names;
  for (const Ref<IChangeEvent>& event : events.ChangeEvents()) {
    const std::string key = event->GetSerializationKey();
    names.push_back(key.substr(key.rfind('.') + 1));
  }
  return names;
}

class BoardTest : public Testing::BoardClientTest<TestHost> {
 protected:
  using BoardClientTest::BoardClientTest;

  void SetUp() override {
    BoardClientTest::SetUp();

    cellTemplate = SceneObject::CreateTemplate("Cell");
    // The garden's own cell, as its board scene has.
    const Ref<Cell> cell = cellTemplate->AddComponent<GardenCell>();
    cell->SetItem(cellTemplate->AddComponent<CellItem>());
    cell->SetPivot(SceneObject::CreateTemplate("Pivot"));
    cell->Pivot()->SetParent(cellTemplate);
    cellTemplate->AddComponent<BoxCollider>();

    boardObject = SceneObject::Create("BoardManager");
    view = SceneObject::Create("Slots", boardObject.Get())->AddComponent<TestSlotView>();
    manager = boardObject->AddComponent<BoardManager>();
    manager->SetCellPrefab(cellTemplate);
    CellRegistry::Instance();
    Testing::RunFrames(1);  // the manager starts
  }

  void TearDown() override {
    CellBoardHostLocator::Set(nullptr);
    ClientTest::TearDown();
  }

  /// The board as the server would send it.
  void Deliver(const Ref<BoardMessage>& board) {
    const auto answer = New<ResponseMessage>();
    answer->gameContext = Bytes();
    answer->deserializedModelMessages = {{"UserInfo", Context().GetCachedMessage("UserInfo")}};
    if (board) answer->deserializedModelMessages["Board"] = board;
    Context().UpdateGameContext(*answer, false);
  }

  /// The registered cell of that id.
  Ref<Cell> CellOf(uint64_t cellId) { return CellRegistry::Instance()->GetCellById(cellId); }

  Ref<SceneObject> cellTemplate;
  Ref<SceneObject> boardObject;
  Ref<TestSlotView> view;
  Ref<BoardManager> manager;
};

// ---------------------------------------------------------------------------------------------
// Board space

TEST(CellBoardSpaceTest, DistancesRoundTheSinglePrecisionProductHalfToEven) {
  const std::pair<int, int> cases[] = {{120, 1}, {240, 2}, {119, 1}, {179, 1}, {181, 2},
                                       {60, 0},  {-60, 0}, {180, 2}, {300, 3}};
  for (const auto& [server, client] : cases) {
    EXPECT_EQ(CellBoardExtensions::ServerToClientDistance(server), client) << server;
  }
  EXPECT_EQ(CellBoardExtensions::ClientToServerDistance(1), 120);
  EXPECT_EQ(CellBoardExtensions::ClientToServerDistance(3), 360);
  EXPECT_EQ(CellBoardExtensions::ClientToServerDistance(-3), -360);
}

TEST(CellBoardSpaceTest, VectorsSwapTheAxesAndLeaveTheHeight) {
  const Vector3 client = CellBoardExtensions::ServerToClientVector(Vector3(120, 5, 240));
  EXPECT_EQ(client, Vector3(2, 5, 1));
  // Dividing by the factor carries its error until a caller rounds.
  const Vector3 server = CellBoardExtensions::ClientToServerVector(Vector3(1, 7, 2));
  EXPECT_FLOAT_EQ(server.x, 239.99998f);
  EXPECT_EQ(server.y, 7);
  EXPECT_FLOAT_EQ(server.z, 119.99999f);
  EXPECT_NE(server.z, 120.0f);
}

TEST(CellBoardSpaceTest, RotationsAndRectangles) {
  EXPECT_EQ(CellBoardExtensions::ClientToServerRotation(AngleAxis(359.6f, Vector3(0, 1, 0))), 0);
  EXPECT_EQ(CellBoardExtensions::ClientToServerRotation(AngleAxis(90.0f, Vector3(0, 1, 0))), 90);
  EXPECT_EQ(
      CellBoardExtensions::ClientToServerRotation(CellBoardExtensions::ServerToClientRotation(450)),
      90);
  // Any whole number of turns is none, however many a record holds, and whichever way they go.
  for (const int turned : {360 * 1000000 + 90, -360 * 5000000 + 90, std::numeric_limits<int>::max(),
                           std::numeric_limits<int>::min()}) {
    const Quaternion rotation = CellBoardExtensions::ServerToClientRotation(turned);
    const Quaternion same = CellBoardExtensions::ServerToClientRotation(turned % 360);
    EXPECT_LT(AngleBetween(rotation, same), 0.1f) << turned;
  }
  EXPECT_EQ(CellBoardExtensions::ServerToClientIntRect(240, 120, 360, 480),
            Core::IntRect(1, 2, 4, 3));
  EXPECT_EQ(CellBoardExtensions::RotationDegreesForDirection(Core::Direction::Left), 90);
  EXPECT_EQ(CellBoardExtensions::RotationDegreesForDirection(Core::Direction::Right), 270);
  EXPECT_EQ(CellBoardExtensions::RotationDegreesForDirection(static_cast<Core::Direction>(7)), 0);
  EXPECT_EQ(CellBoardExtensions::RotationDegreesForDirection(static_cast<Core::Direction>(-1)), 0);
}

TEST(CellRecordTest, PositionsRoundAndFlagsKeepTheirNeighbours) {
  CellMessage cell;
  CellMessageExtensions::SetPosition(cell, Vector3(1, 5, 2));
  EXPECT_EQ(cell.x, 240);
  EXPECT_EQ(cell.z, 120);
  EXPECT_EQ(CellMessageExtensions::GetPosition(cell), Vector3(1, 0, 2));
  cell.flags = 256;
  CellMessageExtensions::SetIsFertilized(cell, true);
  EXPECT_EQ(cell.flags, 258);
  CellMessageExtensions::SetIsFertilized(cell, false);
  EXPECT_EQ(cell.flags, 256);
}

TEST(CellRecordTest, ABuildingIsReadyOnceItsClockHasRunOutUnlessItStillNeedsItsParts) {
  const Ref<ICellMessage> made = CellMessageFactory::MakeCellMessage(2);
  CellMessage& cell = made->BaseCell();
  EXPECT_EQ(cell.flags, 2);
  EXPECT_EQ(cell.cellId, 0u);
  EXPECT_EQ(cell.itemId, 0);
  EXPECT_EQ(cell.startTime, 0);

  cell.startTime = Core::TimeUtils::Now() + 600;
  EXPECT_GT(CellMessageExtensions::BuildingTimeLeft(cell), 590);
  EXPECT_TRUE(CellMessageExtensions::IsBeingBuilt(cell));
  EXPECT_FALSE(CellMessageExtensions::IsReady(cell));

  cell.startTime = Core::TimeUtils::Now() - 30;
  EXPECT_LE(CellMessageExtensions::BuildingTimeLeft(cell), -30);
  EXPECT_FALSE(CellMessageExtensions::IsBeingBuilt(cell));
  EXPECT_TRUE(CellMessageExtensions::IsReady(cell));
  CellMessageExtensions::SetIsConstructable(cell, true);
  EXPECT_TRUE(CellMessageExtensions::IsUnderConstruction(cell));
  EXPECT_FALSE(CellMessageExtensions::IsReady(cell));
  EXPECT_TRUE(CellMessageExtensions::IsFertilized(cell)) << "the other bits stay";
}

// The building's start is the server's: one at either end of the range is built at once or never,
// and its time left doesn't wrap round to the other end.
TEST(CellRecordTest, ABuildingStartedAtAnEndOfTimeKeepsItsSideOfTheClock) {
  const Ref<ICellMessage> made = CellMessageFactory::MakeCellMessage(2);
  CellMessage& cell = made->BaseCell();
  cell.startTime = std::numeric_limits<int64_t>::min();
  EXPECT_EQ(CellMessageExtensions::BuildingTimeLeft(cell), std::numeric_limits<int64_t>::min());
  EXPECT_FALSE(CellMessageExtensions::IsBeingBuilt(cell));
  cell.startTime = std::numeric_limits<int64_t>::max();
  EXPECT_GT(CellMessageExtensions::BuildingTimeLeft(cell), std::numeric_limits<int64_t>::max() / 2);
  EXPECT_TRUE(CellMessageExtensions::IsBeingBuilt(cell));
}

TEST(CellChangeEventTest, AWrapperIsItsRecordOnTheWireAndNamesTheActionForLoot) {
  const auto move = New<MoveCellChangeEventMessage>(7, 240, 120);
  move->GetChangeEventMessage()->version = 12;
  move->GetChangeEventMessage()->time = 345;
  const auto wrapper = As<CellChangeEvent>(Core::ChangeEventFactory::MakeChangeEventWrapper(move));
  ASSERT_TRUE(wrapper);
  EXPECT_EQ(wrapper->Serialize(), move->Serialize());
  EXPECT_EQ(wrapper->GetSerializationKey(), move->GetSerializationKey());
  EXPECT_EQ(wrapper->LootHashPrefix(), "123457MoveCellChangeEventMessage");

  const auto add = New<AddCellChangeEventMessage>(8, 240, 120, 0, 31);
  const auto addWrapper =
      As<AddCellChangeEvent>(Core::ChangeEventFactory::MakeChangeEventWrapper(add));
  ASSERT_TRUE(addWrapper);
  EXPECT_EQ(addWrapper->DropPosition(), Vector3(1, 0, 2));
  EXPECT_EQ(addWrapper->ItemId(), 31);
  EXPECT_EQ(addWrapper->EventName(), "AddCellChangeEventMessage");
  // The record that sells from storage names no cell, and travels as it is.
  const auto sale = New<SellItemFromStorageChangeEventMessage>(31);
  EXPECT_EQ(Core::ChangeEventFactory::MakeChangeEventWrapper(sale), sale);
}

template <class Record, class Wrapper>
bool WrappedAs() {
  return Is<Wrapper>(Core::ChangeEventFactory::MakeChangeEventWrapper(New<Record>()));
}

// Every record of the table is queued in its wrapper, and running the table again, or naming
// another wrapper for one of its records, changes none of them.
TEST(CellChangeEventTest, TheTableWrapsEachOfItsRecordsInItsOwnWrapperForGood) {
  ChangeEventFactoryInit::Init();
  EXPECT_FALSE((Core::ChangeEventFactory::RegisterChangeEventWrapper<TapOnCellChangeEventMessage,
                                                                     AddCellChangeEvent>()));
  EXPECT_TRUE((WrappedAs<AddCellChangeEventMessage, AddCellChangeEvent>()));
  EXPECT_TRUE((WrappedAs<FertilizeBuildingChangeEventMessage, CellChangeEvent>()));
  EXPECT_TRUE((WrappedAs<MoveCellChangeEventMessage, CellChangeEvent>()));
  EXPECT_TRUE((WrappedAs<SellCellChangeEventMessage, CellChangeEvent>()));
  EXPECT_TRUE((WrappedAs<StoreCellChangeEventMessage, CellChangeEvent>()));
  EXPECT_TRUE((WrappedAs<TapOnCellChangeEventMessage, CellChangeEvent>()));
  EXPECT_TRUE((WrappedAs<UnstoreCellChangeEventMessage, CellChangeEvent>()));
  EXPECT_TRUE((WrappedAs<UpgradeCellChangeEventMessage, UpgradeCellChangeEvent>()));
  EXPECT_TRUE((WrappedAs<FertilizeCraftChangeEventMessage, CellChangeEvent>()));
  EXPECT_TRUE((WrappedAs<HarvestCraftChangeEventMessage, CellChangeEvent>()));
  EXPECT_TRUE((WrappedAs<StartCraftChangeEventMessage, CellChangeEvent>()));
  EXPECT_TRUE((WrappedAs<FertilizeGlobalCraftChangeEventMessage,
                         GlobalCraftQueue::FertilizeGlobalCraftChangeEvent>()));
  EXPECT_TRUE((WrappedAs<StoreGlobalCraftChangeEventMessage,
                         GlobalCraftQueue::StoreGlobalCraftChangeEvent>()));
  EXPECT_TRUE(
      (WrappedAs<StoreCellCraftQueueItemChangeEventMessage, StoreCellCraftQueueItemChangeEvent>()));
  const auto sale = New<SellItemFromStorageChangeEventMessage>(31);
  EXPECT_EQ(Core::ChangeEventFactory::MakeChangeEventWrapper(sale), sale);
}

// ---------------------------------------------------------------------------------------------
// Grids

class GridTest : public Testing::EngineTest {};

TEST_F(GridTest, RingsWalkFromTheBottomRowRoundAndSkipWhatIsOffTheGrid) {
  BoardGrid grid;
  const Ref<SceneObject> parent = SceneObject::Create("Board");
  parent->AddComponent<TestSlotView>();
  grid.SetParent(parent.Get());
  IGridExtensions::SetupWithBoundingRect(grid, {0, 0, 20, 20});

  const auto ring = [&](Core::IntVector2 at, Core::IntVector2 size, int layer, bool corners) {
    std::vector<Core::IntVector2> out;
    const GridObject object(at, 0, size);
    for (const auto& slot :
         IGridAdjacencyExtensions::GetSlotsAdjacentToObject(grid, object, layer, corners)) {
      const Vector3 p = slot->TransformPosition();
      out.push_back({static_cast<int>(p.x), static_cast<int>(p.z)});
    }
    return out;
  };
  using V = std::vector<Core::IntVector2>;
  EXPECT_EQ(ring({5, 5}, {1, 1}, 0, false), (V{{5, 4}, {6, 5}, {5, 6}, {4, 5}}));
  EXPECT_EQ(ring({5, 5}, {1, 1}, 0, true),
            (V{{4, 4}, {5, 4}, {6, 4}, {6, 5}, {6, 6}, {5, 6}, {4, 6}, {4, 5}}));
  EXPECT_EQ(ring({5, 5}, {2, 1}, 0, false), (V{{5, 4}, {6, 4}, {7, 5}, {6, 6}, {5, 6}, {4, 5}}));
  EXPECT_EQ(ring({0, 0}, {1, 1}, 0, true), (V{{1, 0}, {1, 1}, {0, 1}}));
  // Walked across an area only, a ring keeps its order and leaves out the rest.
  std::vector<Core::IntVector2> within;
  for (const auto& slot : IGridAdjacencyExtensions::GetSlotsAdjacentToObjectWithin(
           grid, GridObject({5, 5}, 0, {1, 1}), 0, true, {5, 4, 2, 3})) {
    const Vector3 p = slot->TransformPosition();
    within.push_back({static_cast<int>(p.x), static_cast<int>(p.z)});
  }
  EXPECT_EQ(within, (V{{5, 4}, {6, 4}, {6, 5}, {6, 6}, {5, 6}}));

  const GridObject a({0, 0}, 0, {1, 1});
  const GridObject diagonal({1, 1}, 0, {1, 1});
  const GridObject beside({1, 0}, 0, {1, 1});
  EXPECT_FALSE(IGridObjectExtensions::IsAdjacentToGridObject(a, &diagonal));
  EXPECT_TRUE(IGridObjectExtensions::IsAdjacentToGridObject(a, &beside));
  EXPECT_EQ(GridObject({0, 0}, 90, {1, 3}).Size(), Core::IntVector2(3, 1));
  EXPECT_EQ(GridObject({0, 0}, -90, {1, 3}).Size(), Core::IntVector2(3, 1));
  EXPECT_EQ(GridObject({0, 0}, 180, {1, 3}).Size(), Core::IntVector2(1, 3));
}

TEST_F(GridTest, ObjectsAtTheEndsOfTheNumbersReachNoSlotAndMeetNothingAcrossTheGap) {
  // A cell's position is its record's, rounded with saturation: a spoiled one stands at a limit.
  Grid grid;
  IGridExtensions::SetupWithBoundingRect(grid, {0, 0, 4, 4});
  const GridObject far({INT_MAX, INT_MAX}, 0, {2, 2});
  const GridObject low({INT_MIN, INT_MIN}, 0, {2, 2});
  for (const GridObject* object : {&far, &low}) {
    EXPECT_TRUE(grid.GetSlotsOccupiedByObject(*object).empty());
    EXPECT_FALSE(IGridExtensions::IsObjectPlacementValid(grid, *object));
    EXPECT_TRUE(IGridAdjacencyExtensions::GetSlotsAdjacentToObject(grid, *object, 3, true).empty());
  }
  // The far side of the one is no edge of the other, whatever a wrapped sum would say.
  const GridObject top({INT_MAX, 0}, 0, {1, 1});
  const GridObject bottom({INT_MIN, 0}, 0, {1, 1});
  EXPECT_FALSE(IGridObjectExtensions::IsAdjacentToGridObject(top, &bottom));
  EXPECT_FALSE(IGridObjectExtensions::IsAdjacentToGridObject(bottom, &top));
  const GridObject below({0, INT_MIN}, 0, {1, 1});
  const GridObject above({0, INT_MAX}, 0, {1, 1});
  EXPECT_FALSE(IGridObjectExtensions::IsAdjacentToGridObject(above, &below));
}

TEST_F(GridTest, OnlyOwnedSlotsAreValidAndExpansionsGrantMore) {
  BoardGrid grid;
  const Ref<SceneObject> parent = SceneObject::Create("Board");
  const Ref<TestSlotView> view = parent->AddComponent<TestSlotView>();
  grid.SetParent(parent.Get());
  grid.SetupWithBoundingRects({0, 0, 6, 4}, {{0, 0, 4, 4}});
  EXPECT_EQ(grid.SlotCount(), 24);
  EXPECT_EQ(view->validSlots.size(), 16u);

  const auto square = New<GridObject>(Core::IntVector2{2, 1}, 0, Core::IntVector2{2, 2});
  EXPECT_TRUE(IGridExtensions::IsObjectPlacementValid(grid, *square));
  square->SetGridPosition({3, 1});
  EXPECT_FALSE(IGridExtensions::IsObjectPlacementValid(grid, *square));

  // Its own slots don't block an object that moves over them; another's do.
  square->SetGridPosition({1, 1});
  grid.ObjectPlacedOnGrid(square);
  square->SetGridPosition({2, 1});
  EXPECT_TRUE(IGridExtensions::IsObjectPlacementValid(grid, *square));
  EXPECT_FALSE(IGridExtensions::IsObjectPlacementValid(
      grid, GridObject(Core::IntVector2{0, 0}, 0, Core::IntVector2{2, 2})));

  const int dimensionsBefore = view->dimensionChanges;
  grid.ExpandWithBoundingRect({4, 0, 2, 4});
  EXPECT_EQ(grid.SlotCount(), 24);
  EXPECT_EQ(view->validSlots.size(), 24u);
  EXPECT_EQ(view->dimensionChanges, dimensionsBefore);

  grid.ExpandWithBoundingRect({6, 0, 2, 4});
  EXPECT_EQ(grid.BoardBounds(), Core::IntRect(0, 0, 8, 4));
  EXPECT_EQ(grid.SlotCount(), 32);
  EXPECT_EQ(view->width, 8);
  EXPECT_EQ(view->validSlots.size(), 32u);
  EXPECT_EQ(grid.GetObjectPositionInGrid(GridObject({20, 20}, 0, {1, 1})), Vector3(0));

  // Setting up again clears the drawing between the destroy events.
  std::vector<std::string> order;
  grid.OnWillDestroyGrid +=
      Closure([&] { order.push_back("will " + std::to_string(view->clears)); });
  grid.OnDidDestoryGrid += Closure([&] { order.push_back("did " + std::to_string(view->clears)); });
  grid.SetupWithBoundingRects({0, 0, 2, 2}, {{0, 0, 2, 2}});
  EXPECT_EQ(order, (std::vector<std::string>{"will 0", "did 1"}));
}

// A board whose scene has no slot view builds nothing at set-up; the slots that an expansion adds
// then have no view to draw through, and a drag over them highlights nothing rather than crashing.
TEST_F(GridTest, WithoutASlotViewTheBoardGridDrawsNothingAndHighlightsNothing) {
  const Ref<SceneObject> bare = SceneObject::Create("Board");
  BoardGrid grid;
  grid.SetParent(bare.Get());
  EXPECT_FALSE(grid.SlotView());
  grid.SetupWithBoundingRects({0, 0, 4, 4}, {{0, 0, 4, 4}});
  EXPECT_EQ(grid.BoardBounds(), Core::IntRect(0, 0, 4, 4));
  EXPECT_EQ(grid.SlotCount(), 0);

  grid.ExpandWithBoundingRect({4, 0, 2, 4});
  const Ref<IGridSlot> slot = grid.GetSlotAtPosition({4, 1});
  ASSERT_TRUE(slot);
  EXPECT_TRUE(slot->IsValid());
  EXPECT_EQ(slot->TransformPosition(), Vector3(0));
  slot->Highlight(Color{1, 0, 0});
  slot->Unhighlight();
}

// The board's size is the server's: one that no grid could hold builds no slots, rather than
// holding the frame for good or taking all the memory, and an expansion that would carry a board
// past what a grid holds grants only the slots the board has.
TEST_F(GridTest, ABoardTooLargeForAGridBuildsNoSlots) {
  Testing::ExpectLoggedError("more than a grid holds");
  const Ref<SceneObject> parent = SceneObject::Create("Board");
  parent->AddComponent<TestSlotView>();
  for (const Core::IntRect huge :
       {Core::IntRect(0, 0, 2048, 1024), Core::IntRect(0, 0, 1024, 2048),
        Core::IntRect(0, 0, INT_MAX, INT_MAX), Core::IntRect(INT_MIN, INT_MIN, INT_MAX, INT_MAX)}) {
    BoardGrid grid;
    grid.SetParent(parent.Get());
    grid.SetupWithBoundingRects(huge, {huge});
    EXPECT_EQ(grid.SlotCount(), 0) << huge.width() << "x" << huge.height();

    Grid dense;
    dense.SetParent(parent.Get());
    dense.SetupWithBoundingRects(huge, {huge});
    EXPECT_EQ(dense.NumSlotsX(), 0) << huge.width() << "x" << huge.height();
  }

  BoardGrid grid;
  grid.SetParent(parent.Get());
  grid.SetupWithBoundingRects({0, 0, 4, 4}, {{0, 0, 2, 4}});
  grid.ExpandWithBoundingRect({0, 0, INT_MAX, 4});
  EXPECT_EQ(grid.SlotCount(), 16);
  EXPECT_EQ(grid.BoardBounds(), Core::IntRect(0, 0, 4, 4));
  EXPECT_TRUE(grid.GetSlotAtPosition({3, 3})->IsValid());

  Grid dense;
  dense.SetParent(parent.Get());
  IGridExtensions::SetupWithBoundingRect(dense, {0, 0, 4, 2});
  dense.ExpandWithBoundingRect({0, 0, 4, INT_MAX});
  EXPECT_EQ(dense.NumSlotsZ(), 2);
}

// A flat board holds no slot, but a walk along it still steps through every column: one as wide as
// an int reaches, from a spoiled record, held the frame for a minute.
TEST_F(GridTest, AFlatBoardAsWideAsAnIntIsWalkedAtOnce) {
  Testing::ExpectLoggedError("more than a grid holds");
  const Ref<SceneObject> parent = SceneObject::Create("Board");
  parent->AddComponent<TestSlotView>();
  const auto start = Tarnix::Testing::WorkClock::now();
  for (const Core::IntRect flat :
       {Core::IntRect(0, 0, INT_MAX, 0), Core::IntRect(0, 0, 0, INT_MAX)}) {
    BoardGrid grid;
    grid.SetParent(parent.Get());
    grid.SetupWithBoundingRects(flat, {flat});
    grid.ExpandWithBoundingRect(flat);
    EXPECT_EQ(grid.SlotCount(), 0);
    EXPECT_TRUE(grid.GetSlotsOccupiedByObject(GridObject({0, 0}, 0, flat.size())).empty());
  }
  EXPECT_FALSE(IGridExtensions::IsWithinReach({0, 0, int{IGridExtensions::kMaxSlots} + 1, 0}));
  EXPECT_TRUE(IGridExtensions::IsWithinReach({0, 0, int{IGridExtensions::kMaxSlots}, 1}));
  EXPECT_TRUE(IGridExtensions::IsWithinReach({0, 0, 0, 0}));
  // Wide margins: the suites run side by side.
  EXPECT_LT(Tarnix::Testing::WorkClock::now() - start, std::chrono::seconds(5));
}

TEST_F(GridTest, SlotsAreSceneObjectsThatExpansionKeeps) {
  const Ref<SceneObject> parent = SceneObject::Create("Wall");
  Grid grid;
  grid.SetParent(parent.Get());
  IGridExtensions::SetupWithBoundingRect(grid, {0, 0, 4, 2});
  ASSERT_TRUE(grid.View());
  EXPECT_EQ(grid.View()->ChildCount(), 8);
  EXPECT_TRUE(grid.View()->FindChild("GridSlot x:3 z:1"));
  const auto block = New<GridObject>(Core::IntVector2{1, 1}, 0, Core::IntVector2{1, 1});
  grid.ObjectPlacedOnGrid(block);

  // Taking away an object that is already gone frees nothing that another has taken since.
  const auto later = New<GridObject>(Core::IntVector2{1, 1}, 0, Core::IntVector2{1, 1});
  grid.ObjectRemovedFromGrid(block);
  grid.ObjectPlacedOnGrid(later);
  grid.ObjectRemovedFromGrid(block);
  EXPECT_EQ(grid.GetSlotAtPosition({1, 1})->ObjectInSlot(), Ref<IGridObject>(later));
  grid.ObjectRemovedFromGrid(later);
  grid.ObjectPlacedOnGrid(block);

  grid.ExpandWithBoundingRect({0, 0, 4, 3});
  EXPECT_EQ(grid.View()->ChildCount(), 12);
  EXPECT_EQ(grid.NumSlotsZ(), 3);
  EXPECT_TRUE(grid.GetSlotAtPosition({1, 1})->ContainsObject());
  EXPECT_FALSE(grid.GetSlotAtPosition({4, 0}));
  // Off the grid an object is put at the nearest slot inside it.
  EXPECT_EQ(grid.GetObjectPositionInGrid(GridObject({9, -3}, 0, {1, 1})),
            grid.GetSlotAtPosition({3, 0})->TransformPosition());
}

// The slots' art, downloaded, takes a second to come.
class LateSlotArtTest : public Testing::LateArtClientTest {
 protected:
  LateSlotArtTest() : LateArtClientTest({{"GridSlot", "GridSlotHighlight: {}"}}) {}
};

// A wall's slots put away while their art is on its way, as a wall hidden as it is built, draw it
// all the same once they are back: the load that their going away stopped starts again.
TEST_F(LateSlotArtTest, SlotsPutAwayBeforeTheirArtCameDrawItOnceBack) {
  const Ref<SceneObject> parent = SceneObject::Create("Wall");
  Grid grid;
  grid.SetParent(parent.Get());
  IGridExtensions::SetupWithBoundingRect(grid, {0, 0, 2, 1});
  const auto drawings = [&] {
    return grid.View()->GetComponentsInChildren<GridSlotHighlight>(Inactive::Include).size();
  };
  Testing::RunFrames(2);
  ASSERT_EQ(drawings(), 0u) << "the art waits for its download";
  parent->SetActive(false);
  Testing::RunSeconds(3);
  parent->SetActive(true);
  Testing::RunSeconds(3);
  EXPECT_EQ(drawings(), 2u);

  // Put away and back again once drawn, a slot loads nothing more.
  parent->SetActive(false);
  parent->SetActive(true);
  Testing::RunSeconds(3);
  EXPECT_EQ(drawings(), 2u);
}

// ---------------------------------------------------------------------------------------------
// The board model and the board manager

TEST_F(BoardTest, TheOutlineComesFromTheBoardAndItsCompleteExpansions) {
  auto board = New<BoardMessage>();
  board->x = 0;
  board->z = 240;
  board->width = 480;
  board->height = 360;
  Deliver(board);
  const auto model = SharedBoard::Instance();
  EXPECT_EQ(model->ValidBoundingRects(), (std::vector<Core::IntRect>{{2, 0, 3, 4}}));
  EXPECT_EQ(model->BoundingRect(), Core::IntRect(2, 0, 3, 4));
  EXPECT_EQ(model->Center(), Vector2(3.5f, 2));
  EXPECT_EQ(model->Description(), "Board v0 (w:480,h:360)");
}

TEST_F(BoardTest, LoadingGivesTheNextIdAfterTheHighestAndAnnouncesTheRebuild) {
  host->Add(1, {1, 1});
  std::vector<std::string> order;
  const Subscription will =
      BoardManager::OnBoardWillDestroy().Subscribe(Closure([&] { order.push_back("will"); }));
  const Subscription did =
      BoardManager::OnBoardDestroyed().Subscribe(Closure([&] { order.push_back("did"); }));
  int initial = -1;
  const Subscription cells = BoardManager::OnInitialCellsAddedToBoard().Subscribe(Closure(
      [&](const std::vector<Ref<Cell>>& added) { initial = static_cast<int>(added.size()); }));

  Deliver(BoardOf(6, 4, {Record(5, 1, 0, 0), Record(9, 1, 0, 120), Record(7, 1, 120, 0)}));
  EXPECT_EQ(manager->NextCellId(), 10u);
  EXPECT_EQ(initial, 3);
  EXPECT_TRUE(CellOf(9));
  EXPECT_EQ(CellOf(9)->Owner().Position(), Vector3(1, 0, 0));

  Deliver(BoardOf(6, 4));
  EXPECT_EQ(order, (std::vector<std::string>{"did", "will", "did"}));
  EXPECT_EQ(initial, 0);
  EXPECT_EQ(manager->Progress(), 1);
  EXPECT_EQ(manager->NextCellId(), 1u);
}

TEST_F(BoardTest, EachCellCountsOnlyItsFirstReportOfItsItemTowardsTheLoad) {
  host->Add(1, {1, 1});
  Deliver(BoardOf(6, 4, {Record(5, 1, 0, 0), Record(9, 1, 0, 120)}));
  EXPECT_EQ(manager->Progress(), 1) << "both cells have reported their items";
  const Ref<Cell> cell = CellOf(5);
  cell->CellItemLoadFailed(*cell);
  cell->CellItemLoaded(*cell);
  EXPECT_EQ(manager->Progress(), 1);
}

// A cell template saved without its cell makes objects that are no cell: none stands on the board,
// where no rebuild would count it or take it down, and the failure is said.
TEST_F(BoardTest, ACellTemplateWithoutItsCellLeavesNothingOnTheBoard) {
  manager->SetCellPrefab(SceneObject::CreateTemplate("Cell"));
  Testing::ExpectLoggedError("missing component of type Tarnix.CellBoard.Cell");
  Deliver(BoardOf(6, 4, {Record(5, 1, 0, 0), Record(9, 1, 0, 120)}));
  EXPECT_FALSE(manager->CreateCell(1, 0, Vector3(0), Quaternion()));
  Testing::RunFrames(1);
  ASSERT_TRUE(manager->BoardView());
  EXPECT_EQ(manager->BoardView()->ChildCount(), 0) << "left standing bare";
}

TEST_F(BoardTest, ARecordThatMakesNoCellDoesNotHoldTheLoadOpen) {
  host->Add(1, {1, 1});
  int completed = 0;
  manager->ProgressCompleteEvent += Closure([&](Core::IProgressNotifier&) { ++completed; });
  const Ref<BoardMessage> board = BoardOf(6, 4, {Record(5, 1, 0, 0), Record(9, 1, 0, 120)});
  board->cells.insert(board->cells.begin() + 1, New<UserItemMessage>());  // no cell record
  Deliver(board);
  EXPECT_EQ(manager->Progress(), 1);
  EXPECT_EQ(completed, 1);
  EXPECT_TRUE(CellOf(5));
  EXPECT_TRUE(CellOf(9));
}

TEST_F(BoardTest, AFirstUpdateWithoutABoardBuildsAnEmptyOne) {
  ASSERT_FALSE(manager->Initialized());
  Deliver(nullptr);
  ASSERT_TRUE(manager->Initialized());
  ASSERT_TRUE(manager->BoardView());
  EXPECT_EQ(manager->BoardView()->ChildCount(), 0);
  EXPECT_EQ(SharedBoard::Instance()->BoundingRect(), Core::IntRect(0, 0, 0, 0));
  EXPECT_EQ(manager->Progress(), 1);
  EXPECT_FALSE(Cell::GetCellWithItemId(1));
  EXPECT_TRUE(CellBoardUtils().GetOnAndOffBoardItemCounts().empty());
}

// The scene names the grid's class; a name that makes no grid is said, and the board grid serves.
TEST_F(BoardTest, TheConfiguredGridTypeMakesTheGrid) {
  struct Case {
    const char* type;
    bool dense;
    bool warned;
  };
  for (const Case& c :
       {Case{"Grid", true, false}, Case{"BoardGrid", false, false}, Case{"", false, false},
        Case{"CellItem", false, true}, Case{"NoSuchGrid", false, true}}) {
    SCOPED_TRACE(c.type);
    std::vector<std::string> warnings;
    const Log::Listener listener([&](Log::Level level, std::string_view line) {
      if (level == Log::Level::Warning) warnings.emplace_back(line);
    });
    // Asleep, so that the fixture's manager stays the board's.
    const Ref<SceneObject> object = SceneObject::Create("AnotherBoard");
    object->SetActive(false);
    const auto another = object->AddComponent<BoardManager>();
    another->SetGridType(c.type);
    IGrid& grid = another->Grid();
    EXPECT_EQ(dynamic_cast<CellBoard::Grid*>(&grid) != nullptr, c.dense);
    EXPECT_EQ(dynamic_cast<BoardGrid*>(&grid) != nullptr, !c.dense);
    EXPECT_EQ(&another->Grid(), &grid) << "made once";
    EXPECT_EQ(warnings.size(), c.warned ? 1u : 0u);
    DestroyImmediate(*object);
  }
}

// Where a cell stands and what it covers, turned by quarter turns: its size swaps its sides, its
// pivot and collider sit over its footprint's middle, and it faces what lies within 45 degrees.
TEST_F(BoardTest, ACellsFootprintPivotAndFacingFollowItsTurn) {
  host->Add(1, {3, 1});
  host->Add(2, {3, 2});
  host->Add(3, {2, 2});
  host->Add(4, {1, 1});
  Deliver(BoardOf(10, 10));
  const auto turned = [&](int itemId, float yaw, Vector3 at = Vector3(0)) {
    return manager->CreateCell(itemId, 0, at, AngleAxis(yaw, Vector3(0, 1, 0)));
  };

  const struct {
    int itemId;
    float yaw;
    Core::IntVector2 size;
    Vector3 pivot;
  } kTurns[] = {
      {1, 0, {3, 1}, {1, 0, 0}},       {1, 90, {1, 3}, {-1, 0, 0}},
      {1, 180, {3, 1}, {-1, 0, 0}},    {2, 0, {3, 2}, {1, 0, 0.5f}},
      {2, 90, {2, 3}, {-1, 0, 0.5f}},  {2, 180, {3, 2}, {-1, 0, -0.5f}},
      {2, 270, {2, 3}, {1, 0, -0.5f}}, {4, 90, {1, 1}, {0, 0, 0}},
      {4, 270, {1, 1}, {0, 0, 0}},
  };
  for (const auto& [itemId, yaw, size, pivot] : kTurns) {
    const Ref<Cell> cell = turned(itemId, yaw);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->Size(), size) << itemId << " at " << yaw;
    EXPECT_EQ(cell->GridRotation() % 360, static_cast<int>(yaw)) << itemId;
    EXPECT_NEAR(glm::distance(cell->PivotLocalPosition(), pivot), 0, 1e-4)
        << itemId << " at " << yaw;
    EXPECT_NEAR(glm::distance(cell->Pivot()->LocalPosition(), pivot), 0, 1e-4) << "placed there";
  }

  // Placed from its record, 720 server units are a shade over 6: the edges are exact only where
  // the cell stands exactly.
  const Ref<Cell> square = turned(3, 0);
  square->Owner().SetPosition(Vector3(4, 0, 6));
  const Rect covered = square->GetBoundingRect(0);
  EXPECT_EQ(Vector4(covered.x, covered.y, covered.width, covered.height), Vector4(3.5, 5.5, 2, 2));
  const Rect ring = square->GetBoundingRect(1);
  EXPECT_EQ(Vector4(ring.x, ring.y, ring.width, ring.height), Vector4(2.5, 4.5, 4, 4));
  EXPECT_TRUE(square->ContainsPoint(Vector3(3.5, 7, 5.5))) << "the near edges are in";
  EXPECT_FALSE(square->ContainsPoint(Vector3(5.5, 0, 6))) << "the far ones are not";
  EXPECT_EQ(square->PivotWorldPosition(), Vector3(4.5, 0, 6.5));
  EXPECT_TRUE(square->PositionEquals(Vector3(4.005f, 0, 6)));

  const Ref<Cell> looker = turned(4, 0);
  const Ref<Cell> ahead = turned(4, 0, Vector3(0, 0, 3));
  const float off = glm::radians(46.0f);
  const Ref<Cell> aside = turned(4, 0, Vector3(3 * std::sin(off), 0, 3 * std::cos(off)));
  EXPECT_TRUE(looker->IsFacingCell(*ahead));
  EXPECT_FALSE(looker->IsFacingCell(*aside));

  square->SetItemColliderHeight(-2);
  EXPECT_EQ(square->GetItemColliderHeight(), 0);
  const auto collider = square->GetComponent<BoxCollider>();
  ASSERT_TRUE(collider);
  EXPECT_EQ(collider->Size(), Vector3(2, 0, 2));
  EXPECT_EQ(collider->Center(), square->PivotLocalPosition());
}

// A cell turns by quarter turns only with its turner, and its footprint, pivot and collider follow
// once the turn ends; leaving the item edit mode ends a turn under way at its target. A drag that
// carries a cell off the board brings it back over it at its height; one over the board is left.
TEST_F(BoardTest, ACellsTurnMovesItsPivotAndEndsWithTheEditModeAndADragStaysOnTheBoard) {
  host->Add(2, {3, 2});
  Deliver(BoardOf(10, 10));
  const Ref<Cell> cell = manager->CreateCell(2, 0, Vector3(4, 0, 4), Quaternion());
  ASSERT_TRUE(cell);
  const auto expectPivot = [&](Vector3 pivot, const char* when) {
    EXPECT_NEAR(glm::distance(cell->Pivot()->LocalPosition(), pivot), 0, 1e-4) << when;
    EXPECT_NEAR(glm::distance(cell->GetComponent<BoxCollider>()->Center(), pivot), 0, 1e-4) << when;
  };
  cell->RotateEditableItem();
  Testing::RunFrames(3);
  EXPECT_EQ(cell->PivotRotation(), 0) << "a cell without a turner stays as it is";
  // A turner of another kind is not the cell's: it would turn it outside the edit mode's watch,
  // and no leave of that mode would end its turn.
  const Ref<Cell> other = manager->CreateCell(2, 0, Vector3(1, 0, 7), Quaternion());
  ASSERT_TRUE(other);
  other->Owner().AddComponent<Core::RotatableObject>();
  other->RotateEditableItem();
  Testing::RunSeconds(1);
  EXPECT_EQ(other->PivotRotation(), 0) << "a cell with a plain turner stays as it is";

  cell->Owner().AddComponent<RotatableCell>();
  cell->RotateEditableItem();
  Testing::RunSeconds(1);
  EXPECT_EQ(cell->PivotRotation(), 90);
  EXPECT_EQ(cell->Size(), Core::IntVector2(2, 3));
  expectPivot({-1, 0, 0.5f}, "after a turn");

  const auto modes = GameModes::GameModeManager::Instance();
  modes->Configure("LocalBoardMode", {"LocalBoardMode", "EditableItemEditMode"});
  modes->EnableGameMode<GameModes::EditableItemEditMode>();
  cell->RotateEditableItem();
  Testing::RunFrames(1);
  modes->EnableGameMode(typeid(GameModes::LocalBoardMode));
  EXPECT_EQ(cell->PivotRotation(), 180) << "the turn under way ends at its target";
  expectPivot({-1, 0, -0.5f}, "after the edit mode");
  Testing::RunSeconds(1);
  EXPECT_EQ(cell->PivotRotation(), 180);

  cell->Owner().SetPosition(Vector3(2.25f, 0, 1.75f));
  cell->Owner().SendMessage("OnDragUpdated");
  EXPECT_EQ(cell->Owner().Position(), Vector3(2.25f, 0, 1.75f)) << "over the board";
  cell->Owner().SetPosition(Vector3(30, 3, -8));
  cell->Owner().SendMessage("OnDragUpdated");
  EXPECT_TRUE(manager->IsCellInsideModelBoundaries(*cell)) << cell->Owner().Position().x;
  EXPECT_EQ(cell->Owner().Position().y, 3) << "at the height it was dragged";
}

// Two waits for one cell in a step each raise its collider; the height found before both comes
// back after the last, with the white-listing that the first added. A wait that found no cell at
// its start puts nothing back at its end.
// The markers hidden by a tutorial show again at its end, even after a second start before it.
TEST_F(BoardTest, MarkersHiddenTwiceBeforeTheEndShowAgainAtIt) {
  const auto message = Tutorials::Testing::ActionMessage(1, "HideCTAs");
  message->revertsOnEnded = true;
  const auto hide = Tutorials::TutorialActionMessageExtensions::MakeAction(*message);
  hide->OnActionStarted();
  hide->OnActionStarted();
  EXPECT_TRUE(CellBoard::CTABehaviour::CTAsDisabled());
  hide->OnActionEnded();
  hide->NotifyOnActionEnded();
  EXPECT_FALSE(CellBoard::CTABehaviour::CTAsDisabled()) << "the markers would stay hidden";
}

TEST_F(BoardTest, TwoWaitsOnACellPutBackTheHeightFoundBeforeBothAfterTheLast) {
  using Tutorials::TutorialActionCellInfo;
  host->Add(3, {2, 2});
  Deliver(BoardOf(10, 10));
  const Ref<Cell> cell = manager->CreateCell(3, 0, Vector3(0), AngleAxis(0.0f, Vector3(0, 1, 0)));
  cell->SetItemColliderHeight(2);
  ASSERT_EQ(cell->GetItemColliderHeight(), 2);
  bool onBoard = true;
  TutorialActionCellInfo::CellFinderHook() = Closure(
      [&](const TutorialActionCellInfo&) { return onBoard ? cell->GetGameObject() : nullptr; });
  const auto wait = [](float distance) {
    const auto message = Tutorials::Testing::ActionMessage(1, "WaitOnCellSelected");
    message->cellInfo->cellId = 9;
    message->positionInfo->distance = distance;
    message->revertsOnEnded = true;
    return Tutorials::TutorialActionMessageExtensions::MakeAction(*message);
  };
  const auto end = [](Tutorials::ITutorialAction& action) {
    action.OnActionEnded();
    action.NotifyOnActionEnded();
  };
  const auto selection = Core::SelectionManager::Instance();

  const auto first = wait(1.5f);
  const auto second = wait(1.5f);
  first->OnActionStarted();
  second->OnActionStarted();
  EXPECT_EQ(cell->GetItemColliderHeight(), 3.5f);
  end(*first);
  EXPECT_EQ(cell->GetItemColliderHeight(), 3.5f) << "the second still waits";
  EXPECT_FALSE(selection->WhiteListGameObject(cell->GetGameObject())) << "still white-listed";
  end(*second);
  EXPECT_EQ(cell->GetItemColliderHeight(), 2);
  EXPECT_FALSE(selection->RemoveGameObjectFromWhiteList(cell->GetGameObject()));

  onBoard = false;
  const auto late = wait(1.5f);
  late->OnActionStarted();
  EXPECT_TRUE(late->IsExitConditionMet());
  onBoard = true;
  end(*late);
  EXPECT_EQ(cell->GetItemColliderHeight(), 2) << "nothing was saved, so nothing is put back";
  TutorialActionCellInfo::CellFinderHook() = nullptr;
}

TEST_F(BoardTest, ACellDroppedOntoUnownedSlotsGoesBackAndOneDroppedOnOwnedOnesMoves) {
  host->Add(1, {2, 2});
  Deliver(BoardOf(6, 4, {Record(1, 1, /*serverX=*/120, /*serverZ=*/240)}));
  // Owned: the four columns x 0 to 3 of the six; the rest is an expansion not yet bought.
  manager->Grid().SetupWithBoundingRects({0, 0, 6, 4}, {{0, 0, 4, 4}});
  manager->Grid().ObjectPlacedOnGrid(CellOf(1));
  const Ref<Cell> cell = CellOf(1);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->GridPosition(), Core::IntVector2(2, 1));
  EXPECT_TRUE(cell->IsItemPlacementValid());

  cell->Owner().SetPosition(Vector3(3, 0, 1));
  EXPECT_FALSE(cell->IsItemPlacementValid());
  EXPECT_FALSE(cell->CommitPosition());
  EXPECT_EQ(cell->Owner().Position(), Vector3(2, 0, 1));
  EXPECT_TRUE(QueuedNames(Events()).empty());

  // Dropped back on its own slots, nothing changes and nothing is told.
  EXPECT_FALSE(cell->CommitPosition());
  EXPECT_TRUE(QueuedNames(Events()).empty());

  cell->Owner().SetPosition(Vector3(0, 0, 2));
  EXPECT_TRUE(cell->CommitPosition());
  EXPECT_EQ(cell->CellInfo()->BaseCell().x, 240);
  EXPECT_EQ(cell->CellInfo()->BaseCell().z, 0);
  EXPECT_EQ(QueuedNames(Events()), (std::vector<std::string>{"MoveCellChangeEventMessage"}));
}

// A turn and its negation are one rotation: a cell put back as it stood, turned the other way
// round to the same angle, has not moved and tells the server nothing.
TEST_F(BoardTest, ACellTurnedToTheAngleItHadHasNotMoved) {
  host->Add(1, {1, 1});
  const Ref<CellMessage> record = Record(1, 1, 120, 240);
  record->rotation = 270;
  Deliver(BoardOf(6, 4, {record}));
  const Vector3 stored = CellMessageExtensions::GetPosition(*record);
  EXPECT_FALSE(SharedBoard::Instance()->SetCellPosition(1, stored, AngleAxis(-90, {0, 1, 0})));
  EXPECT_FALSE(SharedBoard::Instance()->SetCellPosition(1, stored, AngleAxis(270, {0, 1, 0})));
  EXPECT_TRUE(QueuedNames(Events()).empty());
  EXPECT_TRUE(SharedBoard::Instance()->SetCellPosition(1, stored, AngleAxis(90, {0, 1, 0})));
  EXPECT_EQ(QueuedNames(Events()), (std::vector<std::string>{"MoveCellChangeEventMessage"}));
}

TEST_F(BoardTest, APlacedCellRecordsWhereItStandsAndNewCellsNeverShareAnId) {
  const auto item = host->Add(4, {1, 1});
  item->cashCost = 25;
  Deliver(BoardOf(6, 4, {Record(3, 4)}));

  const Ref<Cell> first = manager->CreateCell(4, 0, Vector3(0), Quaternion());
  const Ref<Cell> second = manager->CreateCell(4, 0, Vector3(0), Quaternion());
  ASSERT_TRUE(first && second);
  EXPECT_NE(first->CellId(), second->CellId());

  first->Owner().SetPosition(Vector3(5, 0, 2));
  EXPECT_TRUE(first->AddItem());
  const CellMessage& record = first->CellInfo()->BaseCell();
  EXPECT_EQ(record.x, 240);
  EXPECT_EQ(record.z, 600);
  EXPECT_TRUE(SharedBoard::Instance()->GetCellById(first->CellId()));
  EXPECT_EQ(Cell::GetCellWithCellId(first->CellId()), first);
  EXPECT_EQ(item->purchases, 1);
  EXPECT_EQ(host->events, (std::vector<std::string>{"gain 4", "coins 25", "place 4", "board 4"}));
  // A second press of the confirm in the same frame finds it on the board: nothing is paid again.
  const int64_t startTime = record.startTime;
  EXPECT_FALSE(first->AddItem());
  EXPECT_EQ(item->purchases, 1);
  EXPECT_EQ(record.startTime, startTime);

  const auto& queued = Events().ChangeEvents().ToArray();
  ASSERT_EQ(queued.size(), 1u);
  const auto add = As<AddCellChangeEvent>(queued.front());
  ASSERT_TRUE(add);
  EXPECT_EQ(add->ItemId(), 4);
  // Unrounded: 600 server units are a shade over 5 scene units.
  EXPECT_NEAR(add->DropPosition().x, 5, 1e-5);
  EXPECT_EQ(add->DropPosition().z, 2);

  // A board whose record holds the last id has none left to give: a new cell would have come
  // round to 0 and then to the ids of the cells that stand there.
  Deliver(BoardOf(6, 4, {Record(std::numeric_limits<uint64_t>::max(), 4), Record(1, 4)}));
  EXPECT_EQ(manager->NextCellId(), 0u);
  EXPECT_FALSE(manager->CreateCell(4, 0, Vector3(0), Quaternion()));
  EXPECT_FALSE(manager->CreateCell(4, 0, Vector3(0), Quaternion()));
}

// The factory makes cells for code that holds no board manager: one off the board outlives a
// rebuild. Once its manager has gone there is no factory, rather than one that throws.
TEST_F(BoardTest, TheCellFactoryMakesCellsUntilItsBoardManagerGoes) {
  host->Add(4, {1, 1});
  Deliver(BoardOf(6, 4, {Record(3, 4)}));
  const Ref<BoardCellFactory> factory = BoardCellFactory::Instance();
  ASSERT_TRUE(factory);

  Ref<Cell> placed;
  factory->CreateCell(4, 0, [&](Cell& cell) { placed = &cell; });
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->Owner().Parent(), manager->BoardView().Get());
  Ref<Cell> atPosition;
  factory->CreateCellAtPosition(4, 0, Vector3(2, 0, 1), [&](Cell& cell) { atPosition = &cell; });
  ASSERT_TRUE(atPosition);
  EXPECT_EQ(atPosition->Owner().Position(), Vector3(2, 0, 1));
  Ref<Cell> offBoard;
  factory->CreateOffBoardCell(4, 0, [&](Cell& cell) { offBoard = &cell; });
  ASSERT_TRUE(offBoard);
  EXPECT_EQ(offBoard->Owner().Parent(), &manager->Owner());
  EXPECT_NE(placed->CellId(), offBoard->CellId());

  Deliver(BoardOf(6, 4, {Record(3, 4)}));
  Testing::RunFrames(1);
  EXPECT_FALSE(placed) << "the rebuild took the cells' root";
  EXPECT_TRUE(offBoard);

  Destroy(*boardObject);
  Testing::RunFrames(1);
  EXPECT_FALSE(BoardCellFactory::Instance());
}

// The registry follows the board: a removed cell reads as none at once, though its object lasts
// until the frame ends, and a rebuild starts it afresh.
TEST_F(BoardTest, TheRegistryForgetsARemovedCellAtOnceAndARebuildStartsItAfresh) {
  host->Add(4, {1, 1});
  Deliver(BoardOf(6, 4, {Record(3, 4, 0, 0), Record(5, 4, 120, 0)}));
  const Ref<Cell> cell = CellOf(3);
  ASSERT_TRUE(cell && CellOf(5));
  CellRegistry::Instance()->CellRemoved(*cell);
  EXPECT_FALSE(CellOf(3));
  EXPECT_TRUE(cell);
  EXPECT_EQ(CellRegistry::Instance()->Cells().size(), 1u);

  Deliver(BoardOf(6, 4, {Record(7, 4)}));
  EXPECT_FALSE(CellOf(5));
  EXPECT_TRUE(CellOf(7));
  EXPECT_EQ(CellRegistry::Instance(), CellRegistry::Instance());
}

// A wrapper answers loot from the live cell of its id: its item, place and second item (the
// secondary id, else the craft), and nothing once the cell has gone. An upgrade names its new item.
TEST_F(BoardTest, ACellsChangeEventAnswersFromTheLiveCellOfItsId) {
  host->Add(31, {1, 1});
  host->Add(32, {1, 1});
  Deliver(BoardOf(6, 4, {Record(7, 31, 240, 120)}));
  const Ref<Cell> cell = CellOf(7);
  ASSERT_TRUE(cell);
  const auto storeRecord = New<StoreCellChangeEventMessage>(7);
  const auto upgradeRecord = New<UpgradeCellChangeEventMessage>();
  upgradeRecord->cellChangeEventMessage =
      New<StoreCellChangeEventMessage>(7)->cellChangeEventMessage;
  upgradeRecord->newItemId = 32;
  const auto store =
      As<CellChangeEvent>(Core::ChangeEventFactory::MakeChangeEventWrapper(storeRecord));
  const auto upgrade =
      As<UpgradeCellChangeEvent>(Core::ChangeEventFactory::MakeChangeEventWrapper(upgradeRecord));
  ASSERT_TRUE(store && upgrade);

  EXPECT_EQ(store->ItemId(), 31);
  EXPECT_EQ(store->DropPosition(), cell->Owner().Position());
  EXPECT_EQ(store->DropPosition(), Vector3(1, 0, 2));
  CellMessage& record = cell->CellInfo()->BaseCell();
  const struct {
    int secondaryItemId;
    int craftId;
    int expected;
  } kSecondIds[] = {{0, 0, 0}, {0, 5, 5}, {9, 5, 9}, {-1, 5, 5}, {-1, -2, 0}};
  for (const auto& [secondaryItemId, craftId, expected] : kSecondIds) {
    record.secondaryItemId = secondaryItemId;
    record.craftId = craftId;
    EXPECT_EQ(store->SecondaryItemId(), expected) << secondaryItemId << " " << craftId;
    EXPECT_EQ(upgrade->SecondaryItemId(), expected) << secondaryItemId << " " << craftId;
  }
  EXPECT_EQ(upgrade->ItemId(), 32);
  EXPECT_EQ(upgrade->DropPosition(), Vector3(1, 0, 2));
  EXPECT_EQ(upgrade->EventName(), "UpgradeCellChangeEventMessage");
  EXPECT_EQ(upgrade->Serialize(), upgradeRecord->Serialize());

  CellRegistry::Instance()->CellRemoved(*cell);
  EXPECT_EQ(store->ItemId(), 0);
  EXPECT_EQ(store->DropPosition(), Vector3(0));
  EXPECT_EQ(store->SecondaryItemId(), 0);
  EXPECT_EQ(upgrade->ItemId(), 32);
  EXPECT_EQ(upgrade->DropPosition(), Vector3(0));
}

// Loot asks a cell's change event about its cell after the board has gone as well: it answers
// none, and leaves no registry behind to outlive the board.
TEST_F(BoardTest, ACellsChangeEventAsksNoRegistryIntoBeingOnceTheBoardHasGone) {
  host->Add(31, {1, 1});
  Deliver(BoardOf(6, 4, {Record(7, 31, 240, 120)}));
  const auto store = As<CellChangeEvent>(
      Core::ChangeEventFactory::MakeChangeEventWrapper(New<StoreCellChangeEventMessage>(7)));
  ASSERT_TRUE(store);
  ASSERT_EQ(store->ItemId(), 31);

  Destroy(*boardObject);
  Destroy(CellRegistry::Instance()->Owner());
  Testing::RunFrames(1);
  ASSERT_FALSE(Scenes::FindComponent<CellRegistry>());
  EXPECT_EQ(store->ItemId(), 0);
  EXPECT_EQ(store->SecondaryItemId(), 0);
  EXPECT_EQ(store->DropPosition(), Vector3(0));
  EXPECT_FALSE(Scenes::FindComponent<CellRegistry>());
}

// A scene whose game modes lack the ground's or the walls' editing (this one has none) can't be
// asked into it: the board stays as it is, with the tile to paint unchanged.
TEST_F(BoardTest, AnEditModeTheScenesGameModesLackIsNotEntered) {
  using namespace GameModes;
  GroundEditMode::tileId = 3;
  WallEditMode::tileId = 4;
  const GameModeType before = GameModeManager::Instance()->CurrentGameModeType();
  EXPECT_NO_THROW(manager->EnterGroundEditMode(202));
  const auto walls = boardObject->AddComponent<BoardWallFeature>();
  EXPECT_NO_THROW(walls->EnterWallEditMode(203));
  EXPECT_EQ(GroundEditMode::tileId, 3);
  EXPECT_EQ(WallEditMode::tileId, 4);
  EXPECT_EQ(GameModeManager::Instance()->CurrentGameModeType(), before);
}

// Without board data there is no record to keep a stored item in: a store of a known item is
// refused and tells no one, where it said that it had stored what it let go.
TEST_F(BoardTest, WithoutBoardDataAStoreIsRefusedAndTellsNoOne) {
  host->Add(8, {1, 1});
  const auto storage = BoardStorageManager::Instance();
  int changes = 0;
  const Subscription heard =
      BoardStorageManager::OnStorageChanged().Subscribe(Closure([&] { ++changes; }));
  host->events.clear();
  EXPECT_FALSE(storage->StoreBoardItem(8, 2, false, true));
  EXPECT_FALSE(storage->StoreBoardItem(8, 1, true, true));
  EXPECT_EQ(storage->GetNumberInStorage(8), 0);
  EXPECT_EQ(changes, 0);
  EXPECT_TRUE(host->events.empty());

  // Once the board's data is there, the same store is kept.
  Deliver(BoardOf(6, 4));
  EXPECT_TRUE(storage->StoreBoardItem(8, 2, false, true));
  EXPECT_EQ(storage->GetNumberInStorage(8), 2);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(host->events, (std::vector<std::string>{"have 8"}));
}

TEST_F(BoardTest, PlacingAStoredItemTakesOneOutAndCostsNothing) {
  const auto item = host->Add(5, {1, 1});
  item->cashCost = 50;
  Deliver(BoardOf(6, 4));
  const auto storage = BoardStorageManager::Instance();
  ASSERT_TRUE(storage->StoreBoardItem(5, 2, true, false));
  host->events.clear();

  const Ref<Cell> cell = manager->CreateCell(5, 0, Vector3(2, 0, 2), Quaternion());
  ASSERT_TRUE(cell->AddItem());
  EXPECT_EQ(QueuedNames(Events()), (std::vector<std::string>{"UnstoreCellChangeEventMessage"}));
  EXPECT_EQ(storage->GetNumberInStorage(5), 1);
  EXPECT_EQ(item->purchases, 0);
  EXPECT_FALSE(SharedBoard::Instance()->IsAlreadyPurchasedItem(5));
  EXPECT_EQ(host->events, (std::vector<std::string>{"have 5", "place 5", "board 5"}));
}

TEST_F(BoardTest, SellingFromStoragePaysForWhatIsStored) {
  const auto item = host->Add(6, {1, 1});
  item->sellingPrice = 40;
  Deliver(BoardOf(6, 4));
  const auto storage = BoardStorageManager::Instance();
  ASSERT_TRUE(storage->StoreBoardItem(6, 1, false, false));
  const Ref<Cell> cell = manager->CreateCell(6, 0, Vector3(1, 0, 1), Quaternion());
  ASSERT_TRUE(cell->SellItemFromStorage());
  EXPECT_EQ(host->cash, 40);
  EXPECT_EQ(storage->GetNumberInStorage(6), 0);
  EXPECT_EQ(QueuedNames(Events()),
            (std::vector<std::string>{"SellItemFromStorageChangeEventMessage"}));
}

TEST_F(BoardTest, StorageCountsByTypeUpToItsBuildingsCapacity) {
  const auto building = host->Add(20, {2, 2});
  building->storage = true;
  building->subCategory = 2;  // the storage type it serves
  building->storageCapacity = 10;
  const auto crate = host->Add(21, {1, 1});
  crate->category = 3;
  crate->subCategory = 7;
  const auto coins = host->Add(22, {1, 1});
  coins->lootCash = true;
  const auto types = BoardStorageTypeMap::Instance();
  types->SetData(New<StringToIntDictionaryMessage>(OrderedMap<std::string, int32_t>{{"3-7", 2}}));
  cellTemplate->AddComponent<StorageCellBehaviour>();
  const auto storage = BoardStorageManager::Instance();
  Deliver(BoardOf(6, 4, {Record(1, 20)}));
  ASSERT_TRUE(storage->GetDefaultStorageCell());

  ASSERT_TRUE(storage->StoreBoardItem(21, 8, true, true));
  EXPECT_FALSE(storage->StoreBoardItem(21, 5, true, true));
  EXPECT_EQ(storage->GetNumberInStorage(21), 8);
  EXPECT_TRUE(storage->StoreBoardItem(21, 5, false, true));
  EXPECT_EQ(storage->GetCurrentSpaceUsedForType(2), 13);
  EXPECT_EQ(storage->GetAvailableSpaceForType(2), 0);

  host->events.clear();
  EXPECT_TRUE(storage->StoreBoardItem(22, 1, true, true));
  EXPECT_EQ(host->cash, 1);
  EXPECT_FALSE(storage->HasItem(22));
  EXPECT_TRUE(host->events.empty());

  EXPECT_FALSE(storage->UnstoreItem(21, 14));
  // A quantity below nothing, as a spoiled order or part names it, takes nothing and adds
  // nothing, where the count rose by it or overflowed.
  for (const int quantity : {-1, INT_MIN}) {
    EXPECT_FALSE(storage->UnstoreItem(21, quantity)) << quantity;
    EXPECT_FALSE(storage->StoreBoardItem(21, quantity, false, true)) << quantity;
    EXPECT_FALSE(storage->StoreBoardItem(22, quantity, false, true)) << quantity;
    EXPECT_EQ(host->cash, 1) << quantity;
    EXPECT_EQ(storage->GetNumberInStorage(21), 13) << quantity;
  }
  EXPECT_TRUE(storage->UnstoreItem(21, 13));
  EXPECT_FALSE(storage->UserItems()->data.Contains(21));

  // Counts near the top of the range, as a spoiled record holds them, stay at the top when more
  // comes in and when the counts of one type add up, where they wrapped round to room to spare.
  const auto more = host->Add(23, {1, 1});
  more->category = 3;
  more->subCategory = 7;
  ASSERT_TRUE(storage->StoreBoardItem(21, INT_MAX, false, true));
  ASSERT_TRUE(storage->StoreBoardItem(21, 5, false, true));
  ASSERT_TRUE(storage->StoreBoardItem(23, INT_MAX, false, true));
  EXPECT_EQ(storage->GetNumberInStorage(21), INT_MAX);
  EXPECT_EQ(storage->GetCurrentSpaceUsedForType(2), INT_MAX);
  EXPECT_EQ(storage->GetAvailableSpaceForType(2), 0);
  ASSERT_TRUE(storage->UnstoreItem(21, INT_MAX));
  ASSERT_TRUE(storage->UnstoreItem(23, INT_MAX));
  // Counts far below nothing, as a spoiled record holds them, leave the room left at the top of
  // the range, where it ran past it.
  for (const int itemId : {21, 23}) {
    auto spoiled = New<UserItemMessage>();
    spoiled->itemId = itemId;
    spoiled->count = INT_MIN;
    storage->UserItems()->data[itemId] = spoiled;
  }
  EXPECT_EQ(storage->GetCurrentSpaceUsedForType(2), INT_MIN);
  EXPECT_EQ(storage->GetAvailableSpaceForType(2), INT_MAX);
  storage->UserItems()->data.Remove(21);
  storage->UserItems()->data.Remove(23);

  // A storage building that names no capacity holds without limit.
  building->storageCapacity = 0;
  EXPECT_EQ(storage->GetCapacityForType(2), BoardStorageManager::kMaxStorageCapacity);
}

// An item's storage type is its category and sub-category's, else its category's with
// sub-category 0, else the default, else 0: the unlimited type, which never counts as used. A
// type that no building on the board serves holds nothing.
TEST_F(BoardTest, AStorageTypeFallsBackToTheCategoryThenTheDefaultThenTheUnlimitedType) {
  const auto item = host->Add(30, {1, 1});
  item->category = 4;
  item->subCategory = 2;
  const auto storage = BoardStorageManager::Instance();
  Deliver(BoardOf(6, 4));
  const struct {
    OrderedMap<std::string, int32_t> map;
    int type;
  } kCases[] = {
      {{{"4-2", 3}, {"4-0", 5}, {"Default", 7}}, 3},
      {{{"4-0", 5}, {"Default", 7}}, 5},
      {{{"4-1", 5}, {"Default", 7}}, 7},
      {{{"5-2", 5}}, 0},
  };
  for (const auto& [map, type] : kCases) {
    BoardStorageTypeMap::Instance()->SetData(New<StringToIntDictionaryMessage>(map));
    EXPECT_EQ(storage->GetStorageTypeForItem(30), type) << type;
  }
  EXPECT_EQ(storage->GetStorageTypeForItem(99), 0) << "an unknown item";

  // Type 0: stored without limit, never counted as used.
  ASSERT_TRUE(storage->StoreBoardItem(30, 4, true, true));
  EXPECT_EQ(storage->GetCurrentSpaceUsedForType(0), 0);
  EXPECT_EQ(storage->GetItemsFromStorageType(0), std::vector<int>{30});
  // Type 7 without a building on the board: nothing fits.
  BoardStorageTypeMap::Instance()->SetData(
      New<StringToIntDictionaryMessage>(OrderedMap<std::string, int32_t>{{"Default", 7}}));
  EXPECT_EQ(storage->GetCapacityForItem(30), 0);
  EXPECT_FALSE(storage->StoreBoardItem(30, 1, true, true));
  EXPECT_FALSE(storage->GetDefaultStorageCell());
  EXPECT_EQ(storage->GetNumberInStorage(30), 4);
}

TEST_F(BoardTest, StoringACellNeedsRoomForItsKind) {
  host->Add(50, {1, 1});
  host->Add(51, {1, 1})->category = 8;
  BoardStorageTypeMap::Instance()->SetData(
      New<StringToIntDictionaryMessage>(OrderedMap<std::string, int32_t>{{"8-0", 3}}));
  Deliver(BoardOf(6, 4, {Record(1, 50, 0, 0), Record(2, 51, 120, 0)}));

  // No storage building of type 3 stands on the board, so there is no room for item 51.
  EXPECT_FALSE(CellOf(2)->StoreEditableItem());
  EXPECT_TRUE(SharedBoard::Instance()->GetCellById(2));
  EXPECT_TRUE(QueuedNames(Events()).empty());

  ASSERT_TRUE(CellOf(1)->StoreEditableItem());
  EXPECT_FALSE(SharedBoard::Instance()->GetCellById(1));
  EXPECT_EQ(BoardStorageManager::Instance()->GetNumberInStorage(50), 1);
  EXPECT_EQ(QueuedNames(Events()), (std::vector<std::string>{"StoreCellChangeEventMessage"}));
}

class CountingStorageModel final : public StorageModel {
 public:
  int itemListChanges = 0;
  int storageChanges = 0;
  void OnItemListChanged() override { ++itemListChanges; }
  void OnStorageChanged() override { ++storageChanges; }
};

// A storage's model hears of a new item list only from an update that brings the items, and of
// storage changes; once its subscriptions are disposed, or its last holder let go, it hears
// nothing more and nothing keeps it.
TEST_F(BoardTest, AStorageModelHearsItsItemsAndStorageUntilItsSubscriptionsGo) {
  auto model = New<CountingStorageModel>();
  const Ref<StorageModel::StorageUnsubscriber> subscriptions = model->RegisterStorage();
  EXPECT_EQ(model->itemListChanges, 1);
  EXPECT_EQ(model->storageChanges, 1);

  Core::GameContextController::OnGameContextUpdated().Invoke({{"Board", std::string()}});
  EXPECT_EQ(model->itemListChanges, 1);
  Core::GameContextController::OnGameContextUpdated().Invoke({{"Items", std::string()}});
  EXPECT_EQ(model->itemListChanges, 2);
  BoardStorageManager::OnStorageChanged().Invoke();
  EXPECT_EQ(model->storageChanges, 2);

  subscriptions->Dispose();
  Core::GameContextController::OnGameContextUpdated().Invoke({{"Items", std::string()}});
  BoardStorageManager::OnStorageChanged().Invoke();
  EXPECT_EQ(model->itemListChanges, 2);
  EXPECT_EQ(model->storageChanges, 2);

  auto kept = New<CountingStorageModel>();
  const Weak<StorageModel> watched = kept;
  const Ref<StorageModel::StorageUnsubscriber> undisposed = kept->RegisterStorage();
  kept = nullptr;
  CollectReleasedObjects();
  EXPECT_FALSE(watched) << "the subscriptions kept the model";
  Core::GameContextController::OnGameContextUpdated().Invoke({{"Items", std::string()}});
  BoardStorageManager::OnStorageChanged().Invoke();
}

TEST_F(BoardTest, DiscardingTellsTheServerOnlyWhatIsStored) {
  host->Add(9, {1, 1});
  Deliver(BoardOf(6, 4));
  ASSERT_TRUE(BoardStorageManager::Instance()->StoreBoardItem(9, 1, false, false));
  StorageModel model(0, 1, 9);
  EXPECT_FALSE(model.DiscardItem(9, 2));
  EXPECT_FALSE(model.DiscardItem(9, -3));
  EXPECT_EQ(BoardStorageManager::Instance()->GetNumberInStorage(9), 1);
  EXPECT_TRUE(QueuedNames(Events()).empty());
  ASSERT_TRUE(BoardStorageManager::Instance()->StoreBoardItem(9, 1, false, false));
  EXPECT_TRUE(model.DiscardItem(9, 2));
  EXPECT_EQ(QueuedNames(Events()),
            (std::vector<std::string>{"DiscardStoredItemChangeEventMessage"}));
  EXPECT_FALSE(BoardStorageManager::Instance()->HasItem(9));
}

TEST_F(BoardTest, SellingFromStorageNeedsAStoredItem) {
  const auto item = host->Add(6, {1, 1});
  item->sellingPrice = 40;
  Deliver(BoardOf(6, 4));
  const Ref<Cell> cell = manager->CreateCell(6, 0, Vector3(1, 0, 1), Quaternion());
  ASSERT_TRUE(cell);
  EXPECT_TRUE(cell->CanSellItemFromStorage());
  EXPECT_FALSE(cell->SellItemFromStorage());
  EXPECT_EQ(host->cash, 0);
  EXPECT_TRUE(QueuedNames(Events()).empty());
  EXPECT_TRUE(cell->Owner().IsActiveInHierarchy() && !cell->Owner().IsDoomed());
}

TEST_F(BoardTest, SellingAndLockedCells) {
  const auto item = host->Add(2, {1, 1});
  item->sellingPrice = 30;
  constexpr int kLocked = 65536;
  Deliver(BoardOf(6, 4, {Record(1, 2, 0, 0, kLocked), Record(2, 2, 120, 0)}));

  EXPECT_FALSE(CellOf(1)->SellEditableItem());
  EXPECT_EQ(host->cash, 0);
  EXPECT_TRUE(QueuedNames(Events()).empty());

  const Ref<Cell> sold = CellOf(2);
  ASSERT_TRUE(sold->SellEditableItem());
  EXPECT_EQ(host->cash, 30);
  EXPECT_EQ(QueuedNames(Events()), (std::vector<std::string>{"SellCellChangeEventMessage"}));
  EXPECT_FALSE(SharedBoard::Instance()->GetCellById(2));
  EXPECT_FALSE(CellOf(2));
  // The wrapper asks the registry, which has let the cell go.
  const auto wrapper = As<CellChangeEvent>(Events().ChangeEvents().ToArray().front());
  ASSERT_TRUE(wrapper);
  EXPECT_EQ(wrapper->ItemId(), 0);
  EXPECT_EQ(wrapper->DropPosition(), Vector3(0));
}

class UpgradeSource final : public ICellBoardItemUpgradeDataSource {
 public:
  explicit UpgradeSource(int to) : _to(to) {}
  bool CanUpgrade(const Cell&) const override { return _to > 0; }
  int UpgradedItemId(const Cell&) const override { return _to; }

 private:
  int _to;
};

class UpgradeWatcher final : public ICellBoardItemUpgradeDelegate {
 public:
  std::vector<std::string> heard;
  void CellItemWillUpgrade(Cell& cell) override {
    heard.push_back("will " + std::to_string(cell.ItemId()));
  }
  void CellItemUpgraded(Cell& cell) override {
    heard.push_back("did " + std::to_string(cell.ItemId()));
  }
};

// A cell names its art by its item, or by the base item's number when the item names none; it
// turns into the item its source offers only when the source agrees, telling its delegate around
// the change; and what its flags hold back it can't do.
TEST_F(BoardTest, ACellNamesItsArtByItsItemAndUpgradesOnlyWhereItsSourceAgrees) {
  host->Add(2, {1, 1})->prefabName = "bench";
  host->Add(3, {1, 1});
  constexpr int kInPreparation = 512;
  Deliver(BoardOf(6, 4, {Record(1, 2, 0, 0), Record(2, 2, 120, 0, kInPreparation)}));
  const Ref<Cell> cell = CellOf(1);
  ASSERT_TRUE(cell);

  EXPECT_EQ(cell->CellItemPrefabName(2), "bench");
  EXPECT_EQ(cell->CellItemPrefabName(3), "item_3");
  EXPECT_EQ(cell->DefaultItemPrefabName(7), "item_7");
  EXPECT_FALSE(cell->DefaultItemPrefabName(0));
  EXPECT_FALSE(cell->DefaultItemPrefabName(-5));

  UpgradeWatcher watcher;
  EXPECT_FALSE(cell->Upgrade(nullptr, &watcher));
  const auto refusing = New<UpgradeSource>(0);
  EXPECT_FALSE(cell->Upgrade(refusing.Get(), &watcher));
  EXPECT_TRUE(watcher.heard.empty());
  EXPECT_EQ(cell->ItemId(), 2);

  const auto agreeing = New<UpgradeSource>(3);
  ASSERT_TRUE(cell->Upgrade(agreeing.Get(), &watcher));
  EXPECT_EQ(watcher.heard, (std::vector<std::string>{"will 2", "did 3"}));
  EXPECT_EQ(SharedBoard::Instance()->GetCellById(1)->BaseCell().itemId, 3);
  EXPECT_EQ(cell->Item()->ItemId(), 3);

  // An item that takes no time to build leaves the clock where it was.
  cell->CellInfo()->BaseCell().startTime = 1234;
  cell->SetupStartTime();
  EXPECT_EQ(cell->CellInfo()->BaseCell().startTime, 1234);

  const Ref<Cell> preparing = CellOf(2);
  ASSERT_TRUE(preparing);
  EXPECT_TRUE(preparing->CanSellCell());
  EXPECT_FALSE(preparing->CanStoreCell());
  EXPECT_FALSE(preparing->CanRotateCell());
  EXPECT_TRUE(cell->CanStoreCell());
  EXPECT_TRUE(cell->CanRotateCell());
}

// Two fingers on the remove door in one frame, or a remove after a sale in it, ask a cell that is
// already on its way out to go again: it said it was going once, and its effects heard once.
TEST_F(BoardTest, ACellLeavesTheBoardOnceHoweverOftenItIsAskedInAFrame) {
  host->Add(2, {1, 1});
  Deliver(BoardOf(6, 4, {Record(1, 2, 0, 0), Record(2, 2, 120, 0)}));
  const Ref<Cell> removed = CellOf(1);
  const Ref<Cell> sold = CellOf(2);
  ASSERT_TRUE(removed && sold);
  removed->Owner().AddComponent<CellEventManager>();
  std::map<const Cell*, int> going;
  int effectsHeard = 0;
  int leftBoard = 0;
  Subscriptions heard;
  for (const Ref<Cell>& cell : {removed, sold}) {
    heard += cell->CellWillBeDestroyed.Subscribe(Closure([&](Cell& c) { ++going[&c]; }));
  }
  heard += CellEventManager::OnCellRemoved().Subscribe(
      Closure([&](IEditableGridItem&) { ++effectsHeard; }));
  heard += BoardManager::OnCellRemovedFromBoard().Subscribe(Closure([&](Cell&) { ++leftBoard; }));

  removed->RemoveItem();
  removed->RemoveItem();
  EXPECT_TRUE(removed->IsItemRemoved());
  EXPECT_EQ(going[removed.Get()], 1);
  EXPECT_EQ(effectsHeard, 1);
  EXPECT_EQ(leftBoard, 1);

  ASSERT_TRUE(sold->SellEditableItem());
  sold->RemoveItem();
  EXPECT_FALSE(sold->SellEditableItem());
  EXPECT_EQ(going[sold.Get()], 1);
  EXPECT_EQ(leftBoard, 2);
  EXPECT_EQ(QueuedNames(Events()), (std::vector<std::string>{"SellCellChangeEventMessage"}));
}

// A cell made for placing is not the player's until it is added, so it is not sold; and one that
// stands on the board is not sold as if from storage, which took the stored one, paid for it and
// took the standing one off the board with no word to the server.
TEST_F(BoardTest, ANewCellIsNotSoldNorACellOnTheBoardSoldFromStorage) {
  const auto item = host->Add(6, {1, 1});
  item->sellingPrice = 40;
  Deliver(BoardOf(6, 4, {Record(1, 6, 0, 0)}));
  const auto storage = BoardStorageManager::Instance();
  ASSERT_TRUE(storage->StoreBoardItem(6, 1, false, false));

  const Ref<Cell> fresh = manager->CreateCell(6, 0, Vector3(2, 0, 2), Quaternion());
  ASSERT_TRUE(fresh);
  EXPECT_FALSE(fresh->SellEditableItem()) << "it is not the player's until it is added";
  EXPECT_FALSE(CellOf(1)->SellItemFromStorage()) << "it stands on the board";
  EXPECT_EQ(host->cash, 0);
  EXPECT_EQ(storage->GetNumberInStorage(6), 1);
  EXPECT_TRUE(SharedBoard::Instance()->GetCellById(1));
  EXPECT_TRUE(CellOf(1));
  EXPECT_TRUE(QueuedNames(Events()).empty());
  EXPECT_FALSE(fresh->Owner().IsDoomed());

  // Each as it is meant: the stored one sold from storage, the standing one sold.
  ASSERT_TRUE(fresh->SellItemFromStorage());
  ASSERT_TRUE(CellOf(1)->SellEditableItem());
  EXPECT_EQ(host->cash, 80);
  EXPECT_EQ(storage->GetNumberInStorage(6), 0);
  EXPECT_EQ(QueuedNames(Events()),
            (std::vector<std::string>{"SellItemFromStorageChangeEventMessage",
                                      "SellCellChangeEventMessage"}));
}

TEST_F(BoardTest, NeighboursShareAnEdgeAndFreeSlotsLieAround) {
  host->Add(1, {1, 1});
  // Scene (0, 0), (1, 0) beside it and (1, 1) only at a corner.
  Deliver(BoardOf(6, 4, {Record(1, 1, 0, 0), Record(2, 1, 0, 120), Record(3, 1, 120, 120)}));
  const std::vector<Ref<Cell>> adjacent = CellOf(1)->GetAdjacentCells();
  ASSERT_EQ(adjacent.size(), 1u);
  EXPECT_EQ(adjacent.front(), CellOf(2));
  EXPECT_EQ(manager->GetCellAtPosition(Vector3(1, 0, 1)), CellOf(3));
  EXPECT_FALSE(manager->GetCellAtPosition(Vector3(4, 0, 3)));
  EXPECT_EQ(CellOf(1)->GetFreeAdjacentPositions(), (std::vector<Vector3>{Vector3(0, 0, 1)}));
  EXPECT_EQ(manager->GetNearestFreePositionFromPoint(Vector3(3.4f, 0, 2.6f)),
            Vector3(3.4f, 0, 2.6f));
  EXPECT_EQ(manager->GetNearestFreePositionFromPoint(Vector3(1, 0, 0)), Vector3(2, 0, 0));
}

// Sizes are the server's: an item larger than any grid stands on no slot and has none around it,
// and a board larger than any grid has no free place to find; neither walks its size.
TEST_F(BoardTest, AnItemOrABoardLargerThanAnyGridHoldsNoSlots) {
  Testing::ExpectLoggedError("more than a grid holds");
  host->Add(1, {INT_MAX, INT_MAX});
  host->Add(2, {1, 1});
  Deliver(BoardOf(6, 4, {Record(1, 1, 0, 0), Record(2, 2, 360, 360)}));
  EXPECT_TRUE(manager->GetPositionsOccupiedByCell(*CellOf(1)).empty());
  EXPECT_TRUE(CellOf(1)->GetFreeAdjacentPositions().empty());
  EXPECT_FALSE(manager->GetNearestFreePositionFromCell(*CellOf(1)));
  EXPECT_EQ(manager->GetNearestFreePositionFromPoint(Vector3(1, 0, 0)), Vector3(1, 0, 0));

  Deliver(BoardOf(4096, 4096, {Record(2, 2, 0, 0)}));
  EXPECT_FALSE(manager->GetNearestFreePositionFromPoint(Vector3(1, 0, 0)));
  EXPECT_FALSE(manager->GetNearestFreePositionFromCell(*CellOf(2)));
}

// A cell stands where its record puts it, however far off the board. The nearest free place to
// it is found in what the board holds, not by walking every ring out to the cell's distance,
// which held the frame for good; nor does a ring at the ends of the numbers wrap round to the
// other end.
TEST_F(BoardTest, TheFreePlaceNearestACellFarOffTheBoardIsFoundAtOnce) {
  host->Add(1, {1, 1});
  // Scene x 8, z 1 lies three columns past the board's right edge; the others much farther.
  for (const int sceneX : {8, 1000000, INT_MAX / 120}) {
    Deliver(BoardOf(6, 4, {Record(1, 1, 120, sceneX * 120)}));
    ASSERT_TRUE(CellOf(1));
    // The first ring to meet the board crosses its right column, walked downwards.
    EXPECT_EQ(manager->GetNearestFreePositionFromCell(*CellOf(1)), Vector3(5, 0, 3)) << sceneX;
  }
}

TEST_F(BoardTest, ACellWhoseFarSideMeetsTheBoardsFarEdgeIsOutside) {
  host->Add(2, {2, 2});
  // Scene (7, 7) and (2, 8) on a board of 10 by 10.
  Deliver(BoardOf(10, 10, {Record(1, 2, 7 * 120, 7 * 120), Record(2, 2, 8 * 120, 2 * 120)}));
  ASSERT_TRUE(CellOf(1) && CellOf(2));
  EXPECT_TRUE(manager->IsCellInsideModelBoundaries(*CellOf(1)));
  EXPECT_FALSE(manager->IsCellInsideModelBoundaries(*CellOf(2)))
      << "It lies on the last two rows, but its far side is the board's far edge.";
}

TEST_F(BoardTest, AFailedLoadOfTheArtCanBeTriedAgain) {
  host->Add(7, {1, 1});
  Deliver(BoardOf(6, 4));
  const Ref<Cell> cell = manager->CreateCell(7, 0, Vector3(1, 0, 1), Quaternion());
  int failures = 0;
  cell->CellItemLoadFailed += Closure([&](Cell&) { ++failures; });
  Testing::RunFrames(3);
  const Ref<CellItem> item = cell->Item();
  EXPECT_EQ(item->ItemPrefabName(), "item_7");
  EXPECT_FALSE(item->LoadedItem());
  EXPECT_FALSE(item->IsLoadingItem());
  // The art loads through the item instantiator on the cell item's object.
  const auto instantiator = item->GetComponent<Items::ItemInstantiator>();
  ASSERT_TRUE(instantiator);
  EXPECT_EQ(instantiator->PrefabName(), "item_7");

  // The art arrives; asking again loads it rather than only dropping what was shown.
  ASSERT_TRUE(
      Core::ObjectPoolFactory::GetObjectPool()->AddObject(SceneObject::Create("art"), "item_7", 1));
  int loads = 0;
  cell->CellItemLoaded += Closure([&](Cell&) { ++loads; });
  item->ReloadItem();
  Testing::RunFrames(3);
  EXPECT_EQ(loads, 1);
  ASSERT_TRUE(item->LoadedItem());
  EXPECT_EQ(item->LoadedItem()->Layer(), Layers::kCells);
  EXPECT_EQ(item->LoadedItem()->Parent(), &instantiator->Owner());
}

TEST_F(BoardTest, AnItemWhoseArtFailsShowsNoneRatherThanTheArtOfTheItemBefore) {
  host->Add(7, {1, 1});
  host->Add(8, {1, 1});
  Deliver(BoardOf(6, 4));
  const auto pool = Core::ObjectPoolFactory::GetObjectPool();
  ASSERT_TRUE(pool->AddObject(SceneObject::Create("art"), "item_7", 1));
  const Ref<Cell> cell = manager->CreateCell(7, 0, Vector3(1, 0, 1), Quaternion());
  const Ref<CellItem> item = cell->Item();
  const Ref<SceneObject> art = item->LoadedItem();
  ASSERT_TRUE(art);
  int failures = 0;
  cell->CellItemLoadFailed += Closure([&](Cell&) { ++failures; });

  // The same art asked for again and failing stays: it is still the item's.
  item->ReloadItem();
  Testing::RunFrames(3);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(item->LoadedItem(), art);

  // The cell's item becomes one whose art can't be loaded: the art of item 7 goes.
  item->SetItemId(8);
  item->SetupWithCell(*cell);
  Testing::RunFrames(3);
  EXPECT_EQ(failures, 2);
  EXPECT_FALSE(item->LoadedItem());
  EXPECT_FALSE(art);

  // Back to item 7, whose art comes; then the item becomes one that the registry doesn't know, and
  // the art of 7 goes with it.
  ASSERT_TRUE(pool->AddObject(SceneObject::Create("art"), "item_7", 1));
  item->SetItemId(7);
  item->SetupWithCell(*cell);
  const Ref<SceneObject> again = item->LoadedItem();
  ASSERT_TRUE(again);
  item->SetItemId(999);
  item->SetupWithCell(*cell);
  Testing::RunFrames(3);
  EXPECT_EQ(failures, 3);
  EXPECT_FALSE(item->LoadedItem());
  EXPECT_FALSE(again);
}

// A failure heard by someone who asks for other art at once, as a building that ends on its art's
// failure does: the failed load's stand-in that follows is not that art. It took the new art's
// place, or stood for it while it loaded, and was announced as loaded.
TEST_F(BoardTest, ArtAskedForAsTheLastArtFailedIsNotTakenForTheFailuresStandIn) {
  host->Add(7, {1, 1});
  host->Add(8, {1, 1});
  Deliver(BoardOf(6, 4));
  const auto pool = Core::ObjectPoolFactory::GetObjectPool();
  ASSERT_TRUE(pool->AddObject(SceneObject::Create("art"), "item_7", 1));
  const Ref<Cell> cell = manager->CreateCell(7, 0, Vector3(1, 0, 1), Quaternion());
  const Ref<CellItem> item = cell->Item();
  ASSERT_TRUE(item->LoadedItem());
  const Ref<SceneObject> art = SceneObject::Create("art");
  ASSERT_TRUE(pool->AddObject(art, "item_7", 1));
  int loads = 0;
  int failures = 0;
  cell->CellItemLoaded += Closure([&](Cell&) { ++loads; });
  cell->CellItemLoadFailed += Closure([&](Cell&) {
    if (++failures > 1) return;
    item->SetItemId(7);
    item->SetupWithCell(*cell);
  });

  // Item 8's art can't be loaded; its failure brings item 7's back.
  item->SetItemId(8);
  item->SetupWithCell(*cell);
  Testing::RunFrames(3);
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(item->LoadedItem(), art);
  EXPECT_EQ(loads, 1);
  EXPECT_FALSE(item->IsLoadingItem());
  for (SceneObject* child : item->Owner().Children())
    EXPECT_TRUE(child == art.Get() || child == cell->Pivot().Get()) << child->Name() << " stayed";
}

TEST_F(BoardTest, ArtThatLoadedAsItsCellWasPutAwayIsFullyLoadedOnceTheCellIsBack) {
  host->Add(7, {1, 1});
  Deliver(BoardOf(6, 4));
  ASSERT_TRUE(
      Core::ObjectPoolFactory::GetObjectPool()->AddObject(SceneObject::Create("art"), "item_7", 1));
  const Ref<Cell> cell = manager->CreateCell(7, 0, Vector3(1, 0, 1), Quaternion());
  const Ref<CellItem> item = cell->Item();
  ASSERT_TRUE(item->LoadedItem());
  std::vector<Ref<SceneObject>> fullyLoaded;
  item->CellItemFullyLoaded +=
      Closure([&](const Ref<SceneObject>& art) { fullyLoaded.push_back(art); });

  // Put away before the next fixed step, the art has not yet been fully loaded.
  cell->Owner().SetActive(false);
  Testing::RunFrames(3);
  EXPECT_TRUE(fullyLoaded.empty());

  cell->Owner().SetActive(true);
  Testing::RunFrames(3);
  ASSERT_EQ(fullyLoaded.size(), 1u);
  EXPECT_EQ(fullyLoaded[0], item->LoadedItem());
  Testing::RunFrames(3);
  EXPECT_EQ(fullyLoaded.size(), 1u);
}

// An item that the registry doesn't know switches the cell's item off; a known one after it
// switches it on again, so that its art, put away before the fixed step, is still fully loaded once
// back.
TEST_F(BoardTest, AKnownItemAfterAnUnknownOneIsFullyLoadedOnceItsCellIsBack) {
  host->Add(7, {1, 1});
  Deliver(BoardOf(6, 4));
  const Ref<Cell> cell = manager->CreateCell(7, 0, Vector3(1, 0, 1), Quaternion());
  const Ref<CellItem> item = cell->Item();
  item->SetItemId(999);
  item->SetupWithCell(*cell);
  EXPECT_FALSE(item->IsEnabled());

  ASSERT_TRUE(
      Core::ObjectPoolFactory::GetObjectPool()->AddObject(SceneObject::Create("art"), "item_7", 1));
  item->SetItemId(7);
  item->SetupWithCell(*cell);
  ASSERT_TRUE(item->LoadedItem());
  EXPECT_TRUE(item->IsEnabled());
  int fullyLoaded = 0;
  item->CellItemFullyLoaded += Closure([&](const Ref<SceneObject>&) { ++fullyLoaded; });
  cell->Owner().SetActive(false);
  Testing::RunFrames(3);
  cell->Owner().SetActive(true);
  Testing::RunFrames(3);
  EXPECT_EQ(fullyLoaded, 1);
}

// The item's art says when its renderer comes into a camera's view and leaves it, while the
// checker is on.
TEST_F(BoardTest, AnItemsVisibilityCheckerRelaysItsRenderersViewWhileItIsOn) {
  const Ref<Camera> camera = Testing::Spawn<Camera>();
  camera->SetOrthographic(false);
  camera->Owner().SetPosition({0, 0, -10});
  const Ref<MeshRenderer> renderer = Testing::Spawn<MeshRenderer>();
  const auto checker = renderer->Owner().AddComponent<CellItemVisibilityChecker>();
  std::vector<std::string> heard;
  checker->ItemBecameVisible += Closure([&] { heard.push_back("seen"); });
  checker->ItemBecameInvisible += Closure([&] { heard.push_back("gone"); });

  Testing::RunFrames();
  renderer->SetEnabled(false);
  Testing::RunFrames();
  EXPECT_EQ(heard, (std::vector<std::string>{"seen", "gone"}));

  // Switched off, it passes nothing on.
  checker->SetEnabled(false);
  renderer->SetEnabled(true);
  Testing::RunFrames();
  EXPECT_EQ(heard.size(), 2u);
  checker->SetEnabled(true);
  renderer->SetEnabled(false);
  Testing::RunFrames();
  EXPECT_EQ(heard, (std::vector<std::string>{"seen", "gone", "gone"}));
}

TEST_F(BoardTest, ANewItemGoesBesideItsKindOrNearTheMiddle) {
  host->Add(30, {1, 1})->category = 5;
  host->Add(31, {1, 1})->category = 6;
  Deliver(BoardOf(6, 4, {Record(1, 30, 0, 0)}));  // a kind-5 item in the corner
  const auto finder = BoardPositionFinderRegistry::GetFinder(
      "Tarnix.CellBoard.PositionFinders.BoardPositionFinderSameCategoryCell");
  EXPECT_EQ(finder, BoardPositionFinderRegistry::GetFinder("BoardPositionFinderSameCategoryCell"));
  EXPECT_TRUE(Is<NullBoardPositionFinder>(BoardPositionFinderRegistry::GetFinder("NoSuchFinder")));

  const Ref<Cell> sameKind = manager->CreateCell(30, 0, Vector3(0), Quaternion());
  const auto beside = finder->GetRecommendedPointForNewItem(*sameKind, *manager);
  ASSERT_TRUE(beside);
  EXPECT_EQ(beside->position, Vector3(1, 0, 0));

  const Ref<Cell> otherKind = manager->CreateCell(31, 0, Vector3(0), Quaternion());
  const auto middle = finder->GetRecommendedPointForNewItem(*otherKind, *manager);
  ASSERT_TRUE(middle);
  EXPECT_EQ(middle->position, manager->BoardCenter());
}

// Of its kind, the one nearest the middle that has a free side takes the new item beside it; when
// none has, the new item goes to the free spot nearest the one nearest the middle.
TEST_F(BoardTest, ANewItemPassesOverItsKindThatIsHemmedIn) {
  host->Add(30, {1, 1})->category = 5;
  host->Add(31, {1, 1})->category = 6;
  // Scene (x, z) to a record: server x is the scene's z.
  const auto at = [](uint64_t id, int item, int x, int z) {
    return Record(id, item, z * 120, x * 120);
  };
  // Kind 5 in the middle, hemmed in by kind 6, and in the far corner with two free sides.
  std::vector<Ref<CellMessage>> cells = {at(1, 30, 3, 2), at(2, 31, 2, 2), at(3, 31, 4, 2),
                                         at(4, 31, 3, 1), at(5, 31, 3, 3), at(6, 30, 6, 4)};
  Deliver(BoardOf(7, 5, cells));
  const auto finder = BoardPositionFinderRegistry::GetFinder("BoardPositionFinderSameCategoryCell");
  ASSERT_LT(manager->GetCellDistanceToCenter(*CellOf(1)),
            manager->GetCellDistanceToCenter(*CellOf(6)));
  ASSERT_TRUE(manager->GetFreePositionsAdjacentToCell(*CellOf(1), 0).empty());
  const Ref<Cell> added = manager->CreateCell(30, 0, Vector3(0), Quaternion());
  const auto beside = finder->GetRecommendedPointForNewItem(*added, *manager);
  ASSERT_TRUE(beside);
  EXPECT_EQ(beside->position, manager->GetFreePositionsAdjacentToCell(*CellOf(6), 0).front());

  // The corner hemmed in too: the free spot nearest the one nearest the middle.
  cells.push_back(at(7, 31, 5, 4));
  cells.push_back(at(8, 31, 6, 3));
  Deliver(BoardOf(7, 5, cells));
  ASSERT_TRUE(manager->GetFreePositionsAdjacentToCell(*CellOf(6), 0).empty());
  const Ref<Cell> next = manager->CreateCell(30, 0, Vector3(0), Quaternion());
  const auto nearest = finder->GetRecommendedPointForNewItem(*next, *manager);
  ASSERT_TRUE(nearest);
  EXPECT_EQ(nearest->position, manager->GetNearestFreePositionFromCell(*CellOf(1)));
}

// The server names a finder per category, with 0 for every other; a name of no class, or no
// entry, leaves the cell its own choice, which a later set of constants may give back.
TEST_F(BoardTest, TheServersFinderForACategoryStandsOnlyWhileItsConstantsNameIt) {
  host->Add(30, {1, 1})->category = 5;
  Deliver(BoardOf(6, 4));
  const Ref<Cell> cell = manager->CreateCell(30, 0, Vector3(0), Quaternion());
  const auto sameCategory = BoardPositionFinderRegistry::GetFinder(
      "Tarnix.CellBoard.PositionFinders.BoardPositionFinderSameCategoryCell");
  const struct {
    std::map<int, std::string> map;
    bool named;
  } kCases[] = {
      {{{0, "BoardPositionFinderSameCategoryCell"}}, true},
      {{{5, "BoardPositionFinderSameCategoryCell"}, {0, "NoSuchFinder"}}, true},
      {{{5, "NoSuchFinder"}, {0, "BoardPositionFinderSameCategoryCell"}}, false},
      {{{6, "BoardPositionFinderSameCategoryCell"}}, false},
      {{}, false},
  };
  for (const auto& [map, named] : kCases) {
    SCOPED_TRACE(testing::Message() << map.size() << " entries, named " << named);
    auto finders = New<IntToStringDictionaryMessage>();
    for (const auto& [category, name] : map) finders->data[category] = name;
    Testing::EditSharedConstants().boardPositionFinderMap = finders;
    EXPECT_EQ(BoardPositionFinderMap::GetFinderTypeForCell(*cell) != nullptr, named);
    // The cell's own template names no finder.
    EXPECT_EQ(cell->BoardPositionFinder() == sameCategory, named);
    EXPECT_EQ(Is<NullBoardPositionFinder>(cell->BoardPositionFinder()), !named);
  }
}

// A waypoint is on the board when its spot, rounded half to even, lies on the board (its far
// edges outside); it is inside a cell when a cell's collider overlaps its ball.
TEST_F(BoardTest, AWaypointsCriteriaReadTheBoardsRectangleAndTheCellsOverIt) {
  host->Add(1, {1, 1});
  Deliver(BoardOf(6, 4, {Record(1, 1, 0, 0)}));
  ASSERT_EQ(SharedBoard::Instance()->BoundingRect(), Core::IntRect(0, 0, 6, 4));
  const auto waypoint = NPCs::NPCWaypoint::MakeWaypoint(NPCs::NPCWaypointType::Road);
  const NPCs::CriterionWaypointOnBoard onBoard;
  const NPCs::CriterionWaypointInsideCell insideCell;
  const struct {
    Vector3 at;
    bool onBoard;
  } kCases[] = {
      {{2.5f, 0, 1}, true},
      {{5.5f, 0, 1}, false},
      {{5.4f, 0, 3.4f}, true},
      {{3, 0, 3.5f}, false},
      {{3, 0, 2.5f}, true},
      {{-0.5f, 0, 0}, true},
      {{-0.6f, 0, 0}, false},
      {{6, 0, 0}, false},
      // A spot far past the range of an int, as a spoiled record could put it, is off the board.
      {{3e9f, 0, 1}, false},
      {{2, 0, -3e9f}, false},
  };
  for (const auto& [at, expected] : kCases) {
    SCOPED_TRACE(testing::Message() << at.x << "," << at.z);
    waypoint->Owner().SetPosition(at);
    EXPECT_EQ(onBoard.IsCriterionMet(*waypoint), expected);
  }

  waypoint->Owner().SetPosition(CellOf(1)->Owner().Position());
  Testing::RunFrames(1);
  EXPECT_TRUE(insideCell.IsCriterionMet(*waypoint));
  waypoint->Owner().SetPosition(Vector3(4, 0, 2));
  Testing::RunFrames(1);
  EXPECT_FALSE(insideCell.IsCriterionMet(*waypoint));
}

TEST_F(BoardTest, AnItemsEntitiesStayBuildOrGoAndStandAtTheirMarkers) {
  host->Add(40, {1, 1});
  Deliver(BoardOf(6, 4));
  // The item's art carries the marker of entity 2, with a box.
  const Ref<SceneObject> art = SceneObject::Create("art");
  // Entity 3's marker inside the first part comes before the one beside it: the art is searched
  // depth first.
  const Ref<SceneObject> roof = SceneObject::Create("roof", art.Get());
  for (SceneObject* parent : {roof.Get(), art.Get()}) {
    const Ref<SceneObject> third = SceneObject::Create("entity_3", parent);
    third->AddComponent<BoxCollider>();
    if (parent == roof.Get()) third->SetLocalPosition(Vector3(0, 2, 0));
  }
  const Ref<SceneObject> marker = SceneObject::Create("entity_2", art.Get());
  marker->SetLocalPosition(Vector3(0.5f, 0, 0.25f));
  const auto box = marker->AddComponent<BoxCollider>();
  box->SetSize(Vector3(0.5f));
  // Entity 1's marker is a ball that only senses.
  const Ref<SceneObject> ballMarker = SceneObject::Create("entity_1", art.Get());
  ballMarker->SetLocalPosition(Vector3(0, 0, 0.5f));
  const auto ball = ballMarker->AddComponent<SphereCollider>();
  ball->SetRadius(0.3f);
  ball->SetIsTrigger(true);
  ASSERT_TRUE(Core::ObjectPoolFactory::GetObjectPool()->AddObject(art, "item_40", 1));
  const Ref<Cell> cell = manager->CreateCell(40, 0, Vector3(1, 0, 1), Quaternion());
  ASSERT_TRUE(cell->Item()->LoadedItem());
  const auto entities = cell->Owner().AddComponent<MultiEntityItem>();
  const auto entity = [](int id) {
    auto record = New<EntityMessage>();
    record->entityId = id;
    return record;
  };
  entities->InitializeWithEntities({entity(2), entity(3)});
  const Ref<EntityBehaviour> kept = entities->EntityMap().At(2);
  const Ref<EntityBehaviour> dropped = entities->EntityMap().At(3);
  EXPECT_TRUE(kept->Owner().IsWithin(*cell->Pivot()));
  EXPECT_TRUE(entities->AreEntityItemsLoaded());
  EXPECT_EQ(dropped->Owner().Position().y, 2);

  entities->InitializeWithEntities({entity(1), entity(2)});
  Testing::RunFrames(1);
  EXPECT_EQ(entities->EntityMap().At(2), kept);
  EXPECT_FALSE(dropped);
  EXPECT_TRUE(entities->EntityMap().Contains(1));
  EXPECT_EQ(kept->Owner().Position(), Vector3(1.5f, 0, 1.25f));
  ASSERT_TRUE(kept->GetComponent<BoxCollider>());
  EXPECT_EQ(kept->GetComponent<BoxCollider>()->Size(), Vector3(0.5f));
  EXPECT_FALSE(box->IsEnabled());

  const Ref<EntityBehaviour> built = entities->EntityMap().At(1);
  EXPECT_EQ(built->Owner().Position(), Vector3(1, 0, 1.5f));
  const auto ballCopy = built->GetComponent<SphereCollider>();
  ASSERT_TRUE(ballCopy);
  EXPECT_EQ(ballCopy->Radius(), 0.3f);
  EXPECT_TRUE(ballCopy->IsTrigger());
  EXPECT_FALSE(ball->IsEnabled());
}

TEST_F(BoardTest, AnEntityIdNamedTwiceBuildsOneObjectThatTheNextSetUpCanTakeAway) {
  host->Add(40, {1, 1});
  Deliver(BoardOf(6, 4));
  const Ref<Cell> cell = manager->CreateCell(40, 0, Vector3(1, 0, 1), Quaternion());
  ASSERT_TRUE(cell->Pivot());
  const auto entities = cell->Owner().AddComponent<MultiEntityItem>();
  const auto entity = [](int id, std::string name) {
    auto record = New<EntityMessage>();
    record->entityId = id;
    record->gameObjectNamesToCopy = {std::move(name)};
    return record;
  };
  const auto built = [&] {
    int count = 0;
    for (SceneObject* child : cell->Pivot()->Children())
      count += child->GetComponent<EntityBehaviour>() ? 1 : 0;
    return count;
  };
  entities->InitializeWithEntities({entity(5, "first"), entity(5, "second")});
  EXPECT_EQ(built(), 1);
  ASSERT_TRUE(entities->EntityMap().At(5)->EntityMessage());
  EXPECT_EQ(entities->EntityMap().At(5)->EntityMessage()->gameObjectNamesToCopy[0], "second");

  entities->InitializeWithEntities({});
  Testing::RunFrames(1);
  EXPECT_EQ(built(), 0);
}

TEST_F(BoardTest, AnEntityTakesItsShapeFromTheArtShownNowAndNoneFromTheArtBefore) {
  host->Add(40, {1, 1});
  Deliver(BoardOf(6, 4));
  const auto artWithMarker = [](bool ball) {
    const Ref<SceneObject> art = SceneObject::Create("art");
    const Ref<SceneObject> marker = SceneObject::Create("entity_2", art.Get());
    if (ball) {
      marker->AddComponent<SphereCollider>()->SetRadius(0.3f);
    } else {
      marker->AddComponent<BoxCollider>()->SetSize(Vector3(0.5f));
    }
    return art;
  };
  const auto pool = Core::ObjectPoolFactory::GetObjectPool();
  ASSERT_TRUE(pool->AddObject(artWithMarker(false), "item_40", 1));
  const Ref<Cell> cell = manager->CreateCell(40, 0, Vector3(1, 0, 1), Quaternion());
  ASSERT_TRUE(cell->Item()->LoadedItem());
  const auto entities = cell->Owner().AddComponent<MultiEntityItem>();
  auto record = New<EntityMessage>();
  record->entityId = 2;
  entities->InitializeWithEntities({record});
  entities->InitializeWithEntities({record});
  Testing::RunFrames(1);
  const Ref<EntityBehaviour> entity = entities->EntityMap().At(2);
  EXPECT_EQ(entity->Owner().GetComponents<Collider>().size(), 1u) << "the same marker, once";

  // The item's art is replaced by one whose marker is a ball.
  ASSERT_TRUE(pool->AddObject(artWithMarker(true), "item_40", 1));
  cell->Item()->ReloadItem();
  Testing::RunFrames(3);
  const auto colliders = entity->Owner().GetComponents<Collider>();
  ASSERT_EQ(colliders.size(), 1u);
  EXPECT_TRUE(Is<SphereCollider>(colliders[0]));
  // The new art's marker, not the one of the art going out, gave it.
  const Ref<SceneObject> marker = cell->Item()->LoadedItem()->FindChild("entity_2");
  ASSERT_TRUE(marker);
  EXPECT_FALSE(marker->GetComponent<Collider>()->IsEnabled());

  // Then by one whose marker has no shape: the entity stands at the cell, with none of the ball's.
  const Ref<SceneObject> bare = SceneObject::Create("art");
  SceneObject::Create("entity_2", bare.Get());
  ASSERT_TRUE(pool->AddObject(bare, "item_40", 1));
  cell->Item()->ReloadItem();
  Testing::RunFrames(3);
  EXPECT_TRUE(entity->Owner().GetComponents<Collider>().empty());
  EXPECT_EQ(entity->Owner().LocalPosition(), Vector3(0));
}

TEST_F(BoardTest, BoardCountsSkipWhatIsStillBeingBuiltAndAddWhatIsStored) {
  host->Add(8, {1, 1});
  auto building = Record(4, 8, 0, 360);
  building->startTime = Core::TimeUtils::Now() + 30;
  Deliver(BoardOf(6, 4,
                  {Record(1, 8, 0, 0), Record(2, 8, 120, 0), Record(3, 8, 240, 0), building,
                   Record(5, 0, 360, 0)}));
  const auto counts = CellBoardUtils().GetOnBoardItemCounts();
  EXPECT_EQ(counts.size(), 1u);
  EXPECT_EQ(counts.GetOr(8), 3);
  EXPECT_EQ(
      CellBoardUtilsFactory::Instance()->GetCellBoardUtils()->GetOnAndOffBoardItemCounts().GetOr(8),
      3);

  // What storage holds adds to the board's count, and an item only in storage counts too.
  host->Add(4, {1, 1});
  const auto storage = BoardStorageManager::Instance();
  ASSERT_TRUE(storage->StoreBoardItem(8, 2, false, false));
  ASSERT_TRUE(storage->StoreBoardItem(4, 1, false, false));
  auto both = CellBoardUtilsFactory::Instance()->GetCellBoardUtils()->GetOnAndOffBoardItemCounts();
  EXPECT_EQ(both.size(), 2u);
  EXPECT_EQ(both.GetOr(8), 5);
  EXPECT_EQ(both.GetOr(4), 1);
  both[8] = 0;  // the caller's own: the next answer is whole again
  EXPECT_EQ(CellBoardUtils().GetOnAndOffBoardItemCounts().GetOr(8), 5);
  EXPECT_EQ(CellBoardUtils().GetOnBoardItemCounts().GetOr(8), 3);

  // A stored count at the top of the range stays there with the board's three added.
  BoardStorageAccess::UserItems()()->data.GetOr(8)->count = std::numeric_limits<int>::max();
  EXPECT_EQ(CellBoardUtils().GetOnAndOffBoardItemCounts().GetOr(8),
            std::numeric_limits<int>::max());
}

/// A counting service that a scene may name in place of the default one.
class ShelfCounts final : public CellBoardUtils {
 public:
  OrderedMap<int, int> GetOnBoardItemCounts() const override { return {{7, 1}}; }
};
REGISTER_TYPE(ShelfCounts);

/// A class that a scene can name and make, and that counts nothing.
class NotACounter final : public Object {};
REGISTER_TYPE(NotACounter);

// The scene may name the counting service: one that counts is made once and kept. A name that
// makes no counting service, or none, leaves the default service, which is made once.
TEST_F(BoardTest, TheCountingServiceIsTheScenesChoiceOrTheDefault) {
  const auto chosen = [](const std::string& name) {
    const Ref<SceneObject> object = SceneObject::Create("CellBoardUtilsFactory");
    const Ref<CellBoardUtilsFactory> factory = object->AddComponent<CellBoardUtilsFactory>();
    *static_cast<std::string*>(TypeInfo::Find(typeid(CellBoardUtilsFactory))
                                   ->FindField("cellBoardUtilsType")
                                   ->Address(*factory)) = name;
    const Ref<ICellBoardUtils> service = factory->GetCellBoardUtils();
    EXPECT_EQ(factory->GetCellBoardUtils(), service) << name;
    EXPECT_EQ(factory->GetDefaultCellBoardUtils(), factory->GetDefaultCellBoardUtils()) << name;
    EXPECT_EQ(service == factory->GetDefaultCellBoardUtils(), !Is<ShelfCounts>(service)) << name;
    Destroy(*object);
    return service;
  };
  const Ref<ICellBoardUtils> named = chosen("ShelfCounts");
  ASSERT_TRUE(Is<ShelfCounts>(named));
  EXPECT_EQ(named->GetOnBoardItemCounts().GetOr(7), 1);
  for (const std::string name : {"", "NotACounter", "NoSuchCounter"}) {
    const Ref<ICellBoardUtils> service = chosen(name);
    EXPECT_TRUE(service && !Is<ShelfCounts>(service)) << name;
  }
}

// A requirement finds the stored count of its item; the model of the player's items holds
// nothing until its first delivery, and then the dictionary delivered.
TEST_F(BoardTest, ARequirementCountsItsItemInStorageAndTheItemListComesWithItsModel) {
  host->Add(8, {1, 1});
  Deliver(BoardOf(6, 4));
  ASSERT_TRUE(BoardStorageManager::Instance()->StoreBoardItem(8, 2, false, false));
  const auto wanted = [](int itemId) {
    const auto message = New<ItemRequirementMessage>();
    message->itemId = itemId;
    message->requiredCount = 5;
    return Core::ItemRequirement(message);
  };
  EXPECT_EQ(ItemRequirementExtensions::GetNumberInStorage(wanted(8)), 2);
  EXPECT_EQ(ItemRequirementExtensions::GetNumberInStorage(wanted(4)), 0);

  const Ref<UserItemList> list = UserItemList::Instance();
  list->InitGameContextModel(Context(), "UserItems", Core::CacheDataType::User, true);
  EXPECT_FALSE(list->UserItems());
  const auto items = New<UserItemDictionaryMessage>();
  items->data[8] = New<UserItemMessage>(8, 3);
  const auto answer = New<ResponseMessage>();
  answer->gameContext = Bytes();
  answer->deserializedModelMessages = {{"UserInfo", Context().GetCachedMessage("UserInfo")},
                                       {"UserItems", items}};
  Context().UpdateGameContext(*answer, false);
  ASSERT_TRUE(list->UserItems());
  EXPECT_EQ(list->UserItems()->data.At(8)->count, 3);
}

// An item that names the pulse among its behaviours glows from its first art: the material state
// that the same refresh put on the cell after the art came keeps what the pulse did to it.
TEST_F(BoardTest, AnItemThatNamesAPulseGlowsFromItsFirstArt) {
  const auto item = host->Add(8, {1, 1});
  item->prefabName = "board_cottage";  // at hand: it loads within the refresh
  item->behaviours = {"CellMaterialState", "CellPulseEffect"};
  Deliver(BoardOf(6, 4, {Record(4, 8, 0, 0)}));
  Testing::RunFrames(2);
  const Ref<Cell> cell = CellOf(4);
  ASSERT_TRUE(cell && cell->Item()->LoadedItem());
  const Ref<CellMaterialState> state = cell->GetComponent<CellMaterialState>();
  ASSERT_TRUE(state && cell->GetComponent<CellPulseEffect>());
  EXPECT_EQ(state->CurrentStateKey(), "Pulsing");
  std::string walls;
  for (const auto& renderer :
       cell->Item()->LoadedItem()->GetComponentsInChildren<Renderer>(Inactive::Include)) {
    if (renderer->Owner().Name() == "Walls") walls = renderer->SharedMaterial()->GetShader().name;
  }
  EXPECT_EQ(walls, "Custom/BRDF/BRDF Diffuse Pulse");
}

TEST_F(BoardTest, ABuildingCarriesOnlyWhatMayAttachWhileBuiltAndTakesTheRestOnceDone) {
  const auto item = host->Add(8, {1, 1});
  item->buildMaturity = 600;
  item->behaviours = {"OnceBuiltBehaviour", "NoSuchBehaviour", "MarkedToWaitBehaviour",
                      "WhileBuildingBehaviour"};
  auto building = Record(4, 8, 0, 0);
  building->startTime = Core::TimeUtils::Now() + 30;
  Deliver(BoardOf(6, 4, {building}));
  const Ref<Cell> cell = CellOf(4);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->FilteredItemBehaviours(item->behaviours),
            (std::vector<std::string>{"CellBuildingBehaviour", "WhileBuildingBehaviour"}));
  EXPECT_EQ(cell->CellItemPrefabName(8), GardenCell::kBuildingSitePrefabName);
  EXPECT_TRUE(cell->GetComponent<CellBuildingBehaviour>());
  const Ref<WhileBuildingBehaviour> kept = cell->GetComponent<WhileBuildingBehaviour>();
  EXPECT_TRUE(kept);
  EXPECT_FALSE(cell->GetComponent<OnceBuiltBehaviour>());

  // Done: the item's own list comes back as it stands, and the building goes.
  SharedBoard::Instance()->GetCellById(4)->BaseCell().startTime = Core::TimeUtils::Now() - 1;
  EXPECT_EQ(cell->FilteredItemBehaviours(item->behaviours), item->behaviours);
  EXPECT_EQ(cell->CellItemPrefabName(8), "item_8");
  cell->RefreshCellItem(false);
  Testing::RunFrames(1);
  EXPECT_FALSE(cell->GetComponent<CellBuildingBehaviour>());
  EXPECT_EQ(cell->GetComponent<WhileBuildingBehaviour>(), kept);
  EXPECT_TRUE(cell->GetComponent<OnceBuiltBehaviour>());
}

/// An expansion whose scene rectangle is (x, y, width, height).
Ref<ExpansionMessage> ExpansionAt(int expansionId, int x, int y, int width, int height,
                                  int fertilizeCost = 0) {
  auto expansion = New<ExpansionMessage>();
  expansion->expansionId = expansionId;
  expansion->x = y * 120;
  expansion->z = x * 120;
  expansion->width = height * 120;
  expansion->height = width * 120;
  expansion->fertilizeCost = fertilizeCost;
  expansion->maturity = 600;
  return expansion;
}

/// Starts whatever a sign asks to start.
class TestExpansionListener final : public IExpansionFeatureListener {
 public:
  bool StartUserExpansion(int expansionId) override {
    started.push_back(expansionId);
    return true;
  }
  void FinishUserExpansion(int expansionId, int groundTileId) override {}
  std::vector<int> started;
};

void DefineExpansions(std::vector<Ref<ExpansionMessage>> expansions) {
  auto list = New<ExpansionDictionaryMessage>();
  for (const auto& expansion : expansions) list->data[expansion->expansionId] = expansion;
  SharedExpansionList::Instance()->SetData(list);
}

TEST_F(BoardTest, AnExpansionBordersTheBoardAlongAnEdgeOnly) {
  Deliver(BoardOf(10, 10));
  BoardExpansionFeatureModel model;
  EXPECT_TRUE(model.IsAdjacentExpansion(*ExpansionAt(1, 10, 2, 5, 5)));
  EXPECT_FALSE(model.IsAdjacentExpansion(*ExpansionAt(2, 10, 10, 5, 5)));
  EXPECT_FALSE(model.IsAdjacentExpansion(*ExpansionAt(3, 5, 5, 10, 10)));
  auto locked = ExpansionAt(4, 10, 2, 5, 5);
  locked->flags = FLAG_LOCKED;
  EXPECT_FALSE(model.IsAdjacentExpansion(*locked));
  EXPECT_EQ(ExpansionMessageExtensions::GetCenter(*ExpansionAt(5, 0, 0, 3, 5)),
            CellBoardExtensions::ServerToClientVector(Vector3(300, 0, 180)));
  EXPECT_EQ(ExpansionMessageExtensions::GetExpansionKey(*ExpansionAt(12, 0, 0, 1, 1)),
            "expansion12");
}

TEST_F(BoardTest, AnExpansionIsCompleteOnlyOnceItsTimeIsUpAndItWasClicked) {
  using State = UserExpansionMessage::UserExpansionState;
  const int64_t now = Core::TimeUtils::Now();
  struct Case {
    int64_t matureTime;
    State state;
    bool mature, complete, canFertilize;
  };
  for (const Case& c : {Case{0, State::Complete, true, true, false},
                        Case{now - 5, State::NeedClick, true, false, true},
                        Case{now + 600, State::Complete, false, false, true},
                        Case{0, State::NeedClick, true, false, false}}) {
    UserExpansionMessage expansion(1, c.matureTime);
    expansion.state = static_cast<int32_t>(c.state);
    SCOPED_TRACE(testing::Message() << c.matureTime - now << " s, state " << expansion.state);
    EXPECT_EQ(UserExpansionMessageExtensions::IsMature(expansion), c.mature);
    EXPECT_EQ(UserExpansionMessageExtensions::IsComplete(expansion), c.complete);
    EXPECT_EQ(UserExpansionMessageExtensions::CanFertilize(expansion), c.canFertilize);
    UserExpansionMessageExtensions::Fertilize(expansion);
    EXPECT_TRUE(UserExpansionMessageExtensions::IsMature(expansion));
    EXPECT_FALSE(UserExpansionMessageExtensions::CanFertilize(expansion));
  }
}

TEST_F(BoardTest, AGrantedExpansionJoinsTheOutlineBeforeAnyoneRebuilds) {
  DefineExpansions({ExpansionAt(7, 10, 0, 5, 10)});
  Deliver(BoardOf(10, 10));
  const auto model = SharedBoard::Instance();
  EXPECT_EQ(model->BoundingRect(), Core::IntRect(0, 0, 10, 10));  // cached now

  const Ref<SceneObject> featureObject = SceneObject::Create("Expansions feature");
  featureObject->SetActive(false);
  const auto feature = featureObject->AddComponent<BoardExpansionFeature>();
  feature->SetFeatureModelType("BoardExpansionFeatureModel");
  feature->SetExpansionWrapperPrefab(SceneObject::CreateTemplate("Wrapper"));
  featureObject->SetActive(true);

  std::vector<std::string> heard;
  const Subscription started = BoardExpansionFeatureModel::OnExpansionStarted().Subscribe(
      Closure([&](int id) { heard.push_back("started " + std::to_string(id)); }));
  const Subscription added =
      BoardExpansionFeatureModel::OnExpansionAdded().Subscribe(Closure([&](int id) {
        heard.push_back("added " + std::to_string(id) + " " + model->BoundingRect().ToString());
      }));
  ASSERT_TRUE(BoardExpansionFeature::GrantExpansion(7));
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0], "started 7");
  EXPECT_EQ(heard[1], "added 7 " + Core::IntRect(0, 0, 15, 10).ToString());
  EXPECT_TRUE(UserExpansionMessageExtensions::IsComplete(*model->UserExpansion(7)));
  EXPECT_FALSE(BoardExpansionFeature::GrantExpansion(7));
  EXPECT_EQ(heard.size(), 2u);
  // The board manager's grid has grown to take it in.
  EXPECT_TRUE(manager->IsPositionValid(Vector3(12, 0, 5)));
}

// Before the board's data comes there is no record to keep an expansion in: a grant is refused and
// tells no one, where it told the quests and the rebuilders of an expansion that was then let go.
TEST_F(BoardTest, AnExpansionGrantedBeforeTheBoardsDataIsRefused) {
  DefineExpansions({ExpansionAt(7, 10, 0, 5, 10)});
  const Ref<SceneObject> featureObject = SceneObject::Create("Expansions feature");
  featureObject->SetActive(false);
  const auto feature = featureObject->AddComponent<BoardExpansionFeature>();
  feature->SetFeatureModelType("BoardExpansionFeatureModel");
  const Ref<SceneObject> wrapper = SceneObject::CreateTemplate("Wrapper");
  wrapper->AddComponent<Expansion::ExpansionBehaviour>();
  feature->SetExpansionWrapperPrefab(wrapper);
  featureObject->SetActive(true);
  int heard = 0;
  const Subscription started =
      BoardExpansionFeatureModel::OnExpansionStarted().Subscribe(Closure([&](int) { ++heard; }));
  const Subscription added =
      BoardExpansionFeatureModel::OnExpansionAdded().Subscribe(Closure([&](int) { ++heard; }));

  EXPECT_FALSE(BoardExpansionFeature::CanGrantExpansion(7));
  EXPECT_FALSE(BoardExpansionFeature::GrantExpansion(7));
  EXPECT_EQ(heard, 0);

  Deliver(BoardOf(10, 10));
  EXPECT_TRUE(BoardExpansionFeature::GrantExpansion(7));
  EXPECT_EQ(heard, 2);
  EXPECT_TRUE(SharedBoard::Instance()->UserExpansion(7));
}

// A wrapper template saved without its behaviour makes wrappers that could show no sign: none of
// them stands on the board, nameable as the plot's, and the plots after it still get theirs.
TEST_F(BoardTest, AWrapperWithoutItsBehaviourIsNotLeftStandingOnThePlot) {
  DefineExpansions({ExpansionAt(7, 10, 0, 5, 10), ExpansionAt(8, 0, 10, 10, 5)});
  const Ref<SceneObject> featureObject = SceneObject::Create("Expansions feature");
  featureObject->SetActive(false);
  const auto feature = featureObject->AddComponent<BoardExpansionFeature>();
  feature->SetFeatureModelType("BoardExpansionFeatureModel");
  feature->SetExpansionWrapperPrefab(SceneObject::CreateTemplate("Wrapper"));
  featureObject->SetActive(true);
  Testing::ExpectLoggedError("missing component of type Tarnix.Expansion.ExpansionBehaviour");
  Deliver(BoardOf(10, 10));
  Testing::RunFrames(1);
  ASSERT_TRUE(feature->ExpansionViewContainer());
  EXPECT_EQ(feature->ExpansionViewContainer()->ChildCount(), 0) << "left standing bare";
  EXPECT_FALSE(BoardExpansionFeature::GetActiveExpansionWithExpansionId(7));
  EXPECT_FALSE(BoardExpansionFeature::GetActiveExpansionWithExpansionId(8));
  EXPECT_GE(Testing::CountLogged("missing component of type Tarnix.Expansion.ExpansionBehaviour"),
            2)
      << "every plot tried its own";
}

TEST_F(BoardTest, ASignGrowsWhenStartedAndClearsAwayWhenPaidOff) {
  DefineExpansions({ExpansionAt(3, 10, 0, 5, 10, /*fertilizeCost=*/40),
                    ExpansionAt(4, 0, 10, 10, 5, /*fertilizeCost=*/40)});
  Deliver(BoardOf(10, 10));
  auto model = New<BoardExpansionFeatureModel>();
  auto listener = New<TestExpansionListener>();
  const Ref<SceneObject> object = SceneObject::Create("Sign");
  const auto sign = object->AddComponent<Expansion::ExpansionSignBehaviour>();
  sign->Setup(3, model, listener);
  ASSERT_TRUE(sign->GetAnimator());
  sign->GetAnimator()->Update(0);
  EXPECT_TRUE(sign->IsIdle());
  EXPECT_EQ(sign->ExpansionModel()->MatureTime(), std::numeric_limits<int64_t>::max());
  EXPECT_FALSE(sign->IsExpansionTimerFinished());

  ASSERT_TRUE(sign->StartExpansion());
  EXPECT_EQ(listener->started, std::vector<int>{3});
  sign->GetAnimator()->Update(0);
  EXPECT_TRUE(sign->IsExpanding());
  sign->FinishExpansionTimer();
  sign->GetAnimator()->Update(0);
  EXPECT_TRUE(sign->IsReadyToCleanup());

  // Started, with nine minutes to go: paying finishes it, once.
  SharedBoard::Instance()->AddUserExpansion(
      New<UserExpansionMessage>(3, Core::TimeUtils::Now() + 540));
  sign->Setup(3, model, listener);
  EXPECT_FALSE(sign->StartExpansion());
  EXPECT_FALSE(sign->ExpansionFertilize());  // no favor yet
  host->favor = 100;
  ASSERT_TRUE(sign->ExpansionFertilize());
  EXPECT_EQ(host->favor, 60);
  EXPECT_EQ(QueuedNames(Events()),
            (std::vector<std::string>{"FertilizeExpansionChangeEventMessage"}));
  EXPECT_TRUE(sign->IsExpansionTimerFinished());
  EXPECT_FALSE(sign->ExpansionFertilize());

  // A price that falls while it is paid: the server hears the price that was taken.
  SharedBoard::Instance()->AddUserExpansion(
      New<UserExpansionMessage>(4, Core::TimeUtils::Now() + 540));
  const auto other =
      SceneObject::Create("Other sign")->AddComponent<Expansion::ExpansionSignBehaviour>();
  other->Setup(4, model, listener);
  host->fallingPrice = true;
  ASSERT_TRUE(other->ExpansionFertilize());
  const auto paid =
      As<FertilizeExpansionChangeEventMessage>(Events().ChangeEvents().ToArray().back());
  ASSERT_TRUE(paid);
  EXPECT_EQ(paid->proratedFertilizeCost, 60 - host->favor);
}

// A price that has grown past the player's favor between the check and the payment is not taken:
// the server hears of nothing and the expansion goes on, where it was finished for nothing.
TEST_F(BoardTest, ASignsPriceGrownPastTheFavorBeforeItIsTakenFinishesNothing) {
  DefineExpansions({ExpansionAt(3, 10, 0, 5, 10, /*fertilizeCost=*/40)});
  Deliver(BoardOf(10, 10));
  SharedBoard::Instance()->AddUserExpansion(
      New<UserExpansionMessage>(3, Core::TimeUtils::Now() + 540));
  const auto sign = SceneObject::Create("Sign")->AddComponent<Expansion::ExpansionSignBehaviour>();
  sign->Setup(3, New<BoardExpansionFeatureModel>(), New<TestExpansionListener>());
  host->risingPrice = true;
  host->favor = 41;  // the price read by the check
  EXPECT_FALSE(sign->ExpansionFertilize());
  EXPECT_EQ(host->favor, 41);
  EXPECT_TRUE(QueuedNames(Events()).empty());
  EXPECT_FALSE(sign->IsExpansionTimerFinished());
}

// Two fingers on a sign in one frame, or a second tap before the server has the expansion, start
// it once: the quests hear of one start, where each press started it again.
TEST_F(BoardTest, ASignTappedTwiceStartsItsExpansionOnce) {
  DefineExpansions({ExpansionAt(3, 10, 0, 5, 10)});
  Deliver(BoardOf(10, 10));
  auto listener = New<TestExpansionListener>();
  const auto sign = SceneObject::Create("Sign")->AddComponent<Expansion::ExpansionSignBehaviour>();
  sign->Setup(3, New<BoardExpansionFeatureModel>(), listener);
  ASSERT_TRUE(sign->StartExpansion());
  EXPECT_FALSE(sign->StartExpansion());
  Testing::RunFrames(1);
  EXPECT_FALSE(sign->StartExpansion());
  EXPECT_EQ(listener->started, std::vector<int>{3});
  sign->GetAnimator()->Update(0);
  EXPECT_TRUE(sign->IsExpanding());
}

// Putting a sign's object away sends its graph back to idle with its parameters as authored. It
// comes back growing, also before the server has the expansion, and cleared away once its time
// is up, where it stood idle again over a started expansion.
TEST_F(BoardTest, ASignPutAwayComesBackAsItsExpansionStands) {
  DefineExpansions({ExpansionAt(3, 10, 0, 5, 10)});
  Deliver(BoardOf(10, 10));
  const auto sign = SceneObject::Create("Sign")->AddComponent<Expansion::ExpansionSignBehaviour>();
  sign->Setup(3, New<BoardExpansionFeatureModel>(), New<TestExpansionListener>());
  const auto putAwayAndBack = [&] {
    sign->Owner().SetActive(false);
    Testing::RunFrames(1);
    sign->Owner().SetActive(true);
    Testing::RunFrames(2);
  };
  ASSERT_TRUE(sign->StartExpansion());
  Testing::RunFrames(2);
  ASSERT_TRUE(sign->IsExpanding());
  putAwayAndBack();
  EXPECT_TRUE(sign->IsExpanding());

  sign->FinishExpansionTimer();
  Testing::RunFrames(2);
  ASSERT_TRUE(sign->IsReadyToCleanup());
  putAwayAndBack();
  EXPECT_TRUE(sign->IsReadyToCleanup());
}

// A wrapper saved without its sign's template takes itself away, at the end of the frame; an
// expansion that joins the board before then finds it with no sign to show, not a sign to make.
TEST_F(BoardTest, AWrapperWithoutASignTemplateShowsNoSignOnItsWayOut) {
  DefineExpansions({ExpansionAt(3, 10, 0, 5, 10), ExpansionAt(4, 0, 10, 10, 5)});
  Deliver(BoardOf(10, 10));
  const Ref<SceneObject> object = SceneObject::Create("Wrapper");
  const auto wrapper = object->AddComponent<Expansion::ExpansionBehaviour>();
  wrapper->Setup(3, New<BoardExpansionFeatureModel>(), New<TestExpansionListener>());
  ASSERT_TRUE(wrapper->ShouldShowExpansionSign());

  BoardExpansionFeatureModel::OnExpansionAdded().Invoke(4);
  EXPECT_FALSE(wrapper->ExpansionSign());
  Testing::RunFrames(1);
  EXPECT_FALSE(object);
}

// A sign template saved without its behaviour makes signs that no tap could start: none stands on
// the plot, and each rebuild of the sign leaves no copy of the last behind.
TEST_F(BoardTest, ASignWithoutItsBehaviourIsNotLeftStandingOverThePlot) {
  DefineExpansions({ExpansionAt(3, 10, 0, 5, 10), ExpansionAt(4, 0, 10, 10, 5)});
  Deliver(BoardOf(10, 10));
  const Ref<SceneObject> object = SceneObject::Create("Wrapper");
  const auto wrapper = object->AddComponent<Expansion::ExpansionBehaviour>();
  wrapper->SetExpansionSignWrapperPrefab(SceneObject::CreateTemplate("Sign"));
  Testing::ExpectLoggedError("missing component of type Tarnix.Expansion.ExpansionSignBehaviour");
  wrapper->Setup(3, New<BoardExpansionFeatureModel>(), New<TestExpansionListener>());
  BoardExpansionFeatureModel::OnExpansionAdded().Invoke(4);
  BoardExpansionFeatureModel::OnExpansionAdded().Invoke(4);
  Testing::RunFrames(1);
  EXPECT_FALSE(wrapper->ExpansionSign());
  EXPECT_EQ(object->ChildCount(), 0) << "left standing bare";
}

TEST_F(BoardTest, APlotBeingBuiltIsLaidWithConstructionAndAWallWhereItMeetsTheEdge) {
  const struct {
    int x, y, width, height;
    std::vector<Vector3> tiles;
    std::optional<std::pair<Vector3, float>> wall;  // where, and its turn about the up axis
  } kCases[] = {
      {0, 3, 2, 2, {{0, 0, 3}, {0, 0, 4}, {1, 0, 3}, {1, 0, 4}}, {{Vector3(-0.5f, 0, 3), 90}}},
      {4, 0, 2, 1, {{4, 0, 0}, {5, 0, 0}}, {{Vector3(4, 0, -0.5f), 0}}},
      {4, 3, 2, 2, {{4, 0, 3}, {4, 0, 4}, {5, 0, 3}, {5, 0, 4}}, std::nullopt},
      // Larger than any grid holds, as a spoiled record names it: no tiles, where a million of
      // them were asked for.
      {4, 3, 1025, 1025, {}, std::nullopt},
  };
  // The display sits on a sign, on its plot's wrapper, on the board: the pieces go on the board.
  const Ref<SceneObject> board = SceneObject::Create("Board");
  const Ref<SceneObject> wrapper = SceneObject::Create("Wrapper", board.Get());
  const auto display = SceneObject::Create("Sign", wrapper.Get())
                           ->AddComponent<Expansion::ExpansionProgressDisplay>();
  const auto pool = Core::ObjectPoolFactory::GetObjectPool();
  for (const auto& [x, y, width, height, tiles, wall] : kCases) {
    SCOPED_TRACE(testing::Message() << x << "," << y);
    DefineExpansions({ExpansionAt(9, x, y, width, height)});
    if (width * height > 1 << 20) Testing::ExpectLoggedError("more than a grid holds");
    for (size_t i = 0; i < tiles.size(); ++i) {
      ASSERT_TRUE(pool->AddObject(
          SceneObject::Create("tile"),
          Expansion::ExpansionProgressDisplay::EXPANSION_GROUND_TILE_PREFAB_NAME, 4));
    }
    ASSERT_TRUE(
        pool->AddObject(SceneObject::Create("wall"),
                        Expansion::ExpansionProgressDisplay::EXPANSION_WALL_TILE_PREFAB_NAME, 1));
    const Expansion::ExpansionModel model(SharedExpansionList::Instance()->GetExpansionById(9),
                                          nullptr);
    display->ShowExpansionBlock(model, false);
    Testing::RunFrames(2);

    const Ref<SceneObject> block = display->ExpansionBlock();
    ASSERT_TRUE(block);
    EXPECT_EQ(block->Parent(), board.Get());
    const auto instantiator = block->GetComponent<Items::ItemInstantiator>();
    ASSERT_TRUE(instantiator) << "the pieces load through the block's own";
    if (!tiles.empty() || wall) {
      EXPECT_EQ(instantiator->PrefabName(),
                wall ? Expansion::ExpansionProgressDisplay::EXPANSION_WALL_TILE_PREFAB_NAME
                     : Expansion::ExpansionProgressDisplay::EXPANSION_GROUND_TILE_PREFAB_NAME);
    }
    std::vector<Vector3> laid;
    std::vector<std::pair<Vector3, float>> walls;
    for (SceneObject* piece : block->Children()) {
      if (piece->Name() == "tile") laid.push_back(piece->LocalPosition());
      if (piece->Name() == "wall")
        walls.emplace_back(piece->LocalPosition(), piece->LocalEulerAngles().y);
    }
    EXPECT_EQ(laid, tiles);
    ASSERT_EQ(walls.size(), wall ? 1u : 0u);
    if (wall) {
      EXPECT_EQ(walls[0].first, wall->first);
      EXPECT_NEAR(walls[0].second, wall->second, 0.01f);
    }

    display->hideExpansionBlock(model);
    EXPECT_FALSE(display->ExpansionBlock());
    pool->Clear();
  }
}

TEST_F(BoardTest, APlotsConstructionGoesWithItsDisplayAndIsNeverLaidTwice) {
  // The pieces stand on the board beside the sign, so nothing takes them down but the display.
  const Ref<SceneObject> board = SceneObject::Create("Board");
  const Ref<SceneObject> wrapper = SceneObject::Create("Wrapper", board.Get());
  const Ref<SceneObject> sign = SceneObject::Create("Sign", wrapper.Get());
  const auto display = sign->AddComponent<Expansion::ExpansionProgressDisplay>();
  DefineExpansions({ExpansionAt(9, 4, 3, 1, 1)});
  const Expansion::ExpansionModel model(SharedExpansionList::Instance()->GetExpansionById(9),
                                        nullptr);
  const auto blocks = [&] {
    int count = 0;
    for (SceneObject* child : board->Children()) count += child->Name() == "ExpansionBlock";
    return count;
  };

  display->ShowExpansionBlock(model, false);
  const Ref<SceneObject> first = display->ExpansionBlock();
  display->ShowExpansionBlock(model, false);
  Testing::RunFrames(1);
  EXPECT_FALSE(first);
  EXPECT_EQ(blocks(), 1);

  Destroy(sign);
  Testing::RunFrames(1);
  EXPECT_EQ(blocks(), 0);
}

/// A board whose item art comes in a bundle that the game doesn't ship, and whose download fails.
class LostBuildingArtTest : protected Testing::DownloadedArt, public BoardTest {
 protected:
  LostBuildingArtTest()
      : DownloadedArt({{"item_7", ""}},
                      {{"board_cells/CellBuildingStateMachine.graph.yaml", kBuildingGraph}}),
        BoardTest(content.Options()) {}

  // The building's graph as the game ships it: it waits for the art, then counts down.
  static constexpr char kBuildingGraph[] = R"(
parameters: {BuildingTimerFinished: bool, BuildingLoadDone: bool}
states:
  Loading:
    to: {Built: BuildingTimerFinished, Building: BuildingLoadDone and not BuildingTimerFinished}
  Building:
    behaviours: CellBuildingTimerStateMachineBehaviour
    to: {Built: BuildingTimerFinished}
  Built: {}
)";

  void BeforeLogin() override { UseLocalServer(); }

  void SetUp() override {
    BoardTest::SetUp();
    StartSlowDownloads(server);
    server.interceptDownload = [](const HttpRequest& request) -> std::optional<HttpResponse> {
      if (request.url.find("garden") == std::string::npos) return std::nullopt;
      return HttpResponse::Reply(503);
    };
  }
};

// A building's time is its record's, whether or not its art came: one whose art is lost on the
// way is still told that it is building, and ends when its time runs out.
TEST_F(LostBuildingArtTest, ABuildingWhoseArtIsLostStillEndsOnTime) {
  host->Add(7, {1, 1});
  auto record = Record(1, 7);
  record->startTime = Core::TimeUtils::Now() + 60;
  Deliver(BoardOf(6, 4, {record}));
  const Ref<Cell> cell = CellOf(1);
  ASSERT_TRUE(cell);
  const auto building = cell->Owner().GetComponent<CellBuildingBehaviour>();
  ASSERT_TRUE(building);
  ASSERT_TRUE(cell->Item()->IsLoadingItem()) << "the art waits for its bundle";
  std::vector<uint64_t> finished;
  const Subscription finalized = Cell::CellBuildingFinalized().Subscribe(
      Closure([&](Cell& built) { finished.push_back(built.CellId()); }));
  ASSERT_TRUE(Testing::RunUntil([&] { return !cell->Item()->IsLoadingItem(); }));
  ASSERT_FALSE(cell->Item()->LoadedItem());
  const auto animator = cell->Owner().GetComponent<Animator>();
  EXPECT_TRUE(animator->GetBool(CellBuildingBehaviour::kBuildingLoadDone));
  Testing::RunSeconds(61);
  EXPECT_EQ(finished, std::vector<uint64_t>{1});
}

/// A plot whose construction pieces come in a bundle that the game doesn't ship, and whose
/// download fails.
class LostConstructionArtTest : protected Testing::DownloadedArt, public BoardTest {
 protected:
  LostConstructionArtTest()
      : DownloadedArt({{Expansion::ExpansionProgressDisplay::EXPANSION_GROUND_TILE_PREFAB_NAME, ""},
                       {Expansion::ExpansionProgressDisplay::EXPANSION_WALL_TILE_PREFAB_NAME, ""}}),
        BoardTest(content.Options()) {}

  void BeforeLogin() override { UseLocalServer(); }

  void SetUp() override {
    BoardTest::SetUp();
    StartSlowDownloads(server);
    server.interceptDownload = [](const HttpRequest& request) -> std::optional<HttpResponse> {
      if (request.url.find("garden") == std::string::npos) return std::nullopt;
      return HttpResponse::Reply(503);
    };
  }
};

// Pieces whose art is lost on the way lay nothing: what the loader gives in their place goes,
// rather than stand on the plot as empty pieces until the display is taken down.
TEST_F(LostConstructionArtTest, APlotWhosePiecesAreLostIsLaidWithNothing) {
  const Ref<SceneObject> board = SceneObject::Create("Board");
  const Ref<SceneObject> wrapper = SceneObject::Create("Wrapper", board.Get());
  const auto display = SceneObject::Create("Sign", wrapper.Get())
                           ->AddComponent<Expansion::ExpansionProgressDisplay>();
  DefineExpansions({ExpansionAt(9, 0, 3, 2, 2)});
  const Expansion::ExpansionModel model(SharedExpansionList::Instance()->GetExpansionById(9),
                                        nullptr);
  display->ShowExpansionBlock(model, false);
  const Ref<SceneObject> block = display->ExpansionBlock();
  ASSERT_TRUE(block);
  // Each piece's download is refused after a second, and its load ends.
  Testing::RunSeconds(20);
  EXPECT_TRUE(block->Children().empty()) << block->Children().size() << " stand-ins laid";
}

// This content has no slot template either: a grid's slots, which load it to be seen, are left
// bare rather than each holding the loader's empty stand-in.
TEST_F(LostConstructionArtTest, GridSlotsWhoseTemplateIsLostHoldNothing) {
  const auto grid = New<Grid>();
  grid->SetupWithBoundingRects(Core::IntRect(0, 0, 2, 1), {});
  Testing::RunSeconds(3);
  ASSERT_TRUE(grid->View());
  const auto slots = grid->View()->GetComponentsInChildren<SimpleGridSlot>();
  ASSERT_EQ(slots.size(), 2u);
  for (const auto& slot : slots) EXPECT_TRUE(slot->Owner().Children().empty());
}

}  // namespace
}  // namespace Tarnix::CellBoard
