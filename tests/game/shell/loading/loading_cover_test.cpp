#include "game/shell/loading/full_screen_loading_view_controller.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/ui/view_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

class LoadingCoverTest : public ViewTest {
 protected:
  Ref<FullScreenLoadingViewController> Cover(std::string name = "full_screen_world_loading_view") {
    return New<FullScreenLoadingViewController>(std::move(name), Closure([this] { ++covered; }),
                                                Closure([this] { ++uncovered; }));
  }

  int covered = 0;
  int uncovered = 0;
};

TEST_F(LoadingCoverTest, SaysOnceWhenTheScreenIsCoveredAndOnceWhenItIsClearAgain) {
  StartViews("lobby_stage");
  const auto cover = Cover();
  FullScreenLoadingViewController::Present(cover);
  player.WaitUntil("the screen to be covered", [&] { return covered > 0; });
  EXPECT_EQ(uncovered, 0);
  cover->Dismiss();
  player.WaitUntilGone("full_screen_world_loading_view");
  player.Wait(0.3);
  EXPECT_EQ(covered, 1);
  EXPECT_EQ(uncovered, 1);
}

TEST_F(LoadingCoverTest, ACoverTakenBackBeforeItExistsNeverShowsAndSaysNothing) {
  StartViews("lobby_stage");
  const auto cover = Cover();
  FullScreenLoadingViewController::Present(cover);
  cover->Dismiss();
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("full_screen_world_loading_view"));
  EXPECT_EQ(covered + uncovered, 0);

  // The queue has moved on: the next cover shows.
  const auto next = Cover();
  FullScreenLoadingViewController::Present(next);
  player.WaitUntil("the next cover", [&] { return covered > 0; });
  next->Dismiss();
  player.WaitUntilGone("full_screen_world_loading_view");
}

// The screen that waits to be covered, and then to be clear, would wait for ever: a cover that
// can't be made says both, so that the screens change in plain sight.
TEST_F(LoadingCoverTest, ACoverThatCantBeMadeSaysTheScreenIsCoveredAndThenClear) {
  StartViews("lobby_stage");
  ExpectLoggedError("no_such_cover");
  const auto cover = Cover("no_such_cover");
  FullScreenLoadingViewController::Present(cover);
  player.WaitUntil("the word that the screen is covered", [&] { return covered > 0; });
  EXPECT_EQ(uncovered, 0);
  cover->Dismiss();
  EXPECT_EQ(covered, 1);
  EXPECT_EQ(uncovered, 1);
}

}  // namespace
}  // namespace Tarnix::Game
