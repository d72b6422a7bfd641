#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "assets/pools/object_pool.h"
#include "assets/templates/prefab_loader.h"
#include "base/errors.h"
#include "client/change_events/change_event_controller.h"
#include "client/context/game_context_controller.h"
#include "dormant/board/effects/cell_effects.h"
#include "dormant/board/effects/highlight_grid_on_cell_drag.h"
#include "dormant/board/expansions/expansion_feature_model.h"
#include "dormant/board/grid/grid_highlight.h"
#include "dormant/board/host/cell_board_host.h"
#include "dormant/board/items/simple_cell_board_item.h"
#include "dormant/board/model/board_storage_type_map.h"
#include "dormant/board/model/expansion_list.h"
#include "dormant/board/modes/edit_modes.h"
#include "dormant/board/storage/board_storage_manager.h"
#include "dormant/board/walls/board_walls.h"
#include "dormant/board/walls/wall_decorations.h"
#include "engine/input/pointer_event.h"
#include "engine/runtime/engine.h"
#include "engine/scene/scene_object.h"
#include "game_data/items/item_instantiator.h"
#include "input/touch/selectable_object.h"
#include "input/touch/selection_manager.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"
#include "protocol/messages/dormant/board/decoration_events.gen.h"
#include "protocol/messages/dormant/board/wall_tile_events.gen.h"
#include "tests/dormant/board/board_client_test.h"
#include "tests/dormant/board/board_test_host.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/client/client_test.h"
#include "tests/support/game/downloaded_art.h"
#include "ui/visuals/merging/mesh_merge.h"

namespace Tarnix::CellBoard {
namespace {

using Core::DeselectionTrigger;
using Core::SelectionManager;

constexpr int kTile = 1;
constexpr int kPicture = 50;

/// A component of a picture that fails at each change of its wall.
struct Stubborn final : Component, IWallDecoration {
  void OnParentDecoration(WallBlock&) override { throw InvalidOperationError("Not up."); }
  void OnDeparentDecoration(WallBlock&) override { throw InvalidOperationError("Not down."); }
};

class WallsTest : public Testing::BoardClientTest<Testing::AddedItemsHost> {
 protected:
  using BoardClientTest::BoardClientTest;

  void BeforeLogin() override {
    host->Add(kTile);
    host->Add(kPicture, {1, 2})->storable = true;
  }

  void SetUp() override {
    BoardClientTest::SetUp();
    Pool("item_" + std::to_string(kTile), 40, true);
    Pool("item_" + std::to_string(kPicture), 10, false);
  }

  void TearDown() override {
    CellBoardHostLocator::Set(nullptr);
    GameModes::WallEditMode::tileId = 0;
    ClientTest::TearDown();
  }

  static void Pool(const std::string& name, int count, bool wallTile) {
    for (int i = 0; i < count; ++i) {
      const Ref<SceneObject> art = SceneObject::Create(name);
      if (wallTile) art->AddComponent<WallBlock>();
      Core::ObjectPoolFactory::GetObjectPool()->AddObject(art, name, 1000);
    }
  }

  static Ref<WallMessage> Wall(int serverX, int serverZ, int rotation, int decoration = 0) {
    const auto wall = New<WallMessage>();
    wall->itemId = kTile;
    wall->x = serverX;
    wall->z = serverZ;
    wall->rotation = rotation;
    if (decoration > 0) {
      wall->decoration = New<WallDecorationMessage>();
      wall->decoration->itemId = decoration;
    }
    return wall;
  }

  /// A board `width` along the scene's x and `height` along its z, with a wall tile on every place
  /// of both walls up to `wallsX` along x; `decorated` places of the x-axis wall carry a picture,
  /// of item `picture`.
  void Deliver(int width, int height, int wallsX, std::vector<int> decorated = {},
               int picture = kPicture, std::vector<Ref<WallMessage>> extra = {}) {
    const auto board = New<BoardMessage>();
    board->width = height * 120;  // the server's x runs along the scene's z
    board->height = width * 120;
    board->boardVersion = 1;
    board->walls = New<WallFeatureMessage>();
    for (int i = 0; i < wallsX; ++i) {
      const bool hasPicture = std::ranges::find(decorated, i) != decorated.end();
      board->walls->walls.push_back(Wall(0, i * 120, 0, hasPicture ? picture : 0));
    }
    for (int j = 0; j < height; ++j) board->walls->walls.push_back(Wall(j * 120, 0, 90));
    for (auto& wall : extra) board->walls->walls.push_back(std::move(wall));
    const auto answer = New<ResponseMessage>();
    answer->gameContext = Bytes();
    answer->deserializedModelMessages = {{"UserInfo", Context().GetCachedMessage("UserInfo")}};
    answer->deserializedModelMessages["Board"] = board;
    Context().UpdateGameContext(*answer, false);
  }

  Ref<BoardWallFeature> MakeWalls() {
    const auto walls = SceneObject::Create("Walls feature")->AddComponent<BoardWallFeature>();
    walls->ProgressCompleteEvent += Closure([this](Core::IProgressNotifier&) { ++completions; });
    Testing::RunFrames(1);
    return walls;
  }

  /// The wall at x = 3 of the walls of an 8 by 6 board, delivered and built, with `stored` tiles of
  /// `itemId` in storage to switch it to.
  Ref<WallBlock> WallAtThreeWithStored(BoardWallFeature& walls, int itemId, int stored) {
    Deliver(8, 6, 8);
    Testing::RunFrames(3);
    EXPECT_TRUE(BoardStorageManager::Instance()->StoreBoardItem(itemId, stored, true, false));
    const Ref<WallBlock> tile = walls.GetWallWithCoordinates(3.0f, 0.0f, Quaternion());
    EXPECT_TRUE(tile);
    return tile;
  }

  static std::vector<Ref<WallBlock>> Tiles(const BoardWallFeature& walls) {
    return walls.View() ? walls.View()->GetComponentsInChildren<WallBlock>()
                        : std::vector<Ref<WallBlock>>{};
  }

