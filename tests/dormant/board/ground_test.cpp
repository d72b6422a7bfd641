#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "assets/pools/object_pool.h"
#include "client/change_events/change_event_controller.h"
#include "client/context/game_context_controller.h"
#include "dormant/board/ground/board_ground.h"
#include "dormant/board/host/cell_board_host.h"
#include "dormant/board/items/simple_cell_board_item.h"
#include "dormant/board/model/board_storage_type_map.h"
#include "dormant/board/model/expansion_list.h"
#include "dormant/board/modes/edit_modes.h"
#include "dormant/board/storage/board_storage_manager.h"
#include "engine/runtime/engine.h"
#include "engine/scene/layers.h"
#include "engine/scene/scene_object.h"
#include "game_data/items/item_instantiator.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"
#include "protocol/messages/dormant/board/decoration_events.gen.h"
#include "tests/dormant/board/board_client_test.h"
#include "tests/dormant/board/board_test_host.h"
#include "tests/support/client/client_test.h"
#include "tests/support/game/downloaded_art.h"

namespace Tarnix::CellBoard {
namespace {

class GroundTest : public Testing::BoardClientTest<Testing::AddedItemsHost> {
 protected:
  using BoardClientTest::BoardClientTest;

  void SetUp() override { BoardClientTest::SetUp(); }

  void TearDown() override {
    CellBoardHostLocator::Set(nullptr);
    GameModes::GroundEditMode::tileId = 0;
    ClientTest::TearDown();
  }

  /// Tile art in the pool: an object with its ground behaviour, `count` of them.
  void PoolTiles(int itemId, int count) {
    for (int i = 0; i < count; ++i) {
      const Ref<SceneObject> tile = SceneObject::Create("tile");
      tile->AddComponent<GroundBlock>();
      Core::ObjectPoolFactory::GetObjectPool()->AddObject(tile, "item_" + std::to_string(itemId),
                                                          1000);
    }
  }

  static Ref<GroundBlockMessage> Block(int expansionId, int x, int z, int width, int height,
                                       std::vector<int32_t> tiles) {
    const auto block = New<GroundBlockMessage>();
    block->expansionId = expansionId;
    block->x = x;
    block->z = z;
    block->width = width;
    block->height = height;
    block->groundTiles = std::move(tiles);
    return block;
  }

  void Deliver(std::vector<Ref<GroundBlockMessage>> blocks) {
    const auto board = New<BoardMessage>();
    board->width = 6 * 120;
    board->height = 6 * 120;
    board->boardVersion = 1;
    board->ground = New<GroundMessage>();
    board->ground->groundBlocks = std::move(blocks);
    const auto answer = New<ResponseMessage>();
    answer->gameContext = Bytes();
    answer->deserializedModelMessages = {{"UserInfo", Context().GetCachedMessage("UserInfo")}};
    answer->deserializedModelMessages["Board"] = board;
    Context().UpdateGameContext(*answer, false);
  }

  Ref<BoardGround> MakeGround() {
    const auto ground = SceneObject::Create("BoardGround")->AddComponent<BoardGround>();
    ground->ProgressCompleteEvent += Closure([this](Core::IProgressNotifier&) { ++completions; });
    return ground;
  }

  std::vector<Ref<GroundBlock>> Tiles(const BoardGround& ground) const {
    return ground.View() ? ground.View()->GetComponentsInChildren<GroundBlock>()
                         : std::vector<Ref<GroundBlock>>{};
  }

  /// A ground of one tile of item 1, with `stored` tiles of item 9 in storage and the art of both
  /// in the pool, as the edit mode finds it.
  Ref<BoardGround> GroundOfOneTileWithNinesStored(int stored) {
    host->Add(1);
    host->Add(9);
    PoolTiles(1, 1);
    PoolTiles(9, stored);
    const auto ground = MakeGround();
    Testing::RunFrames(1);
    Deliver({Block(0, 0, 0, 120, 120, {1})});
    Testing::RunFrames(3);
    EXPECT_TRUE(BoardStorageManager::Instance()->StoreBoardItem(9, stored, true, false));
    return ground;
  }

