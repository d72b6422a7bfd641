// The puzzle scene: the autoplay bot plays the gem game on the puzzle board, against the local
// server's client, each level to its end, and goes on to the next.

#include "dormant/puzzle/scene/puzzle_scene.h"

#include <algorithm>

#include "base/format.h"
#include "client/context/user_info.h"
#include "dormant/puzzle/user/puzzle_inventory_report.h"
#include "dormant/puzzle/user/puzzle_user_info.h"
#include "engine/scene/scene.h"
#include "input/audio/audio_controller.h"
#include "protocol/messages/change_events/client_state_events.gen.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "protocol/messages/dormant/puzzle/puzzle_user_info.gen.h"
#include "tests/support/client/test_server.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "tests/support/ui/view_test.h"

namespace Tarnix::Puzzle::Gems {
namespace {

using namespace Testing;

class PuzzleSceneJourney : public ViewTest, public ::testing::WithParamInterface<Vector2Int> {
 protected:
  PuzzleSceneJourney() : ViewTest(DrawnAt(GetParam())) {}

  void SetUp() override {
    ViewTest::SetUp();
    StartViews("puzzle");
    scene = Scenes::FindComponent<PuzzleScene>();
    ASSERT_TRUE(scene);
  }

  std::string Size() const { return Format("{0}x{1}", GetParam().x, GetParam().y); }

  Ref<PuzzleScene> scene;
};

TEST_P(PuzzleSceneJourney, TheBotPlaysTheBoardToTheEndOfALevelAndGoesOnToTheNext) {
  player.Wait(1.5);
  player.Screenshot("puzzle_scene_playing_" + Size());
  EXPECT_TRUE(player.SeesText("Level 1"));
  EXPECT_TRUE(player.SeesText("game 1 of 3"));
  EXPECT_TRUE(player.SeesText("No level played yet"));

  player.SetGameSpeed(8);
  ASSERT_TRUE(RunUntil([&] { return scene->CurrentPhase() == PuzzleScene::Phase::LevelOver; }, 60));
  const auto& game = scene->Game();
  EXPECT_EQ(scene->LevelsPlayed(), 1);
  EXPECT_EQ(game->MovesMade() + game->MovesLeft(), 15);
  const bool won = game->Goal()->ReachedGoal();
  EXPECT_TRUE(won || game->MovesLeft() == 0);
  EXPECT_TRUE(player.SeesText(won ? "Level complete!" : "Out of moves"));
  EXPECT_TRUE(player.SeesText("Level 1"));
  EXPECT_TRUE(player.SeesText(Format("Won {0} of 1", won ? 1 : 0)));
  EXPECT_TRUE(player.SeesText(Format("{0}.0 moves a level", game->MovesMade())));

  // Every move was played out: a gem in each slot, and no line of three left standing.
  const auto& board = scene->Board();
  for (int x = 0; x < board->Width(); ++x) {
    for (int y = 0; y < board->Height(); ++y) {
      const auto slot = As<GemSlot>(board->SlotAt(x, y));
      ASSERT_TRUE(slot && slot->tile) << x << ", " << y;
      GemMatch match;
      board->MatchFinder()->FindMatchForTileSlot(slot, match);
      EXPECT_TRUE(match.TileSlots().empty()) << x << ", " << y;
    }
  }
  player.SetGameSpeed(1);
  player.Screenshot("puzzle_scene_level_over_" + Size());

  player.SetGameSpeed(8);
  ASSERT_TRUE(RunUntil([&] { return scene->CurrentPhase() == PuzzleScene::Phase::Swapping; }, 30));
  EXPECT_EQ(scene->LevelId(), 2);
  EXPECT_TRUE(player.SeesText("Level 2"));
  EXPECT_TRUE(player.SeesNo("Result"));

  // The bot's trial keeps the sound off; leaving the scene in the middle of it gives it back.
  EXPECT_TRUE(Core::AudioController::Instance()->Muted());
  Destroy(scene->Owner());
  RunFrames(2);
  EXPECT_FALSE(Core::AudioController::Instance()->Muted());
}

class PuzzleSceneReportsJourney : public ViewTest {
 protected:
  size_t TimedFlushes() const {
    return std::ranges::count(server.calls, std::string("applyChanges"),
                              &TestServer::Received::method);
  }
};

// The scene carries the puzzle inventory's report: a tester's timed flushes take what the puzzle
// player holds at the time, and nobody else's do.
TEST_F(PuzzleSceneReportsJourney, ATestersTimedFlushesCarryThePuzzleInventory) {
  const auto reports = [&] {
    return server.ReceivedEvents<SendClientPuzzleInventoryStateChangeEventMessage>();
  };
  for (const bool tester : {false, true}) {
    SCOPED_TRACE(tester ? "a tester" : "a player");
    if (tester) {
      RestartEngine();
      server.WithPlayer([](Server::Call& call) { call.User().isTestingUser = true; });
    }
    StartViews("puzzle");
    ASSERT_EQ(Core::UserInfo::Instance()->IsTestingUser(), tester);
    // The puzzle player, as the puzzle game's server would send it.
    PuzzleUserInfo::Instance()->SetData(New<PuzzleUserInfoMessage>());
    PuzzleUserInfo::Instance()->Inventory()->data.Assign(7, tester ? 3 : 1);
    // Something for the timer to send.
    const size_t flushes = TimedFlushes();
    PuzzleUserInfo::Instance()->SetHintsEnabled(!PuzzleUserInfo::Instance()->HintsEnabled());
    ASSERT_TRUE(RunUntil([&] { return TimedFlushes() > flushes; }, 60));
    if (tester) {
      const auto sent = reports();
      ASSERT_EQ(sent.size(), 1u);
      const auto reported = sent.front()->clientInventoryStateMessage;
      ASSERT_TRUE(reported);
      EXPECT_EQ(reported->data.Keys(), std::vector<int32_t>{7});
      EXPECT_EQ(reported->data.Values(), std::vector<int32_t>{3});
    } else {
      EXPECT_TRUE(reports().empty());
      EXPECT_FALSE(Scenes::FindComponent<Core::SendClientPuzzleInventoryState>()) << "gone at once";
    }
    PuzzleUserInfo::Instance()->Dispose();
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, PuzzleSceneJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::Puzzle::Gems