  int completions = 0;
};

// A tile at server (0, 360) unturned stands half a unit behind x 3 on the wall along x; one at
// server (240, 0) turned stands behind z 2 on the other wall; lookups find them by position, and
// the projected lookup always picks a wall.
TEST_F(WallsTest, TilesStandBehindTheirLinesAndAreFoundByPosition) {
  const auto walls = MakeWalls();
  Deliver(8, 6, 8);
  Testing::RunFrames(3);
  ASSERT_EQ(Tiles(*walls).size(), 14u);
  EXPECT_EQ(walls->Progress(), 1);
  EXPECT_EQ(completions, 1);

  const Ref<WallBlock> x3 = walls->GetWallWithCoordinates(3.0f, 0.0f, Quaternion());
  ASSERT_TRUE(x3);
  EXPECT_EQ(x3->Owner().Name(), "Wall x:0 z:360");
  const Vector3 at = x3->Owner().Position();
  EXPECT_NEAR(at.x, 3, 1e-4f);
  EXPECT_NEAR(at.z, -0.5f, 1e-4f);
  EXPECT_EQ(x3->Orientation(), WallOrientation::Z);

  // A press on a tile lets go of what was selected on the board.
  const auto selected = SceneObject::Create("Selected");
  SelectionManager::Instance()->SelectObject(selected);
  ASSERT_TRUE(SelectionManager::Instance()->IsSelected(selected));
  const Ref<DeselectionTrigger> trigger = x3->GetComponent<DeselectionTrigger>();
  ASSERT_TRUE(trigger);
  PointerEventData press;
  trigger->OnPointerDown(press);
  EXPECT_FALSE(SelectionManager::Instance()->IsSelected(selected));

  const Ref<WallBlock> z2 = walls->GetWallWithCoordinates(0.0f, 2.0f, FromEuler({0, 90, 0}));
  ASSERT_TRUE(z2);
  EXPECT_NEAR(z2->Owner().Position().x, -0.5f, 1e-4f);
  EXPECT_NEAR(z2->Owner().Position().z, 2, 1e-4f);
  EXPECT_EQ(z2->Orientation(), WallOrientation::X);

  EXPECT_EQ(walls->GetWallWithCoordinates(Vector3(2.4f, 0, -0.5f), Quaternion())->Owner().Name(),
            "Wall x:0 z:240");
  EXPECT_FALSE(walls->GetWallWithCoordinates(Vector3(1, 0, 1), Quaternion()));
  EXPECT_EQ(walls->GetProjectedWallWithCoordinates(Vector3(1, 0, 3), Quaternion()),
            walls->GetWallWithCoordinates(0.0f, 3.0f, FromEuler({0, 90, 0})));
}

// A picture two slots wide on the unturned tile at x 3 hangs from 3 to 4 on the x-axis wall's
// grid. After an expansion the walls follow the longer edge, and the picture is where it was.
TEST_F(WallsTest, WallsFollowTheOutlineAfterAnExpansionAndPicturesStayPut) {
  auto list = New<ExpansionDictionaryMessage>();
  auto expansion = New<ExpansionMessage>();
  expansion->expansionId = 7;
  expansion->z = 8 * 120;  // client x 8
  expansion->height = 2 * 120;
  expansion->width = 6 * 120;
  expansion->maturity = 600;
  list->data[7] = expansion;
  SharedExpansionList::Instance()->SetData(list);

  const auto walls = MakeWalls();
  Deliver(8, 6, 10, {3});
  Testing::RunFrames(3);
  ASSERT_EQ(Tiles(*walls).size(), 14u) << "the two places past the edge wait for the expansion";
  const auto picture = walls->GetWallWithCoordinates(3.0f, 0.0f, Quaternion())->GetDecoration();
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->Size(), Core::IntVector2(2, 1));
  EXPECT_EQ(picture->GridRotation(), 0);
  EXPECT_EQ(picture->GridPosition(), Core::IntVector2(3, 0));
  EXPECT_NEAR(picture->Owner().Position().x, 3.5f, 1e-4f);
  EXPECT_NEAR(picture->Owner().Position().z, -0.5f, 1e-4f);
  Grid& grid = walls->DecoGrid()->ZGrid();
  EXPECT_TRUE(grid.GetSlotAtPosition({3, 0})->ContainsObject());
  EXPECT_TRUE(grid.GetSlotAtPosition({4, 0})->ContainsObject());
  EXPECT_FALSE(grid.GetSlotAtPosition({5, 0})->ContainsObject());

  // The expansion joins the board.
  const Ref<SceneObject> featureObject = SceneObject::Create("Expansions feature");
  featureObject->SetActive(false);
  const auto feature = featureObject->AddComponent<BoardExpansionFeature>();
  feature->SetFeatureModelType("BoardExpansionFeatureModel");
  feature->SetExpansionWrapperPrefab(SceneObject::CreateTemplate("Wrapper"));
  featureObject->SetActive(true);
  completions = 0;
  ASSERT_TRUE(BoardExpansionFeature::GrantExpansion(7));
  Testing::RunFrames(3);
  EXPECT_EQ(Tiles(*walls).size(), 16u);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(walls->GetWallWithCoordinates(9.0f, 0.0f, Quaternion()));
  EXPECT_EQ(walls->DecoGrid()->ZGrid().NumSlotsX(), 10);
  const auto again = walls->GetWallWithCoordinates(3.0f, 0.0f, Quaternion())->GetDecoration();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->GridPosition(), Core::IntVector2(3, 0));
  EXPECT_TRUE(walls->DecoGrid()->ZGrid().GetSlotAtPosition({4, 0})->ContainsObject());
}

// Switching a decorated tile from storage keeps the picture on the new tile and tells the server
// where; selling the picture pays its price and frees its slots.
TEST_F(WallsTest, ASwitchedTileKeepsItsPictureAndASoldPicturePays) {
  host->Add(2);
  host->items.At(kPicture)->sellingPrice = 25;
  Pool("item_2", 2, true);
  const auto walls = MakeWalls();
  Deliver(8, 6, 8, {3});
  Testing::RunFrames(3);
  const auto storage = BoardStorageManager::Instance();
  ASSERT_TRUE(storage->StoreBoardItem(2, 1, true, false));
  const Ref<WallBlock> tile = walls->GetWallWithCoordinates(3.0f, 0.0f, Quaternion());
  GameModes::WallEditMode::tileId = 2;
  ASSERT_TRUE(tile->WallEditModeOnObjectTapEnded(nullptr));
  Testing::RunFrames(2);

  const Ref<WallBlock> replaced = walls->GetWallWithCoordinates(3.0f, 0.0f, Quaternion());
  ASSERT_TRUE(replaced);
  EXPECT_EQ(replaced->TileId(), 2);
  ASSERT_TRUE(replaced->HasDecoration());
  EXPECT_EQ(storage->GetNumberInStorage(kTile), 1);
  EXPECT_EQ(storage->GetNumberInStorage(2), 0);
  Ref<PlaceWallTileChangeEventMessage> placed;
  for (const Ref<IChangeEvent>& event : Events().ChangeEvents()) {
    if (const auto place = As<PlaceWallTileChangeEventMessage>(event)) placed = place;
  }
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->tileId, 2);
  // The server counts along the other axis: the tile at x 3 (and half a unit behind z 0) is 0, 3.
  EXPECT_EQ(placed->x, 0);
  EXPECT_EQ(placed->z, 3);
  EXPECT_EQ(placed->orientation, WallOrientation::Z);

  const Ref<WallDecoBlock> picture = replaced->GetDecoration();
  ASSERT_TRUE(picture->SellEditableItem());
  EXPECT_EQ(host->cash, 25);
  // Sold once, it is neither sold nor stored again.
  EXPECT_FALSE(picture->SellEditableItem());
  EXPECT_FALSE(picture->StoreEditableItem());
  EXPECT_EQ(host->cash, 25);
  EXPECT_EQ(storage->GetNumberInStorage(kPicture), 0);
  EXPECT_FALSE(replaced->HasDecoration());
  EXPECT_FALSE(walls->DecoGrid()->ZGrid().GetSlotAtPosition({3, 0})->ContainsObject());
  Ref<SellWallDecoChangeEventMessage> sold;
  for (const Ref<IChangeEvent>& event : Events().ChangeEvents()) {
    if (const auto sell = As<SellWallDecoChangeEventMessage>(event)) sold = sell;
  }
  ASSERT_TRUE(sold);
  EXPECT_EQ(sold->x, 0);
  EXPECT_EQ(sold->z, 360);
  EXPECT_EQ(sold->orientation, WallOrientation::Z);
}

