#include "engine/animation/animator.h"
#include "engine/animation/animator_graph.h"
#include "engine/content/resources.h"
#include "engine/graphics/screen.h"
#include "platform/device/device_orientation_event_manager.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/ui/view_test.h"
#include "ui/cameras/camera_utils.h"
#include "ui/snapshot/pause_camera_when_showing_view.h"
#include "ui/snapshot/snapshotter.h"
#include "ui/views/animator_show_hide_delegate.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_show_hide_helper.h"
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

// A kept view hidden while its show still plays, which its fading graph leaves for the hide, hears
// the end of its show after its hide began: the world runs on, where it froze behind the view as
// it faded out and stayed frozen after it had gone.
TEST_F(PauseCameraTest, AViewHiddenWhileItShowsLeavesTheWorldRunning) {
  const Ref<SceneObject> notes = SceneObject::Create("Notes");
  notes->SetActive(false);
  notes->AddComponent<Animator>()->SetGraph(Resources::Load<AnimatorGraph>("view"));
  notes->AddComponent<UI::AnimatorShowHideDelegate>();
  const auto view = notes->AddComponent<UI::ViewShowHideHelper>();
  notes->AddComponent<Core::PauseCameraWhenShowingView>();
  MainViews()->ManageView(notes);
  notes->SetActive(true);

  view->DoShowView();
  RunFrames(3);
  ASSERT_NE(view->CurrentState(), UI::ViewState::ViewStateIdle) << "the show still plays";
  view->DoHideView();
  RunFrames(2);
  EXPECT_FALSE(Frozen()) << "it hides";
  player.Wait(0.5);
  ASSERT_EQ(view->CurrentState(), UI::ViewState::ViewStateHidden);
  EXPECT_FALSE(Frozen()) << "it has gone";

  // Shown again and left to show, it freezes the world as before.
  view->DoShowView();
  ASSERT_TRUE(RunUntil([&] { return view->CurrentState() == UI::ViewState::ViewStateIdle; }));
  EXPECT_TRUE(Frozen());
  view->DoHideView();
  RunFrames(1);
  EXPECT_FALSE(Frozen());
}

// A view destroyed while it shows never hides, and the world runs again all the same.
TEST_F(PauseCameraTest, AViewDestroyedWhileItShowsLetsTheWorldRunAgain) {
  // A view of a scene's own, which no view manager looks after.
  const Ref<SceneObject> notes = SceneObject::Create("Notes");
  const auto view = notes->AddComponent<UI::ViewShowHideHelper>();
  notes->AddComponent<Core::PauseCameraWhenShowingView>();
  view->DoShowView();
  ASSERT_TRUE(RunUntil([&] { return view->CurrentState() == UI::ViewState::ViewStateIdle; }));
  ASSERT_TRUE(Frozen());
  Destroy(*notes);
  RunFrames(1);
  EXPECT_FALSE(notes);
  EXPECT_FALSE(Frozen());
  for (const Ref<Camera>& camera : Camera::All()) {
    EXPECT_FALSE(UI::CameraExtensions::IsPaused(camera)) << camera->Owner().Path();
  }
}

