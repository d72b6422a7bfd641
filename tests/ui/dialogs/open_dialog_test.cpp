#include <gtest/gtest.h>

#include "tests/support/base/expected_log.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/ui/view_test.h"
#include "ui/back_button/android_back_behaviours.h"
#include "ui/dialogs/open_dialog_behaviour.h"
#include "ui/snapshot/snapshot_behaviours.h"
#include "ui/snapshot/snapshotter.h"
#include "ui/views/dialog.h"
#include "ui/views/view_manager.h"

namespace Tarnix::UI {
namespace {

using namespace Testing;

class OpenDialogTest : public ViewTest {
 protected:
  void SetUp() override { StartViews(); }

  static bool Frozen() { return Snapshotter::MainCanvasSnapshotter()->CamerasPaused(); }
};

// A button that names a dialog opens it with no code, over the scene frozen behind it; the back key
// closes it, and its going lets the scene run again.
TEST_F(OpenDialogTest, AButtonThatNamesADialogOpensItOverTheFrozenSceneAndBackClosesIt) {
  ShowView("gallery_screen");
  ASSERT_FALSE(Frozen());
  player.Tap("Help");
  const Ref<SceneObject> dialog = player.WaitFor("notice_dialog");
  EXPECT_TRUE(Frozen());
  EXPECT_TRUE(dialog->GetComponent<AndroidBackDefaultHideBehavior>());
  EXPECT_TRUE(dialog->GetComponent<SnapshotRemovalBehavior>());

  player.PressBack();
  player.WaitUntilGone("notice_dialog");
  RunFrames(2);
  EXPECT_FALSE(Frozen());
}

// Two fingers on the button in one frame open one dialog, as one would: the second came up behind
// the first, and stayed when it closed.
TEST_F(OpenDialogTest, TwoFingersOnTheButtonInOneFrameOpenOneDialog) {
  ShowView("gallery_screen");
  player.ClickInOneFrame({"Help", "Help"});
  player.WaitFor("notice_dialog");
  player.Wait(1);
  // One laid over the other is not seen: count them all.
  EXPECT_EQ(
      ViewManagerRegistry::MainViewManager()->Owner().GetComponentsInChildren<Dialog>().size(), 1u);
}

// One that names no template leaves nothing frozen behind it.
TEST_F(OpenDialogTest, AButtonThatNamesNoTemplateLeavesTheSceneRunning) {
  ShowView("gallery_screen");
  player.Find("Help")->GetComponent<OpenDialogBehaviour>()->dialogName = "no_such_dialog";
  ExpectLoggedError("\"no_such_dialog\" could not be created");
  player.Tap("Help");
  player.Wait(1);
  EXPECT_FALSE(Frozen());
}

}  // namespace
}  // namespace Tarnix::UI