// Two taps on one tile before its new art comes, as two fingers or a quick double tap make, the
// art of both pooled and handed over in one frame: one switch places one tile, takes one from
// storage, stores the old tile once and reports once.
TEST_F(WallsTest, TwoTapsOnATileBeforeItsArtComesSwitchItOnce) {
  host->Add(2);
  Pool("item_2", 2, true);
  const auto walls = MakeWalls();
  const Ref<WallBlock> tile = WallAtThreeWithStored(*walls, 2, 2);
  ASSERT_TRUE(tile);
  const auto storage = BoardStorageManager::Instance();
  const size_t tiles = Tiles(*walls).size();
  GameModes::WallEditMode::tileId = 2;
  ASSERT_TRUE(tile->WallEditModeOnObjectTapEnded(nullptr));
  EXPECT_FALSE(tile->WallEditModeOnObjectTapEnded(nullptr)) << "its switch is on its way";
  Testing::RunFrames(3);

  const Ref<WallBlock> replaced = walls->GetWallWithCoordinates(3.0f, 0.0f, Quaternion());
  ASSERT_TRUE(replaced && replaced != tile);
  EXPECT_EQ(replaced->TileId(), 2);
  EXPECT_EQ(Tiles(*walls).size(), tiles) << "one tile stands in the place";
  EXPECT_EQ(storage->GetNumberInStorage(2), 1);
  EXPECT_EQ(storage->GetNumberInStorage(kTile), 1);
  int placed = 0;
  for (const Ref<IChangeEvent>& event : Events().ChangeEvents()) {
    if (As<PlaceWallTileChangeEventMessage>(event)) ++placed;
  }
  EXPECT_EQ(placed, 1);
}

// The tile that a switch takes down goes to storage. With no room for it there, a tap switches
// nothing, neither to a tile to buy nor to one from a storage that is full without it.
TEST_F(WallsTest, ATileTakenDownIsNeverLostForWantOfRoomInStorage) {
  host->Add(2);
  Pool("item_2", 4, true);
  const auto walls = MakeWalls();
  const Ref<WallBlock> tile = WallAtThreeWithStored(*walls, 2, 0);
  ASSERT_TRUE(tile);
  const auto storage = BoardStorageManager::Instance();
  const auto placed = [this] {
    int count = 0;
    for (const Ref<IChangeEvent>& event : Events().ChangeEvents())
      count += As<PlaceWallTileChangeEventMessage>(event) ? 1 : 0;
    return count;
  };
  // Every item is of a storage kind whose building doesn't stand on the board: nothing fits.
  const auto fillStorage = [] {
    BoardStorageTypeMap::Instance()->SetData(
        New<StringToIntDictionaryMessage>(OrderedMap<std::string, int32_t>{{"Default", 7}}));
  };
  const auto checkUnswitched = [&](const std::string& what) {
    SCOPED_TRACE(what);
    Testing::RunFrames(3);
    EXPECT_EQ(walls->GetWallWithCoordinates(3.0f, 0.0f, Quaternion()), tile);
    EXPECT_EQ(tile->Message()->itemId, kTile);
    EXPECT_EQ(storage->GetNumberInStorage(kTile), 0);
    EXPECT_EQ(host->items.At(2)->purchases, 0);
    EXPECT_EQ(placed(), 0);
  };
  GameModes::WallEditMode::tileId = 2;
  fillStorage();
  EXPECT_FALSE(tile->WallEditModeOnObjectTapEnded(nullptr));
  checkUnswitched("a tile to buy");
  ASSERT_TRUE(storage->StoreBoardItem(2, 1, false, false));
  EXPECT_FALSE(tile->WallEditModeOnObjectTapEnded(nullptr));
  checkUnswitched("a tile from a storage full without it");
  EXPECT_EQ(storage->GetNumberInStorage(2), 1);
  BoardStorageTypeMap::Instance()->SetData(New<StringToIntDictionaryMessage>());
}

// A tile whose art can't be loaded is no tile: the loader's stand-in for it goes, and the old tile
// stays in its place with its record, and nothing is taken, stored, bought or reported.
TEST_F(WallsTest, ASwitchToATileWhoseArtFailsLeavesTheOldTile) {
  host->Add(2);
  const auto walls = MakeWalls();
  const Ref<WallBlock> tile = WallAtThreeWithStored(*walls, 2, 1);
  ASSERT_TRUE(tile);
  const auto storage = BoardStorageManager::Instance();
  const size_t tiles = Tiles(*walls).size();
  GameModes::WallEditMode::tileId = 2;
  ASSERT_TRUE(tile->WallEditModeOnObjectTapEnded(nullptr));
  Testing::RunFrames(3);

  EXPECT_EQ(walls->GetWallWithCoordinates(3.0f, 0.0f, Quaternion()), tile);
  EXPECT_EQ(Tiles(*walls).size(), tiles);
  EXPECT_EQ(tile->Message()->itemId, kTile);
  EXPECT_EQ(storage->GetNumberInStorage(2), 1);
  EXPECT_EQ(storage->GetNumberInStorage(kTile), 0);
  for (const Ref<IChangeEvent>& event : Events().ChangeEvents())
    EXPECT_FALSE(As<PlaceWallTileChangeEventMessage>(event));
  // The tap may switch it again.
  EXPECT_TRUE(tile->WallEditModeOnObjectTapEnded(nullptr));
}

// The tiles load through the instantiator of the walls' view and each picture through one in its
// wrapper, by their items' ids; a tap's switch loads the new tile through the feature's, here one
// that content gave a prefix of its own, and the picture moves onto it.
TEST_F(WallsTest, TilesAndPicturesLoadThroughInstantiatorsAndASwitchThroughTheFeatures) {
  host->Add(2);
  const Ref<SceneObject> paper = SceneObject::Create("paper");
  paper->AddComponent<WallBlock>();
  Core::ObjectPoolFactory::GetObjectPool()->AddObject(paper, "paper_2", 1000);
  const auto walls = MakeWalls();
  walls->GetItemInstantiator()->prefix = "paper";
  EXPECT_EQ(walls->Owner().GetComponents<Items::ItemInstantiator>().size(), 1u);
  Deliver(8, 6, 8, {3});
  Testing::RunFrames(3);
  const auto viewInstantiator = walls->View()->GetComponent<Items::ItemInstantiator>();
  ASSERT_TRUE(viewInstantiator);
  EXPECT_EQ(viewInstantiator->PrefabName(), "item_" + std::to_string(kTile));
  const Ref<WallBlock> tile = walls->GetWallWithCoordinates(3.0f, 0.0f, Quaternion());
  ASSERT_TRUE(tile && tile->HasDecoration());
  const auto wrapperInstantiator = tile->GetDecoration()->GetComponent<Items::ItemInstantiator>();
  ASSERT_TRUE(wrapperInstantiator);
  EXPECT_EQ(wrapperInstantiator->PrefabName(), "item_" + std::to_string(kPicture));

  ASSERT_TRUE(BoardStorageManager::Instance()->StoreBoardItem(2, 1, true, false));
  GameModes::WallEditMode::tileId = 2;
  ASSERT_TRUE(tile->WallEditModeOnObjectTapEnded(nullptr));
  Testing::RunFrames(2);
  const Ref<WallBlock> replaced = walls->GetWallWithCoordinates(3.0f, 0.0f, Quaternion());
  ASSERT_TRUE(replaced);
  EXPECT_EQ(&replaced->Owner(), paper.Get());
  EXPECT_EQ(replaced->TileId(), 2);
  EXPECT_EQ(replaced->Owner().Parent(), walls->View().Get());
  EXPECT_TRUE(replaced->HasDecoration());
}