// A view and a dialog that freeze the one world between them leave it frozen until the last of
// them goes: a view that shows over a world a dialog froze doesn't let it run as it hides, nor
// does one that froze it first while a dialog that came up over it still shows, nor a dialog that
// came and went over the view. The world ran behind the open dialog or view, its picture taken
// down, in each.
TEST_F(PauseCameraTest, TheWorldRunsAgainOnlyWhenTheLastViewThatFrozeItGoes) {
  const auto openDialog = [&] {
    Ref<UI::ViewShowHideHelper> dialog;
    UI::Snapshotter::FreezeMainCanvas();
    UI::ViewManagerExtensions::Create<UI::ViewShowHideHelper>(
        MainViews(), "message_dialog", Closure([&](UI::ViewShowHideHelper& created) {
          dialog = &created;
          created.DoShowView();
        }));
    EXPECT_TRUE(
        RunUntil([&] { return dialog && dialog->CurrentState() == UI::ViewState::ViewStateIdle; }));
    return dialog;
  };
  const Ref<SceneObject> notes = SceneObject::Create("Notes");
  const auto view = notes->AddComponent<UI::ViewShowHideHelper>();
  notes->AddComponent<Core::PauseCameraWhenShowingView>();
  const auto showNotes = [&] {
    view->DoShowView();
    EXPECT_TRUE(RunUntil([&] { return view->CurrentState() == UI::ViewState::ViewStateIdle; }));
  };
  const auto hide = [&](const Ref<UI::ViewShowHideHelper>& shown) {
    shown->DoHideView();
    RunFrames(2);
  };

  const auto first = openDialog();
  ASSERT_TRUE(Frozen());
  showNotes();
  hide(view);
  EXPECT_TRUE(Frozen()) << "the dialog that froze the world still shows";
  hide(first);
  player.Wait(0.5);
  EXPECT_FALSE(Frozen()) << "the dialog has gone";

  showNotes();
  ASSERT_TRUE(Frozen());
  const auto over = openDialog();
  hide(view);
  EXPECT_TRUE(Frozen()) << "the dialog over the view still shows";
  hide(over);
  player.Wait(0.5);
  EXPECT_FALSE(Frozen()) << "both have gone";

  // A dialog that came up over the view and went leaves the world frozen behind the view.
  showNotes();
  const auto passing = openDialog();
  hide(passing);
  player.Wait(0.5);
  EXPECT_TRUE(Frozen()) << "the view still shows";
  hide(view);
  EXPECT_FALSE(Frozen()) << "the view has gone";

  // One that never showed takes nothing down as it goes.
  UI::Snapshotter::FreezeMainCanvas();
  Destroy(*notes);
  RunFrames(1);
  EXPECT_TRUE(Frozen()) << "the view that went had frozen nothing";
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

// In the stage, the device's orientation manager is there before the snapshotter starts, so a turn
// of the device while a dialog is open pictures the frozen world again at once, and leaves it
// frozen.
TEST_F(PauseCameraTest, ATurnOfTheDeviceBehindAnOpenDialogPicturesTheWorldAgain) {
  ASSERT_TRUE(Core::DeviceOrientationEventManager::IsInstantiated());
  UI::Snapshotter::FreezeMainCanvas();
  ASSERT_TRUE(Frozen());
  int pictures = 0;
  const Subscription pictured =
      UI::Snapshotter::SnapshotDidActivate().Subscribe(Closure([&] { ++pictures; }));
  Core::DeviceOrientationEventManager::Instance()->DeviceOrientationChanged();
  EXPECT_EQ(pictures, 1);
  EXPECT_TRUE(Frozen());
}

// A second picture asked for while the world is frozen takes it down and puts it up again, in that
// order; one not forced changes nothing. A camera that runs on through the pause and clears nothing
// clears its depth while the picture shows, and gets its own setting back afterwards.
TEST_F(PauseCameraTest, ARedrawTakesThePictureDownFirstAndARunningCameraKeepsItsOwnClearing) {
  const auto snapshotter = UI::Snapshotter::MainCanvasSnapshotter();
  ASSERT_TRUE(snapshotter);
  Ref<Camera> running;
  for (const Ref<Camera>& camera : Camera::All()) {
    if (camera->Owner().Name() == "UI Camera") running = camera;
  }
  ASSERT_TRUE(running);
  running->SetClearMode(ClearMode::Nothing);

  std::vector<std::string> heard;
  Subscriptions listening;
  const auto note = [&](Multicast<void()>& event, std::string name) {
    listening += event.Subscribe(Closure([&heard, name] { heard.push_back(name); }));
  };
  note(UI::Snapshotter::SnapshotWillActivate(), "will show");
  note(UI::Snapshotter::SnapshotDidActivate(), "shown");
  note(UI::Snapshotter::SnapshotWillRemove(), "will remove");
  note(UI::Snapshotter::SnapshotDidRemove(), "removed");

  snapshotter->ResumeAndHide();
  snapshotter->PauseAndDisplay(false);
  EXPECT_EQ(running->GetClearMode(), ClearMode::Depth);
  heard.clear();
  snapshotter->PauseAndDisplay(false);
  EXPECT_TRUE(heard.empty());

  snapshotter->PauseAndDisplay(true);
  EXPECT_EQ(heard, (std::vector<std::string>{"will remove", "removed", "will show", "shown"}));
  EXPECT_TRUE(snapshotter->CamerasPaused());
  EXPECT_EQ(running->GetClearMode(), ClearMode::Depth);
  EXPECT_FALSE(UI::CameraExtensions::IsPaused(running));

  snapshotter->ResumeAndHide();
  EXPECT_EQ(running->GetClearMode(), ClearMode::Nothing);
  heard.clear();
  snapshotter->ResumeAndHide();
  EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace Tarnix::Testing
