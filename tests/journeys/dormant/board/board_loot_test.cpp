// The loot scene: a person carries a house to a new place, the move draws from the garden's loot
// tables, a pickup pops up over the house and the line at the top names it; the move waits in the
// scene's own queue as a loot event carrying the drawn drops' ids.

#include "base/format.h"
#include "client/change_events/change_event_controller.h"
#include "client/change_events/change_event_settings.h"
#include "dormant/board/board_manager.h"
#include "dormant/board/cells/cell.h"
#include "dormant/board/limited_time/limited_time_space_manager.h"
#include "dormant/board/loot/item_loot.h"
#include "dormant/board/loot/loot_manager.h"
#include "dormant/board/loot/loot_pool.h"
#include "dormant/board/scene/board_loot_scene.h"
#include "dormant/board/scene/board_scene.h"
#include "engine/graphics/camera.h"
#include "engine/scene/scene.h"
#include "features/economy/rewards/interactive_reward.h"
#include "input/camera/camera_controller.h"
#include "protocol/messages/change_events/items/item_events.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/self_describing.gen.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "tests/support/ui/view_test.h"

namespace Tarnix::CellBoard {
namespace {

using namespace Testing;

class BoardLootJourney : public ViewTest, public ::testing::WithParamInterface<Vector2Int> {
 protected:
  BoardLootJourney() : ViewTest(DrawnAt(GetParam())) {}

  void SetUp() override {
    ViewTest::SetUp();
    StartViews("board_loot");
    board = Scenes::FindComponent<BoardScene>();
    loot = Scenes::FindComponent<BoardLootScene>();
    ASSERT_TRUE(board && loot);
    player.Wait(1);
  }

  std::string Size() const { return Format("{0}x{1}", GetParam().x, GetParam().y); }

  Vector2 ScreenPointOf(Vector3 world) const {
    return Vector2(board->CameraController()->AttachedCamera()->WorldToScreenPoint(world));
  }

  Ref<Cell> CellOfItem(int itemId) const {
    for (const Ref<Cell>& cell : board->Board()->BoardView()->GetComponentsInChildren<Cell>()) {
      if (cell->ItemId() == itemId) return cell;
    }
    return nullptr;
  }

  /// Carries the 2 by 2 cottage from slot (fromX, 0) to (toX, 0).
  void CarryCottage(int fromX, int toX) {
    player.PressAt(ScreenPointOf({fromX + 0.5f, 0, 0.5f}));
    player.MoveTo(ScreenPointOf({(fromX + toX) / 2.0f + 0.5f, 0, 0.5f}), 0.2);
    player.MoveTo(ScreenPointOf({toX + 0.5f, 0, 0.5f}), 0.2);
    player.Release();
    player.Wait(0.3);
  }

  /// The lantern's misses in a row; -1 before it has a record.
  int LanternMisses() const {
    const auto tracking = loot->Manager()->GetUserLootTrackingList()->LoadByDropId(2);
    return tracking ? tracking->NumRolled() : -1;
  }