// The board's size is the server's: a side longer than a grid holds gets no wall, as it gets no
// slots for pictures, rather than a line of tiles as long as the record names and a count of
// tiles to load that the records never fill.
TEST_F(WallsTest, ASideLongerThanAGridHoldsGetsNoWall) {
  Testing::ExpectLoggedError("longer than a grid holds");
  Testing::ExpectLoggedError("more than a grid holds");
  const auto walls = MakeWalls();
  Deliver((1 << 20) + 1, 6, 8);
  Testing::RunFrames(3);
  EXPECT_TRUE(Tiles(*walls).empty());
  EXPECT_EQ(walls->Progress(), 1);
  EXPECT_FALSE(walls->GetWallWithCoordinates(3.0f, 0.0f, Quaternion()));
}

// A side of less than nothing, as a damaged board record gives, has no places: the tiles to load
// are those of the other wall alone, and the walls finish loading once, when all of them came.
TEST_F(WallsTest, ASideOfLessThanNothingCountsNoTiles) {
  const auto walls = MakeWalls();
  size_t tilesAtCompletion = 0;
  walls->ProgressCompleteEvent +=
      Closure([at = &tilesAtCompletion](Core::IProgressNotifier& notifier) {
        *at = Tiles(dynamic_cast<BoardWallFeature&>(notifier)).size();
      });
  std::vector<Ref<WallMessage>> extra;
  // Tiles at x -4, which a board of that width leaves standing, on the places of the z wall.
  for (int j = 0; j < 6; ++j) extra.push_back(Wall(j * 120, -480, 90));
  Deliver(-3, 6, 0, {}, kPicture, std::move(extra));
  Testing::RunFrames(3);
  EXPECT_EQ(Tiles(*walls).size(), 6u);
  EXPECT_EQ(walls->Progress(), 1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(tilesAtCompletion, 6u);
}

// A place that no usable record fills has nothing to wait for and counts as loaded, so the walls
// finish loading once whatever the server left out, where a wall short of its records, or one
// whose records all named a taken place or one off its lines, never finished.
TEST_F(WallsTest, PlacesThatNoRecordFillsCountAsLoaded) {
  const struct {
    const char* what;
    int wallsX;
    int duplicates;
    int offTheLines;
    size_t tiles;
  } cases[] = {
      {"three places of the x wall without a record", 5, 0, 0, 11},
      {"the x wall's records all for one place", 0, 8, 0, 7},
      {"the x wall's records all beyond its end", 0, 0, 8, 6},
  };
  for (const auto& [what, wallsX, duplicates, offTheLines, tiles] : cases) {
    const auto walls = MakeWalls();
    completions = 0;
    std::vector<Ref<WallMessage>> extra;
    for (int i = 0; i < duplicates; ++i) extra.push_back(Wall(0, 360, 0));
    for (int i = 0; i < offTheLines; ++i) extra.push_back(Wall(0, (8 + i) * 120, 0));
    Deliver(8, 6, wallsX, {}, kPicture, std::move(extra));
    Testing::RunFrames(3);
    EXPECT_EQ(Tiles(*walls).size(), tiles) << what;
    EXPECT_EQ(walls->Progress(), 1) << what;
    EXPECT_EQ(completions, 1) << what;
    Destroy(walls->Owner());
    Testing::RunFrames(1);
  }
}

// The walls hold one tile a place, however many records the server sends: records for a place
// already taken, or for one before either line's start, build nothing, and the walls finish
// loading once, at their own count.
TEST_F(WallsTest, RecordsBeyondOneAPlaceBuildNoTiles) {
  Pool("item_" + std::to_string(kTile), 40, true);
  const auto walls = MakeWalls();
  std::vector<Ref<WallMessage>> extra;
  for (int i = 0; i < 30; ++i) extra.push_back(Wall(0, 360, 0));       // x 3 again
  for (int i = 0; i < 10; ++i) extra.push_back(Wall(-240, -240, 90));  // before both lines
  Deliver(8, 6, 8, {}, kPicture, std::move(extra));
  const Ref<WallBlock> first = [&] {
    Testing::RunFrames(3);
    return walls->GetWallWithCoordinates(3.0f, 0.0f, Quaternion());
  }();
  EXPECT_EQ(Tiles(*walls).size(), 14u);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(walls->Progress(), 1);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->Message(), SharedBoard::Instance()->Walls()->walls[3]);
}

// A record may turn its tile by any number of whole turns: the tile stands on the wall that its
// angle names, however many turns come with it.
TEST_F(WallsTest, ATileTurnedByManyWholeTurnsStandsOnTheWallItsAngleNames) {
  const auto walls = MakeWalls();
  std::vector<Ref<WallMessage>> extra;
  for (int i = 0; i < 8; ++i) extra.push_back(Wall(0, i * 120, (i % 2 ? 1 : -1) * 360000000));
  Deliver(8, 6, 0, {}, kPicture, std::move(extra));
  Testing::RunFrames(3);
  EXPECT_EQ(Tiles(*walls).size(), 14u);
  for (const float x : {2.0f, 3.0f}) {
    const Ref<WallBlock> tile = walls->GetWallWithCoordinates(x, 0.0f, Quaternion());
    ASSERT_TRUE(tile) << x;
    EXPECT_EQ(tile->Orientation(), WallOrientation::Z) << x;
  }
}

// A point under the pointer may lie far past an int's range, or be no number at all: the lookups
// find the wall's end, or nothing, rather than converting it.
TEST_F(WallsTest, LookupsFarPastAnIntsRangeOrOfNoNumberFindTheEndOrNothing) {
  const auto walls = MakeWalls();
  Deliver(8, 6, 8);
  Testing::RunFrames(3);
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  constexpr float kFar = 1e30f;
  EXPECT_EQ(walls->GetProjectedWallWithCoordinates({kFar, 0, 0}, Quaternion()),
            walls->GetWallWithCoordinates(7.0f, 0.0f, Quaternion()));
  EXPECT_EQ(walls->GetProjectedWallWithCoordinates({-kFar, 0, -kFar}, Quaternion()),
            walls->GetWallWithCoordinates(0.0f, 0.0f, Quaternion()));
  for (const Vector3& at : {Vector3(kNaN, 0, 0), Vector3(0, 0, kNaN), Vector3(kNaN, 0, kNaN)}) {
    EXPECT_NO_THROW(walls->GetProjectedWallWithCoordinates(at, Quaternion()));
    EXPECT_NO_THROW(walls->GetWallWithCoordinates(at, Quaternion()));
  }
}

// A tile or a picture placed farther out than an int can count stands at the end of the range in
// the server's places and the grids' slots, never wrapped round to the start of the board.
TEST_F(WallsTest, PlacesPastAnIntsRangeStayAtItsEnd) {
  const auto tile = SceneObject::Create("far tile")->AddComponent<WallBlock>();
  tile->Owner().SetPosition({0, 0, 3e7f});
  EXPECT_EQ(WallServerPlace(*tile).x, std::numeric_limits<int>::max());
  const auto picture = SceneObject::Create("far picture")->AddComponent<WallDecoBlock>();
  picture->Owner().SetPosition({3e9f, 0, 3e9f});
  EXPECT_EQ(picture->GridPosition(),
            Core::IntVector2(std::numeric_limits<int>::max(), std::numeric_limits<int>::max()));
}