  /// The tiles placed that the queue holds, in its order.
  std::vector<Ref<PlaceGroundTileChangeEventMessage>> PlacedTiles() {
    std::vector<Ref<PlaceGroundTileChangeEventMessage>> placed;
    for (const Ref<IChangeEvent>& event : Events().ChangeEvents()) {
      if (const auto place = As<PlaceGroundTileChangeEventMessage>(event)) placed.push_back(place);
    }
    return placed;
  }

  int completions = 0;
};

// A block three tiles by two at server (240, 120): the block stands at (1, 0, 2), and its tiles
// run along the record's x first, each knowing its place on the board and its item.
TEST_F(GroundTest, ABlocksTilesStandInTheirPlacesWithTheirItems) {
  for (int id = 1; id <= 6; ++id) PoolTiles(id, 1);
  const auto ground = MakeGround();
  Testing::RunFrames(1);
  Deliver({Block(0, 240, 120, 360, 240, {1, 2, 3, 4, 5, 6})});
  Testing::RunFrames(3);

  const auto tiles = Tiles(*ground);
  ASSERT_EQ(tiles.size(), 6u);
  EXPECT_EQ(ground->Progress(), 1);
  EXPECT_EQ(completions, 1);
  const Ref<SceneObject> block = tiles.front()->Owner().Parent();
  EXPECT_EQ(block->LocalPosition(), Vector3(1, 0, 2));
  EXPECT_EQ(block->Name(), "GroundBlock w:360 h:240 exp:0");
  for (const Ref<GroundBlock>& tile : tiles) {
    const int listIndex = tile->TileID() - 1;
    const int i = listIndex / 2;
    const int j = listIndex % 2;
    EXPECT_EQ(tile->Owner().LocalPosition(), Vector3(j, 0, i)) << listIndex;
    EXPECT_EQ(tile->Owner().Layer(), Layers::kGround);
    if (listIndex == 3) {
      EXPECT_EQ(tile->GridX, 3);
      EXPECT_EQ(tile->GridZ, 2);
      EXPECT_EQ(tile->Owner().Name(), "Ground w:3 h:2 exp:0");
    }
  }
}

// An expansion that isn't complete builds nothing and counts as loaded; a record short of tiles
// reads 0 for the rest; setting up an expansion's record fills it with the default tile.
TEST_F(GroundTest, AnUnfinishedExpansionCountsAsLoadedAndShortListsReadZero) {
  PoolTiles(1, 1);
  const auto ground = MakeGround();
  Testing::RunFrames(1);
  Deliver({Block(5, 120, 0, 240, 120, {1, 1}), Block(0, 0, 0, 120, 120, {1})});
  Testing::RunFrames(3);
  EXPECT_EQ(Tiles(*ground).size(), 1u);
  EXPECT_EQ(ground->Progress(), 1);
  EXPECT_EQ(completions, 1);

  // The expansion completes: its tiles, counted as loaded while it had none, now count as they
  // arrive, and the ground is loaded no more than whole, nor told so again, as the count comes
  // round to whole a second time.
  PoolTiles(1, 2);
  const auto finished = New<UserExpansionMessage>(5, 0);
  finished->state = static_cast<int32_t>(UserExpansionMessage::UserExpansionState::Complete);
  SharedBoard::Instance()->AddUserExpansion(finished);
  ground->HandleOnExpansionAdded(5);
  Testing::RunFrames(3);
  EXPECT_EQ(Tiles(*ground).size(), 3u);
  EXPECT_EQ(ground->Progress(), 1);
  EXPECT_EQ(completions, 1);

  const auto shortBlock = Block(0, 0, 0, 360, 240, {4, 5});
  EXPECT_EQ(GroundBlockMessageExtensions::GetTileId(*shortBlock, 0, 1), 5);
  EXPECT_EQ(GroundBlockMessageExtensions::GetTileId(*shortBlock, 2, 1), 0);
  GroundBlockMessage setUp;
  setUp.width = 360;
  setUp.height = 240;
  GroundBlockMessageExtensions::Setup(setUp, 3, 0);
  EXPECT_TRUE(setUp.groundTiles.empty());
  GroundBlockMessageExtensions::Setup(setUp, 3, 7);
  EXPECT_EQ(setUp.expansionId, 3);
}

// A ground all of whose blocks wait for expansions that aren't complete has every tile counted as
// loaded and none to come: it is told loaded once, where no tile's arrival ever told it.
TEST_F(GroundTest, AGroundOfUnfinishedExpansionsAloneIsToldLoadedOnce) {
  const auto ground = MakeGround();
  Testing::RunFrames(1);
  Deliver({Block(5, 120, 0, 240, 120, {1, 1}), Block(6, 0, 120, 120, 120, {1})});
  Testing::RunFrames(3);
  EXPECT_TRUE(Tiles(*ground).empty());
  EXPECT_EQ(ground->Progress(), 1);
  EXPECT_EQ(completions, 1);
}

// A block whose sides the server writes as no length, less than none, or as great as an int goes
// lays no tile past its list: the board is complete at once, with the listed tile in its place.
TEST_F(GroundTest, ABlockOfAnySizeTheServerWritesLoadsOnlyTheTilesItLists) {
  PoolTiles(1, 2);
  const auto ground = MakeGround();
  Testing::RunFrames(1);
  Deliver({Block(3, 0, 0, -360, -240, {1}), Block(0, 0, 0, -360, -240, {1}),
           Block(0, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX, {1})});
  Testing::RunFrames(3);
  const auto tiles = Tiles(*ground);
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_EQ(tiles.front()->TileID(), 1);
  EXPECT_EQ(ground->Progress(), 1);
  EXPECT_EQ(completions, 1);

  GroundBlockMessage setUp;
  setUp.width = -360;
  setUp.height = 240;
  GroundBlockMessageExtensions::Setup(setUp, 3, 7);
  EXPECT_TRUE(setUp.groundTiles.empty());
  EXPECT_EQ(GroundBlockMessageExtensions::GetTileId(*Block(0, 0, 0, INT32_MAX, INT32_MAX, {1, 2}),
                                                    1 << 20, 1 << 20),
            0);
}

// An unfinished expansion as great as the server can write counts all its tiles as loaded at once,
// and the base board's one tile still arrives after it: the ground counts past an int's reach and
// comes out whole, its completion told once, where the count of that last tile wrapped.
TEST_F(GroundTest, ATileThatArrivesAfterAGreatUnbuiltExpansionCountsTheGroundWholeOnce) {
  PoolTiles(1, 1);
  const auto ground = MakeGround();
  Testing::RunFrames(1);
  Deliver({Block(3, 0, 0, INT32_MAX, INT32_MAX, {1}), Block(0, 0, 0, 120, 120, {1})});
  Testing::RunFrames(3);
  ASSERT_EQ(Tiles(*ground).size(), 1u);
  EXPECT_EQ(ground->Progress(), 1);
  EXPECT_EQ(completions, 1);
}

// A block built again for its expansion replaces the one built before, and the ground counts the
// record's tiles once: the tiles that had come for the old block count no more, and the ground is
// loaded no more than whole. A record whose block another record of its expansion replaced counts
// as loaded, as an unbuilt one does, until it is built again: the ground is still told whole, and
// never more than whole.
TEST_F(GroundTest, ABlockBuiltAgainForItsExpansionCountsItsTilesOnce) {
  PoolTiles(1, 16);
  const auto ground = MakeGround();
  Testing::RunFrames(1);
  Deliver({Block(0, 0, 0, 240, 120, {1, 1})});
  Testing::RunFrames(3);
  ASSERT_EQ(completions, 1);

  ground->HandleOnExpansionAdded(0);
  Testing::RunFrames(3);
  EXPECT_EQ(Tiles(*ground).size(), 2u);
  EXPECT_EQ(ground->Progress(), 1);
  EXPECT_EQ(completions, 1);

  completions = 0;
  Deliver({Block(0, 0, 0, 240, 120, {1, 1}), Block(0, 240, 0, 120, 120, {1})});
  Testing::RunFrames(3);
  EXPECT_EQ(Tiles(*ground).size(), 1u);
  EXPECT_EQ(ground->Progress(), 1);
  EXPECT_EQ(completions, 1);

  // Both built again, the first in place of the second and the second of the first: each record
  // still counts once.
  ground->HandleOnExpansionAdded(0);
  Testing::RunFrames(3);
  EXPECT_EQ(Tiles(*ground).size(), 1u);
  EXPECT_EQ(ground->Progress(), 1);
  EXPECT_EQ(completions, 1);
}

// An expansion's ground is set up from its definition, whose sides are the server's: one as great
// as an int goes is given no tiles, where filling it took memory past any the game could have.
TEST_F(GroundTest, AnExpansionTooGreatForAnyGridIsSetUpWithNoTiles) {
  auto list = New<ExpansionDictionaryMessage>();
  for (const auto& [id, side] : {std::pair{3, 3 * 120}, std::pair{4, INT32_MAX}}) {
    auto expansion = New<ExpansionMessage>();
    expansion->expansionId = id;
    expansion->width = side;
    expansion->height = side;
    list->data[id] = expansion;
  }
  SharedExpansionList::Instance()->SetData(list);

  GroundBlockMessage setUp;
  GroundBlockMessageExtensions::Setup(setUp, 3, 7);
  EXPECT_EQ(setUp.groundTiles, std::vector<int32_t>(9, 7));
  GroundBlockMessageExtensions::Setup(setUp, 4, 7);
  EXPECT_EQ(setUp.width, INT32_MAX);
  EXPECT_TRUE(setUp.groundTiles.empty());
}

// In the ground edit mode a tap replaces the tile with the chosen one, paid from storage: the old
// tile's item goes into storage, the model and the server hear of the new one, and a tap with
// the same tile chosen is refused.
TEST_F(GroundTest, ATapInTheEditModeSwitchesTheTileFromStorage) {
  const auto ground = GroundOfOneTileWithNinesStored(1);
  const auto storage = BoardStorageManager::Instance();
  const Ref<GroundBlock> tile = Tiles(*ground).at(0);

  GameModes::GroundEditMode::tileId = 1;
  EXPECT_FALSE(tile->GroundEditModeOnObjectTapEnded(nullptr)) << "the same tile";
  GameModes::GroundEditMode::tileId = 9;
  EXPECT_TRUE(tile->GroundEditModeOnObjectTapEnded(nullptr));
  Testing::RunFrames(2);

  const auto tiles = Tiles(*ground);
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_EQ(tiles[0]->TileID(), 9);
  EXPECT_EQ(storage->GetNumberInStorage(9), 0);
  EXPECT_EQ(storage->GetNumberInStorage(1), 1);
  EXPECT_EQ(SharedBoard::Instance()->Ground()->groundBlocks[0]->groundTiles[0], 9);
  EXPECT_EQ(host->events, (std::vector<std::string>{"place 9"}));
  const auto placed = PlacedTiles();
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0]->tileId, 9);
  EXPECT_EQ(placed[0]->x, 0);
  EXPECT_EQ(placed[0]->z, 0);
}