  Ref<BoardScene> board;
  Ref<BoardLootScene> loot;
};

TEST_P(BoardLootJourney, AMovedHouseTurnsUpADropOverItAndQueuesTheMoveAsALootEvent) {
  EXPECT_TRUE(player.SeesText("Garden loot"));
  EXPECT_TRUE(player.SeesText("Move a house to see what it turns up"));
  const Ref<Cell> cottage = CellOfItem(101);
  ASSERT_TRUE(cottage);
  const auto pickups = Rewards::InteractiveRewardManager::Instance();
  EXPECT_FALSE(pickups->HasVisibleRewards());

  CarryCottage(0, 1);
  ASSERT_EQ(cottage->GridPosition(), Core::IntVector2(1, 0));
  player.WaitUntil("the pickup shows", [&] { return pickups->HasVisibleRewards(); });
  player.Wait(0.5);
  player.Screenshot("board_loot_pickup_" + Size());

  // The move is queued as a loot event that wraps it and names the one drop the table gave.
  const auto& queued = loot->ChangeEvents()->ChangeEvents().ToArray();
  ASSERT_EQ(queued.size(), 1u);
  const auto event = As<LootChangeEventMessage>(queued[0]);
  ASSERT_TRUE(event);
  ASSERT_TRUE(event->wrappedChangeEventMessage);
  EXPECT_TRUE(
      event->wrappedChangeEventMessage->messageType.ends_with(".MoveCellChangeEventMessage"))
      << event->wrappedChangeEventMessage->messageType;
  ASSERT_TRUE(event->lootDropIds);
  ASSERT_EQ(event->lootDropIds->data.size(), 1u);
  const auto [dropId, count] = *event->lootDropIds->data.begin();
  EXPECT_EQ(count, 1);
  EXPECT_TRUE(player.SeesText(dropId == 1 ? "The move turned up 2 flower boxes"
                                          : "The move turned up 1 lantern"));
  EXPECT_EQ(LanternMisses(), dropId == 2 ? 0 : 1);

  // The pickup stands over the house's new place, on the screen and in the world.
  ASSERT_EQ(pickups->VisibleRewards().size(), 1u);
  const Ref<Rewards::InteractiveReward> pickup = pickups->VisibleRewards()[0];
  EXPECT_EQ(pickup->ApplyType(), Rewards::RewardApplyType::PRE_COLLECT);
  const Vector3 at = pickup->Owner().Position();
  const Vector3 house = cottage->Owner().Position();
  EXPECT_NEAR(at.x, house.x, 0.01);
  EXPECT_NEAR(at.z, house.z, 0.01);
  EXPECT_GT(at.y, 1);
  const Vector2 onScreen = ScreenPointOf(at);
  EXPECT_GT(onScreen.x, 0);
  EXPECT_LT(onScreen.x, GetParam().x);
  EXPECT_GT(onScreen.y, 0);
  EXPECT_LT(onScreen.y, GetParam().y);
  // Nothing has gone anywhere.
  EXPECT_TRUE(loot->ChangeEvents()->PendingChangeEvents().IsEmpty());
}

TEST_P(BoardLootJourney, TheRareLanternNeverMissesThreeMovesInARow) {
  const Ref<Cell> cottage = CellOfItem(101);
  ASSERT_TRUE(cottage);
  bool lantern = false;
  int misses = 0;
  for (int move = 0; move < 3; ++move) {
    CarryCottage(move % 2, (move + 1) % 2);
    ASSERT_EQ(cottage->GridPosition(), Core::IntVector2((move + 1) % 2, 0));
    const auto& queued = loot->ChangeEvents()->ChangeEvents().ToArray();
    ASSERT_EQ(queued.size(), static_cast<size_t>(move + 1));
    const auto event = As<LootChangeEventMessage>(queued.back());
    ASSERT_TRUE(event && event->lootDropIds);
    const bool drawn = event->lootDropIds->data.Contains(2);
    lantern = lantern || drawn;
    misses = drawn ? 0 : misses + 1;
    EXPECT_EQ(LanternMisses(), misses) << "move " << move;
  }
  EXPECT_TRUE(lantern);
  player.Screenshot("board_loot_third_" + Size());
}

// The scene, as the board's host, starts the limited-time spaces: the fair's bunting stands over
// the far side of the board while the fair lasts, and goes with the manager once its end is
// announced.
TEST_P(BoardLootJourney, TheFairsBuntingStandsOverTheBoardUntilTheFairEnds) {
  using LimitedTimeSpaces::LimitedTimeSpaceManager;
  ASSERT_TRUE(LimitedTimeSpaceManager::IsInstantiated());
  const Ref<LimitedTimeSpaceManager> spaces = LimitedTimeSpaceManager::Instance();
  player.WaitUntil("the bunting", [&] { return static_cast<bool>(spaces->BackgroundObject()); });
  const Ref<SceneObject> bunting = spaces->BackgroundObject();
  ASSERT_TRUE(spaces->GetCurrentLimitedTimeSpace());
  EXPECT_EQ(spaces->GetCurrentLimitedTimeSpace()->Id(), 1);
  EXPECT_EQ(bunting->Parent(), &spaces->Owner());
  // Server (480, 0.5, 360) is the board's (3, 0.5, 4): over its far side.
  EXPECT_NEAR(bunting->Position().x, 3, 0.01);
  EXPECT_NEAR(bunting->Position().z, 4, 0.01);
  const Vector2 onScreen = ScreenPointOf(bunting->Position());
  EXPECT_GT(onScreen.x, 0);
  EXPECT_LT(onScreen.x, GetParam().x);
  EXPECT_GT(onScreen.y, GetParam().y / 2);
  EXPECT_LT(onScreen.y, GetParam().y);
  EXPECT_TRUE(player.SeesText("A fair on the garden, "));
  player.Screenshot("board_loot_fair_" + Size());

  player.WaitUntil("the fair's end", [&] { return player.SeesText("The fair has ended"); });
  player.Wait(0.1);
  EXPECT_FALSE(bunting);
  EXPECT_FALSE(LimitedTimeSpaceManager::IsInstantiated());
}

// Torn down after the pickups and the loot rules have gone, the scene makes neither again.
TEST_P(BoardLootJourney, TheSceneGoingAfterItsManagersMakesNoNewOnes) {
  DestroyImmediate(Rewards::InteractiveRewardManager::Instance()->Owner());
  DestroyImmediate(Loot::ItemLootList::Instance()->Owner());
  ASSERT_FALSE(Rewards::InteractiveRewardManager::IsInstantiated());
  ASSERT_FALSE(Loot::ItemLootList::IsInstantiated());
  DestroyImmediate(loot->Owner());
  EXPECT_FALSE(Rewards::InteractiveRewardManager::IsInstantiated());
  EXPECT_FALSE(Loot::ItemLootList::IsInstantiated());
}

INSTANTIATE_TEST_SUITE_P(Sizes, BoardLootJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::CellBoard