// A picture hung on a tile that holds another takes its place: the other one is destroyed and
// leaves the wall's grid, and the tile's record names the new one.
TEST_F(WallsTest, APictureHungOverAnotherDestroysItAndTakesItsSlots) {
  const auto walls = MakeWalls();
  Deliver(8, 6, 8, {3});
  Testing::RunFrames(3);
  const Ref<WallBlock> tile = walls->GetWallWithCoordinates(3.0f, 0.0f, Quaternion());
  ASSERT_TRUE(tile && tile->HasDecoration());
  const Ref<WallDecoBlock> old = tile->GetDecoration();
  std::vector<Ref<IEditableGridItem>> removed;
  const Subscription listening = BoardWallFeature::OnWallDecoRemovedFromBoard().Subscribe(
      Closure([&](const Ref<IEditableGridItem>& deco) { removed.push_back(deco); }));

  Ref<WallDecoBlock> fresh;
  walls->InstantiateWallDecoItem(&walls->Owner(), kPicture,
                                 Closure([&](const Ref<WallDecoBlock>& deco) { fresh = deco; }));
  Testing::RunFrames(2);
  ASSERT_TRUE(fresh);
  EXPECT_FALSE(fresh->IsPlacedInWorld());
  // A component of either picture that fails to hear the change is logged, and the change is made.
  old->Owner().AddComponent<Stubborn>();
  fresh->Owner().AddComponent<Stubborn>();
  Testing::ExpectLoggedError("Not down. In a handler of Stubborn");
  Testing::ExpectLoggedError("Not up. In a handler of Stubborn");
  tile->AddDecoration(fresh);
  Testing::RunFrames(1);

  EXPECT_FALSE(old) << "the other picture is destroyed";
  ASSERT_EQ(removed.size(), 1u);
  EXPECT_EQ(tile->GetDecoration(), fresh);
  EXPECT_EQ(fresh->Wall(), tile);
  for (const int x : {3, 4}) {
    EXPECT_EQ(walls->DecoGrid()->ZGrid().GetSlotAtPosition({x, 0})->ObjectInSlot(),
              Ref<IGridObject>(fresh))
        << x;
  }
  EXPECT_EQ(tile->Message()->decoration, fresh->WallDecorationMessage());
}

// A picture dragged on the x-axis wall lights its two slots on that wall's grid, green while they
// are free; the same events for a cell light the board grid; leaving the edit mode puts them out.
TEST_F(WallsTest, DraggedPicturesAndCellsLightTheSlotsUnderThem) {
  const auto walls = MakeWalls();
  Deliver(8, 6, 8, {3});
  Testing::RunFrames(3);
  const auto picture = walls->GetWallWithCoordinates(3.0f, 0.0f, Quaternion())->GetDecoration();
  ASSERT_TRUE(picture);
  const auto highlight = walls->DecoGrid()->GetComponent<HighlightGridOnWallDecoDrag>();
  ASSERT_TRUE(highlight);
  WallDecoEventManager::OnWallDecoDragUpdated()(picture, picture->Owner().Position());
  EXPECT_EQ(highlight->HighlightZ()->HighlightedSlots().size(), 2u);
  EXPECT_TRUE(highlight->HighlightX()->HighlightedSlots().empty());
  WallDecoEventManager::OnDidLeaveWallDecoEditMode()(picture);
  EXPECT_TRUE(highlight->HighlightZ()->HighlightedSlots().empty());

  // The cells' highlight over a grid of its own.
  const auto grid = New<Grid>("Board grid");
  IGridExtensions::SetupWithBoundingRect(*grid, Core::IntRect(0, 0, 8, 1));
  const auto cells = SceneObject::Create("Cells")->AddComponent<HighlightGridOnCellDrag>();
  cells->SetGrid(grid);
  CellEventManager::OnCellDragUpdated().Invoke(*picture, picture->Owner().Position());
  EXPECT_EQ(cells->Highlight()->HighlightedSlots().size(), 2u);
  CellEventManager::OnCellRemoved().Invoke(*picture);
  EXPECT_TRUE(cells->Highlight()->HighlightedSlots().empty());
}

// The walls are built again while a picture is dragged (an expansion joined the board): the lit
// slots went with the old grids, so leaving the edit mode puts out what is left, and the next drag
// lights the new grid's slots alone.
TEST_F(WallsTest, WallsBuiltAgainUnderADraggedPictureLeaveNoLitSlotBehind) {
  const auto walls = MakeWalls();
  Deliver(8, 6, 8, {3});
  Testing::RunFrames(3);
  const auto highlight = walls->DecoGrid()->GetComponent<HighlightGridOnWallDecoDrag>();
  ASSERT_TRUE(highlight);
  const auto dragged = [&] {
    return walls->GetWallWithCoordinates(3.0f, 0.0f, Quaternion())->GetDecoration();
  };
  ASSERT_TRUE(dragged());
  WallDecoEventManager::OnWallDecoDragUpdated()(dragged(), dragged()->Owner().Position());
  ASSERT_EQ(highlight->HighlightZ()->HighlightedSlots().size(), 2u);

  BoardExpansionFeatureModel::OnExpansionAdded().Invoke(7);
  Testing::RunFrames(3);
  ASSERT_TRUE(dragged());
  WallDecoEventManager::OnWallDecoDragUpdated()(dragged(), dragged()->Owner().Position());
  EXPECT_EQ(highlight->HighlightZ()->HighlightedSlots().size(), 2u);
  for (const Ref<IGridSlot>& slot : highlight->HighlightZ()->HighlightedSlots()) {
    EXPECT_TRUE(slot) << "a slot of the old grid";
  }

  BoardExpansionFeatureModel::OnExpansionAdded().Invoke(7);
  Testing::RunFrames(3);
  WallDecoEventManager::OnDidLeaveWallDecoEditMode()(dragged());
  EXPECT_TRUE(highlight->HighlightZ()->HighlightedSlots().empty());
  WallDecoEventManager::OnDidLeaveWallDecoEditMode()(dragged());
  EXPECT_TRUE(highlight->HighlightZ()->HighlightedSlots().empty());
}