// The tile taken up goes to storage. With no room for it there, a tap switches nothing, neither to
// a tile to buy nor to one from a storage full without it, where the old tile went and was stored
// nowhere.
TEST_F(GroundTest, ATileTakenUpIsNeverLostForWantOfRoomInStorage) {
  const auto ground = GroundOfOneTileWithNinesStored(0);
  const auto storage = BoardStorageManager::Instance();
  const Ref<GroundBlock> tile = Tiles(*ground).at(0);
  // Every item is of a storage kind whose building doesn't stand on the board: nothing fits.
  BoardStorageTypeMap::Instance()->SetData(
      New<StringToIntDictionaryMessage>(OrderedMap<std::string, int32_t>{{"Default", 7}}));
  GameModes::GroundEditMode::tileId = 9;
  EXPECT_FALSE(tile->GroundEditModeOnObjectTapEnded(nullptr)) << "a tile to buy";
  ASSERT_TRUE(storage->StoreBoardItem(9, 1, false, false));
  EXPECT_FALSE(tile->GroundEditModeOnObjectTapEnded(nullptr)) << "a tile from full storage";
  Testing::RunFrames(3);

  const auto tiles = Tiles(*ground);
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_EQ(tiles[0], tile);
  EXPECT_EQ(SharedBoard::Instance()->Ground()->groundBlocks[0]->groundTiles[0], 1);
  EXPECT_EQ(storage->GetNumberInStorage(9), 1);
  EXPECT_EQ(host->items.At(9)->purchases, 0);
  EXPECT_TRUE(PlacedTiles().empty());
  BoardStorageTypeMap::Instance()->SetData(New<StringToIntDictionaryMessage>());
}

