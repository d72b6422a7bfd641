#include "engine/display/screen.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/ui/view_test.h"
#include "ui/snapshot/snapshotter.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_show_hide_helper.h"
#include "ui/visuals/cameras/camera_utils.h"
#include "ui/visuals/cameras/pause_camera_when_showing_view.h"
#include "ui/visuals/screen/match_reference_resolution_manager.h"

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

// Changing the resolution resumes every camera; the world behind an open dialog is pictured again
// at the new resolution in the next frame, and frozen as before.
TEST_F(PauseCameraTest, AWorldFrozenBehindADialogStaysFrozenThroughAChangeOfResolution) {
  SharedConstantsMessage& constants = EditSharedConstants();
  constants.matchReferenceResolution = true;
  constants.matchToReferenceResolutionHeight = true;
  constants.referenceResolutionWidth = Screen::Width() / 2;
  constants.referenceResolutionHeight = Screen::Height() / 2;
  const Vector2 half = Screen::Size() / 2.0f;
  UI::Snapshotter::FreezeMainCanvas();
  ASSERT_TRUE(Frozen());
  const auto paused = [] {
    std::vector<std::string> names;
    for (const Ref<Camera>& camera : Camera::All()) {
      if (UI::CameraExtensions::IsPaused(camera)) names.push_back(camera->Owner().Path());
    }
    return names;
  };
  const auto frozen = paused();
  ASSERT_FALSE(frozen.empty());

  int pictures = 0;
  const Subscription pictured =
      UI::Snapshotter::SnapshotDidActivate().Subscribe(Closure([&] { ++pictures; }));

  UI::MatchReferenceResolutionManager::Initialize();
  UI::MatchReferenceResolutionManager::FinishInitialization();
  ASSERT_EQ(Screen::Size(), half);
  RunFrames(1);
  EXPECT_EQ(pictures, 1);
  EXPECT_TRUE(Frozen());
  EXPECT_EQ(paused(), frozen);
}

}  // namespace
}  // namespace Tarnix::Testing
