// The puzzle scene: the autoplay bot plays the gem game on the puzzle board, against the local
// server's client, each level to its end, and goes on to the next.

#include "legacy/puzzle/scene/puzzle_scene.h"

#include "base/format.h"
#include "engine/scene/scene.h"
#include "input/audio/audio_controller.h"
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
  EXPECT_FALSE(player.Sees("Result"));

  // The bot's trial keeps the sound off; leaving the scene in the middle of it gives it back.
  EXPECT_TRUE(Core::AudioController::Instance()->Muted());
  Destroy(scene->Owner());
  RunFrames(2);
  EXPECT_FALSE(Core::AudioController::Instance()->Muted());
}

INSTANTIATE_TEST_SUITE_P(Sizes, PuzzleSceneJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::Puzzle::Gems