// Editing pictures: one dragged to another tile and committed is reported once with both places;
// one committed over another picture goes back where it was; a new one that storage holds is taken
// out of it, with no purchase.
TEST_F(WallsTest, ACommittedPictureMovesOrGoesBackAndANewOneComesFromStorage) {
  const auto walls = MakeWalls();
  Deliver(8, 6, 8, {3, 6});
  Testing::RunFrames(3);
  const auto events = [&]<class T>(std::type_identity<T>) {
    std::vector<Ref<T>> found;
    for (const Ref<IChangeEvent>& event : Events().ChangeEvents()) {
      if (const auto typed = As<T>(event)) found.push_back(typed);
    }
    return found;
  };
  const Ref<WallDecoBlock> picture =
      walls->GetWallWithCoordinates(3.0f, 0.0f, Quaternion())->GetDecoration();
  ASSERT_TRUE(picture);
  Grid& grid = walls->DecoGrid()->ZGrid();

  picture->Owner().SetPosition({1.5f, 0, -0.5f});
  EXPECT_TRUE(picture->CommitPosition());
  const auto moves = events(std::type_identity<MoveWallDecoChangeEventMessage>());
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(std::tuple(moves[0]->x, moves[0]->z, moves[0]->newX, moves[0]->newZ),
            std::tuple(0, 360, 0, 120));
  EXPECT_EQ(moves[0]->orientation, WallOrientation::Z);
  EXPECT_EQ(moves[0]->newOrientation, WallOrientation::Z);
  EXPECT_EQ(picture->Wall(), walls->GetWallWithCoordinates(1.0f, 0.0f, Quaternion()));
  EXPECT_FALSE(walls->GetWallWithCoordinates(3.0f, 0.0f, Quaternion())->HasDecoration());
  EXPECT_TRUE(grid.GetSlotAtPosition({1, 0})->ContainsObject());
  EXPECT_FALSE(grid.GetSlotAtPosition({3, 0})->ContainsObject());

  // Over the picture at 6 and 7: back to 1.
  picture->Owner().SetPosition({5.5f, 0, -0.5f});
  EXPECT_TRUE(picture->CommitPosition());
  EXPECT_EQ(events(std::type_identity<MoveWallDecoChangeEventMessage>()).size(), 1u);
  EXPECT_EQ(picture->GridPosition(), Core::IntVector2(1, 0));
  EXPECT_TRUE(walls->GetWallWithCoordinates(6.0f, 0.0f, Quaternion())->HasDecoration());

  const auto storage = BoardStorageManager::Instance();
  ASSERT_TRUE(storage->StoreBoardItem(kPicture, 1, true, false));
  Ref<WallDecoBlock> fresh;
  walls->InstantiateWallDecoItem(&walls->Owner(), kPicture,
                                 Closure([&](const Ref<WallDecoBlock>& deco) { fresh = deco; }));
  Testing::RunFrames(2);
  ASSERT_TRUE(fresh);
  fresh->Owner().SetPosition({3.5f, 0, -0.5f});
  ASSERT_TRUE(fresh->AddItem());
  const auto unstored = events(std::type_identity<UnstoreWallDecoChangeEventMessage>());
  ASSERT_EQ(unstored.size(), 1u);
  EXPECT_EQ(std::tuple(unstored[0]->x, unstored[0]->z, unstored[0]->itemId),
            std::tuple(0, 360, kPicture));
  EXPECT_TRUE(events(std::type_identity<AddWallDecoChangeEventMessage>()).empty());
  EXPECT_EQ(storage->GetNumberInStorage(kPicture), 0);
  EXPECT_EQ(fresh->Wall(), walls->GetWallWithCoordinates(3.0f, 0.0f, Quaternion()));
  EXPECT_TRUE(grid.GetSlotAtPosition({4, 0})->ContainsObject());

  // One on its way out commits nothing and says so: neither a stored one nor one that goes with
  // its view while it still hangs tells the server of a move.
  ASSERT_TRUE(fresh->StoreEditableItem());
  EXPECT_FALSE(fresh->StoreEditableItem());
  EXPECT_EQ(storage->GetNumberInStorage(kPicture), 1);
  EXPECT_FALSE(fresh->CommitPosition());
  EXPECT_FALSE(fresh->AddItem());
  EXPECT_EQ(storage->GetNumberInStorage(kPicture), 1);
  Destroy(picture->Owner());
  picture->Owner().SetPosition({3.5f, 0, -0.5f});
  EXPECT_FALSE(picture->CommitPosition());
  EXPECT_EQ(events(std::type_identity<MoveWallDecoChangeEventMessage>()).size(), 1u);
}

// A new picture is neither sold nor stored before it is added, and added twice, as two presses of
// the edit mode's confirm in one frame make, it is paid for once and reported once: the second
// finds it hung already.
TEST_F(WallsTest, ANewPictureIsNotSoldNorStoredAndAddedTwiceIsPaidForOnce) {
  const auto walls = MakeWalls();
  Deliver(8, 6, 8);
  Testing::RunFrames(3);
  const auto storage = BoardStorageManager::Instance();
  ASSERT_TRUE(storage->StoreBoardItem(kPicture, 2, true, false));
  Ref<WallDecoBlock> fresh;
  walls->InstantiateWallDecoItem(&walls->Owner(), kPicture,
                                 Closure([&](const Ref<WallDecoBlock>& deco) { fresh = deco; }));
  Testing::RunFrames(2);
  ASSERT_TRUE(fresh);
  host->items.At(kPicture)->sellingPrice = 25;
  EXPECT_FALSE(fresh->SellEditableItem()) << "it is not the player's until it is added";
  EXPECT_EQ(host->cash, 0);
  EXPECT_FALSE(fresh->StoreEditableItem());
  EXPECT_EQ(storage->GetNumberInStorage(kPicture), 2);
  fresh->Owner().SetPosition({3.5f, 0, -0.5f});
  ASSERT_TRUE(fresh->AddItem());
  EXPECT_FALSE(fresh->AddItem()) << "it hangs already";
  EXPECT_EQ(storage->GetNumberInStorage(kPicture), 1);
  int unstored = 0;
  for (const Ref<IChangeEvent>& event : Events().ChangeEvents()) {
    if (As<UnstoreWallDecoChangeEventMessage>(event)) ++unstored;
  }
  EXPECT_EQ(unstored, 1);
}

// A new picture that storage doesn't hold is bought and reported as an addition at its tile's
// place, and the player gains it; one that storage holds is taken out of it. Each is placed once.
TEST_F(WallsTest, ANewPictureNotInStorageIsBoughtGainedAndPlaced) {
  const auto walls = MakeWalls();
  Deliver(8, 6, 8);
  Testing::RunFrames(3);
  const auto add = [&](Vector3 at) {
    Ref<WallDecoBlock> fresh;
    walls->InstantiateWallDecoItem(&walls->Owner(), kPicture,
                                   Closure([&](const Ref<WallDecoBlock>& deco) { fresh = deco; }));
    Testing::RunFrames(2);
    EXPECT_TRUE(fresh);
    if (!fresh) return false;
    fresh->Owner().SetPosition(at);
    return fresh->AddItem();
  };
  ASSERT_TRUE(add({3.5f, 0, -0.5f}));
  EXPECT_EQ(host->items.At(kPicture)->purchases, 1);
  EXPECT_EQ(host->events, (std::vector<std::string>{"gain 50", "place 50"}));
  std::vector<Ref<AddWallDecoChangeEventMessage>> added;
  for (const Ref<IChangeEvent>& event : Events().ChangeEvents()) {
    if (const auto typed = As<AddWallDecoChangeEventMessage>(event)) added.push_back(typed);
  }
  ASSERT_EQ(added.size(), 1u);
  EXPECT_EQ(std::tuple(added[0]->x, added[0]->z, added[0]->itemId, added[0]->orientation),
            std::tuple(0, 360, kPicture, WallOrientation::Z));

  host->events.clear();
  ASSERT_TRUE(BoardStorageManager::Instance()->StoreBoardItem(kPicture, 1, true, false));
  ASSERT_TRUE(add({6.5f, 0, -0.5f}));
  EXPECT_EQ(host->items.At(kPicture)->purchases, 1) << "taken out of storage, not bought";
  EXPECT_EQ(host->events, (std::vector<std::string>{"place 50"}));
}

// A picture whose art fails to load is hung on no wall, where it would stand empty and hold its
// slots; the walls still finish loading, the record keeps it for the next build, and a new picture
// of that art is handed over as none.
TEST_F(WallsTest, APictureWhoseArtFailsIsNeitherHungNorHandedOver) {
  constexpr int kArtless = 51;
  host->Add(kArtless, {1, 2})->storable = true;
  const auto walls = MakeWalls();
  Deliver(8, 6, 8, {3}, kArtless);
  Testing::RunFrames(3);
  const auto tile = walls->GetWallWithCoordinates(3.0f, 0.0f, Quaternion());
  ASSERT_TRUE(tile);
  EXPECT_FALSE(tile->HasDecoration());
  EXPECT_TRUE(walls->View()->GetComponentsInChildren<WallDecoBlock>().empty());
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(walls->WallTileLoadProgress(), 1);
  ASSERT_TRUE(tile->Message()->decoration);
  EXPECT_EQ(tile->Message()->decoration->itemId, kArtless);

  bool heard = false;
  Ref<WallDecoBlock> fresh;
  walls->InstantiateWallDecoItem(&walls->Owner(), kArtless,
                                 Closure([&](const Ref<WallDecoBlock>& deco) {
                                   heard = true;
                                   fresh = deco;
                                 }));
  Testing::RunFrames(2);
  EXPECT_TRUE(heard);
  EXPECT_FALSE(fresh);
  EXPECT_TRUE(walls->Owner().GetComponentsInChildren<WallDecoBlock>().empty());
}