// Two taps on one tile before its new art comes, as two fingers or a quick double tap make: one
// switch pays once, stores the old tile once and reports once, and one tile stands in the place.
TEST_F(GroundTest, TwoTapsOnATileBeforeItsArtComesSwitchItOnce) {
  const auto ground = GroundOfOneTileWithNinesStored(2);
  const auto storage = BoardStorageManager::Instance();
  const Ref<GroundBlock> tile = Tiles(*ground).at(0);

  GameModes::GroundEditMode::tileId = 9;
  ASSERT_TRUE(tile->GroundEditModeOnObjectTapEnded(nullptr));
  EXPECT_FALSE(tile->GroundEditModeOnObjectTapEnded(nullptr)) << "its switch is on its way";
  Testing::RunFrames(3);

  const auto tiles = Tiles(*ground);
  ASSERT_EQ(tiles.size(), 1u);
  EXPECT_EQ(tiles[0]->TileID(), 9);
  EXPECT_EQ(storage->GetNumberInStorage(9), 1);
  EXPECT_EQ(storage->GetNumberInStorage(1), 1);
  EXPECT_EQ(host->events, (std::vector<std::string>{"place 9"}));
  EXPECT_EQ(PlacedTiles().size(), 1u);
}

// Every block loads its tiles through an instantiator of its own, by the tiles' item ids; a tap's
// switch loads the new tile through the feature's, here one that content gave a prefix of its own,
// and a switch handed none loads through one on the tile itself.
TEST_F(GroundTest, TilesLoadThroughTheirBlocksInstantiatorAndASwitchThroughTheFeatures) {
  host->Add(1);
  host->Add(5);
  host->Add(9);
  PoolTiles(1, 2);
  PoolTiles(5, 1);
  const Ref<SceneObject> turf = SceneObject::Create("turf");
  turf->AddComponent<GroundBlock>();
  Core::ObjectPoolFactory::GetObjectPool()->AddObject(turf, "turf_9", 1000);
  const auto ground = MakeGround();
  ground->GetItemInstantiator()->prefix = "turf";
  EXPECT_EQ(ground->GetItemInstantiator(), ground->GetItemInstantiator());
  EXPECT_EQ(ground->Owner().GetComponents<Items::ItemInstantiator>().size(), 1u);
  Testing::RunFrames(1);
  Deliver({Block(0, 0, 0, 240, 120, {1, 1})});
  Testing::RunFrames(3);
  ASSERT_EQ(Tiles(*ground).size(), 2u);
  const Ref<GroundBlock> tile = Tiles(*ground).at(0);
  const Ref<Items::ItemInstantiator> own =
      tile->Owner().Parent()->GetComponent<Items::ItemInstantiator>();
  ASSERT_TRUE(own) << "the block's";
  EXPECT_EQ(own->PrefabName(), "item_1");
  const Ref<SceneObject> block = &own->Owner();

  const auto storage = BoardStorageManager::Instance();
  ASSERT_TRUE(storage->StoreBoardItem(9, 1, true, false));
  GameModes::GroundEditMode::tileId = 9;
  ASSERT_TRUE(tile->GroundEditModeOnObjectTapEnded(nullptr));
  Testing::RunFrames(2);
  EXPECT_EQ(turf->GetComponent<GroundBlock>()->TileID(), 9);
  EXPECT_EQ(turf->Parent(), block.Get());
  EXPECT_EQ(turf->LocalPosition(), Vector3(0, 0, 0));

  const Ref<GroundBlock> other = Tiles(*ground).at(1) == turf->GetComponent<GroundBlock>()
                                     ? Tiles(*ground).at(0)
                                     : Tiles(*ground).at(1);
  other->SwitchTile(5, nullptr);
  Testing::RunFrames(2);
  std::vector<int> ids;
  for (const Ref<GroundBlock>& each : Tiles(*ground)) ids.push_back(each->TileID());
  std::ranges::sort(ids);
  EXPECT_EQ(ids, (std::vector<int>{5, 9}));
}

