#include "tests/support/ui/view_test.h"
#include "ui/snapshot/snapshotter.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_show_hide_helper.h"
#include "ui/visuals/cameras/pause_camera_when_showing_view.h"

namespace Tarnix::Testing {
namespace {

class PauseCameraTest : public ViewTest {
 protected:
  void SetUp() override { StartViews(); }

  static bool Frozen() { return UI::Snapshotter::MainCanvasSnapshotter()->CamerasPaused(); }
};

// The world behind a view that asks for it is frozen once the view has shown, and runs again as
// soon as the view begins to hide.
TEST_F(PauseCameraTest, TheWorldStandsStillWhileTheViewShows) {
  Ref<UI::ViewShowHideHelper> view;
  UI::ViewManagerExtensions::Create<UI::ViewShowHideHelper>(
      MainViews(), "message_dialog", Closure([&](UI::ViewShowHideHelper& created) {
        view = &created;
        created.Owner().AddComponent<Core::PauseCameraWhenShowingView>();
        created.DoShowView();
      }));
  ASSERT_TRUE(
      RunUntil([&] { return view && view->CurrentState() == UI::ViewState::ViewStateIdle; }));
  player.Wait(0.2);
  EXPECT_TRUE(Frozen());

  view->DoHideView();
  RunFrames(1);
  EXPECT_FALSE(Frozen());
}

}  // namespace
}  // namespace Tarnix::Testing