// An item's list of behaviours is the server's: a name that is no component's, or none of this
// client's, is passed over, and the components named after it are still put on the picture, which
// the walls hang and count as loaded.
TEST_F(WallsTest, APictureGetsTheComponentsItsItemNamesAndNoOtherNames) {
  host->items.At(kPicture)->behaviours = {"ScriptableIntArray", "NoSuchBehaviour",
                                          "WallDecoEventManager"};
  const auto walls = MakeWalls();
  Deliver(8, 6, 8, {3});
  Testing::RunFrames(3);
  EXPECT_EQ(completions, 1);
  const auto tile = walls->GetWallWithCoordinates(3.0f, 0.0f, Quaternion());
  ASSERT_TRUE(tile);
  const Ref<WallDecoBlock> picture = tile->GetDecoration();
  ASSERT_TRUE(picture);
  EXPECT_TRUE(picture->GetComponent<WallDecoEventManager>());

  Ref<WallDecoBlock> fresh;
  walls->InstantiateWallDecoItem(&walls->Owner(), kPicture,
                                 Closure([&](const Ref<WallDecoBlock>& deco) { fresh = deco; }));
  Testing::RunFrames(2);
  ASSERT_TRUE(fresh);
  EXPECT_TRUE(fresh->GetComponent<WallDecoEventManager>());
}

// A decoration keeps the mesh-merge controller of its wrapper, which the edit mode reaches through
// the editable item; a wrapper without one leaves it none.
TEST_F(WallsTest, ADecorationFindsTheMeshMergeControllerOfItsWrapper) {
  const Ref<SceneObject> wrapper = SceneObject::Create("WallDeco");
  const auto controller = wrapper->AddComponent<UI::MeshMergeControllerBase>();
  const auto deco = wrapper->AddComponent<WallDecoBlock>();
  const IEditableItem& editable = *deco;
  EXPECT_EQ(editable.MeshMergeController(), controller);
  EXPECT_EQ(controller->Target(), wrapper);

  const auto walls = MakeWalls();
  Deliver(8, 6, 8, {3});
  Testing::RunFrames(3);
  const auto picture = walls->GetWallWithCoordinates(3.0f, 0.0f, Quaternion())->GetDecoration();
  ASSERT_TRUE(picture);
  EXPECT_FALSE(picture->MeshMergeController());
}

/// A wall tile, item 7, and a picture, item 8, whose art waits for a download.
class LateWallArtTest : protected Testing::DownloadedArt, public WallsTest {
 protected:
  LateWallArtTest()
      : DownloadedArt({{"item_7", "WallBlock: {}"}, {"item_8", ""}}),
        WallsTest(content.Options()) {}

  void BeforeLogin() override {
    WallsTest::BeforeLogin();
    host->Add(7);
    host->Add(8, {1, 2})->storable = true;
    UseLocalServer();
  }

  void SetUp() override {
    WallsTest::SetUp();
    StartSlowDownloads(server);
  }
};

// Art that arrives for a wall tile already gone is let go: a switched tile's replacement, and a
// picture that was on its way to the tile. The picture still counts towards the walls' loading.
TEST_F(LateWallArtTest, ArtThatArrivesForAGoneTileIsNotLeftOnTheWall) {
  const auto walls = MakeWalls();
  Deliver(8, 6, 8, {3}, 8);
  Testing::RunFrames(3);
  ASSERT_EQ(completions, 0) << "the picture waits for its bundle";
  const Ref<WallBlock> pictured = walls->GetWallWithCoordinates(3.0f, 0.0f, Quaternion());
  const Ref<WallBlock> switched = walls->GetWallWithCoordinates(5.0f, 0.0f, Quaternion());
  ASSERT_TRUE(pictured && switched);
  const size_t tiles = Tiles(*walls).size();
  switched->SwitchWallTile(7, walls->GetItemInstantiator());
  Testing::RunFrames(2);
  pictured->DestroyBlock();
  switched->DestroyBlock();
  ASSERT_TRUE(Testing::RunUntil([&] { return completions > 0; }));
  Testing::RunSeconds(3);

  EXPECT_EQ(Tiles(*walls).size(), tiles - 2);
  EXPECT_TRUE(walls->View()->GetComponentsInChildren<WallDecoBlock>().empty());
  EXPECT_EQ(walls->Progress(), 1);
  EXPECT_EQ(completions, 1);
}

// A tile chosen from storage that has left it by the time the new tile's art arrives, and that
// can't be bought, changes nothing: the old tile stays, alone in its place, and its record names
// it again.
TEST_F(LateWallArtTest, ASwitchWhoseTileLeftStorageMeanwhileLeavesTheOldTile) {
  host->items.At(7)->purchasable = false;
  const auto walls = MakeWalls();
  const Ref<WallBlock> tile = WallAtThreeWithStored(*walls, 7, 1);
  ASSERT_TRUE(tile);
  const auto storage = BoardStorageManager::Instance();
  const size_t tiles = Tiles(*walls).size();
  GameModes::WallEditMode::tileId = 7;
  ASSERT_TRUE(tile->WallEditModeOnObjectTapEnded(nullptr));
  storage->UnstoreItem(7);
  Testing::RunSeconds(3);

  EXPECT_EQ(walls->GetWallWithCoordinates(3.0f, 0.0f, Quaternion()), tile);
  EXPECT_EQ(tile->Message()->itemId, kTile);
  EXPECT_EQ(Tiles(*walls).size(), tiles) << "no second tile stands in the place";
  EXPECT_EQ(storage->GetNumberInStorage(kTile), 0);
}

// A tile switched while its picture loads hands its place and record to the new tile, and the
// picture hangs there when it comes, on the wall's grid, where it went and the record still named
// it.
TEST_F(LateWallArtTest, APictureThatArrivesAfterItsTileWasSwitchedHangsOnTheNewTile) {
  host->Add(2);
  Pool("item_2", 1, true);
  const auto walls = MakeWalls();
  Deliver(8, 6, 8, {3}, 8);
  Testing::RunFrames(3);
  ASSERT_EQ(completions, 0) << "the picture waits for its bundle";
  const Ref<WallBlock> pictured = walls->GetWallWithCoordinates(3.0f, 0.0f, Quaternion());
  ASSERT_TRUE(pictured);
  pictured->SwitchWallTile(2, walls->GetItemInstantiator());
  Testing::RunFrames(2);
  const Ref<WallBlock> replaced = walls->GetWallWithCoordinates(3.0f, 0.0f, Quaternion());
  ASSERT_TRUE(replaced && replaced != pictured);
  ASSERT_TRUE(Testing::RunUntil([&] { return completions > 0; }));

  ASSERT_TRUE(replaced->HasDecoration());
  EXPECT_EQ(replaced->GetDecoration()->Owner().Parent(), &replaced->Owner());
  EXPECT_EQ(replaced->Message()->decoration->itemId, 8);
  EXPECT_TRUE(walls->DecoGrid()->ZGrid().GetSlotAtPosition({3, 0})->ContainsObject());
  EXPECT_EQ(walls->View()->GetComponentsInChildren<WallDecoBlock>().size(), 1u);
  EXPECT_EQ(completions, 1);
}

