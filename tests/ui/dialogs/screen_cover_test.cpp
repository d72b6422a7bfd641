#include "ui/views/screen_cover.h"

#include <gtest/gtest.h>

#include "engine/graphics/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/ui/view_test.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

class ScreenCoverTest : public ViewTest {
 protected:
  void SetUp() override { StartViews(); }

  /// Frames from asking the view to show until it says it is shown, and its opacity then.
  static std::pair<int, float> Show(ViewShowHideHelper& view) {
    view.DoShowView();
    int frames = 0;
    while (view.CurrentState() != ViewState::ViewStateIdle && frames < 120) {
      RunFrames();
      ++frames;
    }
    return {frames, view.GetComponent<CanvasGroup>()->Alpha()};
  }

  static Ref<ViewShowHideHelper> Make(const std::string& name) {
    Ref<ViewShowHideHelper> made;
    ViewManagerExtensions::Create<ViewShowHideHelper>(
        MainViews(), name, Closure([&made](ViewShowHideHelper& view) { made = &view; }));
    EXPECT_TRUE(RunUntil([&] { return static_cast<bool>(made); }));
    return made;
  }
};

// The first load's screen stands over the lobby's cover and HUD while they are made and shown.
TEST_F(ScreenCoverTest, AViewBeneathAnOpaqueScreenShowsAtOnceAndFadesAsUsualOnceItHasGone) {
  const Ref<Canvas> screen = Spawn<Canvas>();  // the overlay, over every camera's canvas
  const Ref<ScreenCover> cover = screen->Owner().AddComponent<ScreenCover>();
  const Ref<ViewShowHideHelper> view = Make("full_screen_world_loading_view");
  ASSERT_TRUE(view);
  EXPECT_TRUE(ScreenCover::Hides(view->Owner()));
  EXPECT_FALSE(ScreenCover::Hides(screen->Owner())) << "its own parts";

  const auto [unseenFrames, unseenAlpha] = Show(*view);
  EXPECT_LE(unseenFrames, 3);
  EXPECT_EQ(unseenAlpha, 1) << "shown whole, with no fade left to run";

  cover->SetEnabled(false);
  EXPECT_FALSE(ScreenCover::Hides(view->Owner()));
  const Ref<ViewShowHideHelper> later = Make("full_screen_room_loading_view");
  ASSERT_TRUE(later);
  const auto [seenFrames, seenAlpha] = Show(*later);
  EXPECT_GE(seenFrames, 6) << "a fade of 0.12 s at 60 frames a second";
  EXPECT_EQ(seenAlpha, 1);
}

// A screen sorted beneath the views hides none of them.
TEST_F(ScreenCoverTest, AScreenDrawnBeneathAViewHidesNothing) {
  const Ref<ViewShowHideHelper> view = Make("full_screen_world_loading_view");
  ASSERT_TRUE(view);
  const Ref<Camera> low = Spawn<Camera>();
  low->SetDepth(-100);
  const Ref<Canvas> screen = Spawn<Canvas>();
  screen->SetRenderMode(RenderMode::Camera);
  screen->SetWorldCamera(low);
  screen->Owner().AddComponent<ScreenCover>();
  EXPECT_FALSE(ScreenCover::Hides(view->Owner()));
  EXPECT_GE(Show(*view).first, 6);
}

}  // namespace
}  // namespace Tarnix::UI