// A tile switched to an item whose art can't be loaded: what the loader puts in its place is no
// tile and goes. The trade made at the tap stands, so the old tile is still stored and the place
// stays bare, as the ground rebuilt from the record shows it.
TEST_F(GroundTest, ASwitchToArtThatFailsLeavesNoStandInAsATile) {
  const auto ground = GroundOfOneTileWithNinesStored(0);
  host->Add(4);
  const auto storage = BoardStorageManager::Instance();
  ASSERT_TRUE(storage->StoreBoardItem(4, 1, true, false));
  const Ref<GroundBlock> tile = Tiles(*ground).at(0);
  GameModes::GroundEditMode::tileId = 4;
  ASSERT_TRUE(tile->GroundEditModeOnObjectTapEnded(nullptr));
  Testing::RunSeconds(2);

  EXPECT_FALSE(tile);
  EXPECT_TRUE(Tiles(*ground).empty());
  EXPECT_EQ(storage->GetNumberInStorage(1), 1);
  EXPECT_EQ(storage->GetNumberInStorage(4), 0);
  EXPECT_EQ(SharedBoard::Instance()->Ground()->groundBlocks[0]->groundTiles[0], 4);
}

/// Tile art of item 7 that waits for a download.
class LateTileTest : protected Testing::DownloadedArt, public GroundTest {
 protected:
  LateTileTest() : DownloadedArt({{"item_7", "GroundBlock: {}"}}), GroundTest(content.Options()) {}