// Storage that fills while a switch's art loads leaves the old tile in its place, and buys and
// reports nothing, where the old tile went and was stored nowhere.
TEST_F(LateWallArtTest, ASwitchWhoseStorageFilledMeanwhileLeavesTheOldTile) {
  const auto walls = MakeWalls();
  const Ref<WallBlock> tile = WallAtThreeWithStored(*walls, 7, 0);
  ASSERT_TRUE(tile);
  const auto storage = BoardStorageManager::Instance();
  const size_t tiles = Tiles(*walls).size();
  GameModes::WallEditMode::tileId = 7;
  ASSERT_TRUE(tile->WallEditModeOnObjectTapEnded(nullptr));
  // Every item is now of a storage kind whose building doesn't stand on the board.
  BoardStorageTypeMap::Instance()->SetData(
      New<StringToIntDictionaryMessage>(OrderedMap<std::string, int32_t>{{"Default", 7}}));
  Testing::RunSeconds(3);

  EXPECT_EQ(walls->GetWallWithCoordinates(3.0f, 0.0f, Quaternion()), tile);
  EXPECT_EQ(tile->Message()->itemId, kTile);
  EXPECT_EQ(Tiles(*walls).size(), tiles) << "no second tile stands in the place";
  EXPECT_EQ(host->items.At(7)->purchases, 0);
  for (const Ref<IChangeEvent>& event : Events().ChangeEvents())
    EXPECT_FALSE(As<PlaceWallTileChangeEventMessage>(event));
  BoardStorageTypeMap::Instance()->SetData(New<StringToIntDictionaryMessage>());
}

// A tile chosen, and another chosen while the first one's art loads: the switch that the tap began
// places, takes from storage and reports the tile that it shows, and the one chosen later stays
// where it was.
TEST_F(LateWallArtTest, ASwitchPlacesTheTileItLoadedThoughAnotherIsChosenMeanwhile) {
  const auto walls = MakeWalls();
  Deliver(8, 6, 8);
  Testing::RunFrames(3);
  const auto storage = BoardStorageManager::Instance();
  ASSERT_TRUE(storage->StoreBoardItem(7, 1, true, false));
  ASSERT_TRUE(storage->StoreBoardItem(8, 1, true, false));
  const Ref<WallBlock> tile = walls->GetWallWithCoordinates(3.0f, 0.0f, Quaternion());
  ASSERT_TRUE(tile);
  GameModes::WallEditMode::tileId = 7;
  ASSERT_TRUE(tile->WallEditModeOnObjectTapEnded(nullptr));
  GameModes::WallEditMode::tileId = 8;
  ASSERT_TRUE(Testing::RunUntil([&] {
    const Ref<WallBlock> now = walls->GetWallWithCoordinates(3.0f, 0.0f, Quaternion());
    return now && now != tile;
  }));

  const Ref<WallBlock> replaced = walls->GetWallWithCoordinates(3.0f, 0.0f, Quaternion());
  EXPECT_EQ(replaced->TileId(), 7);
  EXPECT_EQ(replaced->Message()->itemId, 7);
  EXPECT_EQ(storage->GetNumberInStorage(7), 0);
  EXPECT_EQ(storage->GetNumberInStorage(8), 1) << "the tile chosen later was never placed";
  EXPECT_EQ(storage->GetNumberInStorage(kTile), 1);
  Ref<PlaceWallTileChangeEventMessage> placed;
  for (const Ref<IChangeEvent>& event : Events().ChangeEvents()) {
    if (const auto place = As<PlaceWallTileChangeEventMessage>(event)) placed = place;
  }
  ASSERT_TRUE(placed);
  EXPECT_EQ(placed->tileId, 7);
}

// A board that grows while a switched tile's art loads is rebuilt from what the player has: the
// old tile stands in its place and the chosen one stays in storage, untold to the server. The tap
// named the chosen tile in the record at once, so the rebuild put it on the wall for nothing.
TEST_F(LateWallArtTest, AWallRebuiltWhileASwitchLoadsKeepsTheOldTile) {
  const auto walls = MakeWalls();
  const Ref<WallBlock> tile = WallAtThreeWithStored(*walls, 7, 1);
  ASSERT_TRUE(tile);
  ASSERT_EQ(completions, 1);
  const auto storage = BoardStorageManager::Instance();
  GameModes::WallEditMode::tileId = 7;
  ASSERT_TRUE(tile->WallEditModeOnObjectTapEnded(nullptr));
  BoardExpansionFeatureModel::OnExpansionAdded().Invoke(1);
  ASSERT_TRUE(Testing::RunUntil([&] { return completions > 1; }));
  Testing::RunSeconds(3);

  const Ref<WallBlock> rebuilt = walls->GetWallWithCoordinates(3.0f, 0.0f, Quaternion());
  ASSERT_TRUE(rebuilt);
  EXPECT_NE(rebuilt, tile);
  EXPECT_EQ(rebuilt->TileId(), kTile);
  EXPECT_EQ(rebuilt->Message()->itemId, kTile);
  EXPECT_EQ(storage->GetNumberInStorage(7), 1);
  EXPECT_EQ(Tiles(*walls).size(), 14u);
  for (const Ref<IChangeEvent>& event : Events().ChangeEvents())
    EXPECT_FALSE(As<PlaceWallTileChangeEventMessage>(event));
}

/// Run at the start of every frame, before the loads that have finished are handed over, while set.
std::function<void()> rebuildWallsAtFrameStart;
const FrameStep kRebuildWallsAtFrameStart{FramePhase::Events, [] {
                                            if (rebuildWallsAtFrameStart)
                                              rebuildWallsAtFrameStart();
                                          }};

// The walls rebuilt at the start of frame after frame, as game data that a worker decoded comes in
// before the frame's loads are handed over: a picture whose art comes in a frame in which its wall
// is on its way out goes with it and counts for no rebuild after it, and the last rebuild ends
// with its own tiles and picture, each once.
TEST_F(LateWallArtTest, APictureThatArrivesAsItsWallIsRebuiltIsLetGo) {
  const auto walls = MakeWalls();
  Deliver(8, 6, 8, {3}, 8);
  Testing::RunFrames(3);
  int rebuilds = 0;
  float most = 0;
  rebuildWallsAtFrameStart = [&] {
    most = std::max(most, walls->Progress());
    ++rebuilds;
    Pool("item_" + std::to_string(kTile), 14, true);  // a rebuild's tiles aren't pooled again
    Deliver(8, 6, 8, {3}, 8);
  };
  Testing::RunSeconds(3);
  rebuildWallsAtFrameStart = nullptr;
  ASSERT_GT(rebuilds, 10);
  EXPECT_LE(most, 1.0f) << "a picture of a rebuilt wall counted towards the next rebuild";
  completions = 0;
  Deliver(8, 6, 8, {3}, 8);
  ASSERT_TRUE(Testing::RunUntil([&] { return completions > 0; }));
  Testing::RunSeconds(2);

  EXPECT_EQ(walls->Progress(), 1);
  EXPECT_EQ(completions, 1);
  const auto pictures = walls->View()->GetComponentsInChildren<WallDecoBlock>();
  ASSERT_EQ(pictures.size(), 1u);
  EXPECT_EQ(pictures[0]->Wall(), walls->GetWallWithCoordinates(3.0f, 0.0f, Quaternion()));
}

}  // namespace
}  // namespace Tarnix::CellBoard