  void BeforeLogin() override { UseLocalServer(); }

  void SetUp() override {
    GroundTest::SetUp();
    StartSlowDownloads(server);
  }

  /// A ground delivered a block of two tiles of item 7, whose art is still on its way.
  Ref<BoardGround> GroundWaitingForTwoTiles() {
    host->Add(7);
    const auto ground = MakeGround();
    Testing::RunFrames(1);
    Deliver({Block(0, 0, 0, 240, 120, {7, 7})});
    Testing::RunFrames(2);
    return ground;
  }
};

// A board delivered again while the tiles of the last one are still on their way starts its
// count afresh: the loads of the view it replaced end with that view and count for nothing, so the
// ground is complete once, when its own tiles are in.
TEST_F(LateTileTest, TilesStillLoadingForAReplacedViewCountForNothing) {
  const auto ground = GroundWaitingForTwoTiles();
  ASSERT_LT(ground->Progress(), 1) << "the tiles wait for their bundle";
  Deliver({Block(0, 0, 0, 240, 120, {7, 7})});
  size_t tilesAtCompletion = 0;
  ground->ProgressCompleteEvent +=
      Closure([&](Core::IProgressNotifier&) { tilesAtCompletion = Tiles(*ground).size(); });
  ASSERT_TRUE(Testing::RunUntil([&] { return completions > 0; }, 10));
  Testing::RunSeconds(3);

  EXPECT_EQ(tilesAtCompletion, 2u);
  EXPECT_EQ(ground->Progress(), 1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Tiles(*ground).size(), 2u);
}

// Two records for one expansion, whose first block's tiles are still on their way when the second
// replaces it: the ground is still told whole, once, when the second block's tiles are in.
TEST_F(LateTileTest, ABlockReplacedBeforeItsTilesCameLeavesTheGroundToBeToldWhole) {
  host->Add(7);
  const auto ground = MakeGround();
  Testing::RunFrames(1);
  Deliver({Block(0, 0, 0, 240, 120, {7, 7}), Block(0, 240, 0, 120, 120, {7})});
  ASSERT_TRUE(Testing::RunUntil([&] { return completions > 0; }, 10));
  Testing::RunSeconds(3);

  EXPECT_EQ(ground->Progress(), 1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Tiles(*ground).size(), 1u);
}

// A tile whose replacement is still on its way when the tile itself goes (stored, or replaced by a
// switch that arrived first) leaves nothing behind: the late art is not left on the board.
TEST_F(LateTileTest, ATileThatGoesBeforeItsReplacementArrivesLeavesNoTileBehind) {
  host->Add(1);
  host->Add(7);
  PoolTiles(1, 1);
  const auto ground = MakeGround();
  Testing::RunFrames(1);
  Deliver({Block(0, 0, 0, 120, 120, {1})});
  Testing::RunFrames(3);
  const Ref<GroundBlock> tile = Tiles(*ground).at(0);

  tile->SwitchTile(7, nullptr);
  Testing::RunFrames(2);
  ASSERT_EQ(Tiles(*ground).size(), 1u) << "the new art waits for its bundle";
  tile->DestroyBlock();
  Testing::RunSeconds(5);

  EXPECT_TRUE(Tiles(*ground).empty());
}

// A tile switched and paid for at the tap, whose ground is rebuilt before the new art comes: the
// old tile still goes to storage, as it does when the art comes first, where it was lost.
TEST_F(LateTileTest, ATileSwitchedAndRebuiltBeforeItsArtComesStillGoesToStorage) {
  host->Add(1);
  host->Add(7);
  PoolTiles(1, 2);
  const auto ground = MakeGround();
  Testing::RunFrames(1);
  Deliver({Block(0, 0, 0, 120, 120, {1})});
  Testing::RunFrames(3);
  const auto storage = BoardStorageManager::Instance();
  ASSERT_TRUE(storage->StoreBoardItem(7, 1, true, false));
  const Ref<GroundBlock> tile = Tiles(*ground).at(0);
  GameModes::GroundEditMode::tileId = 7;
  ASSERT_TRUE(tile->GroundEditModeOnObjectTapEnded(nullptr));
  Deliver({Block(0, 0, 0, 120, 120, {1})});
  Testing::RunSeconds(5);

  EXPECT_FALSE(tile);
  EXPECT_EQ(storage->GetNumberInStorage(7), 0);
  EXPECT_EQ(storage->GetNumberInStorage(1), 1);
  EXPECT_EQ(Tiles(*ground).size(), 1u);
}

/// Run at the start of every frame, before the loads that have finished are handed over, while set.
std::function<void()> rebuildGroundAtFrameStart;
const FrameStep kRebuildGroundAtFrameStart{FramePhase::Events, [] {
                                             if (rebuildGroundAtFrameStart)
                                               rebuildGroundAtFrameStart();
                                           }};

// The ground rebuilt at the start of frame after frame, as game data that a worker decoded comes
// in before the frame's loads are handed over: a tile whose art comes in a frame in which its
// ground is on its way out goes with it and counts for no rebuild after it.
TEST_F(LateTileTest, ATileThatArrivesAsItsGroundIsRebuiltCountsForNothing) {
  const auto ground = GroundWaitingForTwoTiles();
  int rebuilds = 0;
  float most = 0;
  rebuildGroundAtFrameStart = [&] {
    most = std::max(most, ground->Progress());
    ++rebuilds;
    Deliver({Block(0, 0, 0, 240, 120, {7, 7})});
  };
  Testing::RunSeconds(3);
  rebuildGroundAtFrameStart = nullptr;
  ASSERT_GT(rebuilds, 10);
  EXPECT_LE(most, 1.0f) << "a tile of a rebuilt ground counted towards the next rebuild";
  completions = 0;
  Deliver({Block(0, 0, 0, 240, 120, {7, 7})});
  ASSERT_TRUE(Testing::RunUntil([&] { return completions > 0; }, 10));
  Testing::RunSeconds(2);

  EXPECT_EQ(ground->Progress(), 1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(Tiles(*ground).size(), 2u);
}

}  // namespace
}  // namespace Tarnix::CellBoard
