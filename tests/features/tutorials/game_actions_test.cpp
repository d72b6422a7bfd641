#include "engine/graphics/camera.h"
#include "engine/ui/canvas_group.h"
#include "features/tutorials/actions/game_actions_camera.h"
#include "features/tutorials/actions/game_actions_ui.h"
#include "input/camera/camera_state_animations.h"
#include "input/camera/camera_state_center.h"
#include "input/touch/selection_manager.h"
#include "tests/support/engine/engine_test.h"
#include "ui/pointers/bouncing_arrow.h"

namespace Tarnix::Actions {
namespace {

using namespace Testing;
using GameActionsTest = EngineTest;

TEST_F(GameActionsTest, UIGroupSettingsAreUndoneAndAnAddedGroupGoesAgain) {
  const Ref<SceneObject> bare = SceneObject::Create("Bare");
  const Ref<SceneObject> faded = SceneObject::Create("Faded");
  const auto ownGroup = faded->AddComponent<CanvasGroup>();
  ownGroup->SetAlpha(0.4f);
  ownGroup->SetBlocksRaycasts(false);

  GameActionSetCanvasGroupProperties action({bare, faded, faded});
  action.interactable = false;
  action.alpha = 1.0f;
  action.Execute();
  ASSERT_TRUE(bare->GetComponent<CanvasGroup>());
  EXPECT_FALSE(bare->GetComponent<CanvasGroup>()->IsInteractable());
  EXPECT_FLOAT_EQ(ownGroup->Alpha(), 1.0f);
  // Unset settings keep the panel's own.
  EXPECT_FALSE(ownGroup->BlocksRaycasts());

  action.Undo();
  EXPECT_FALSE(bare->GetComponent<CanvasGroup>());
  // Listed twice, it gets back what it had before the first.
  EXPECT_FLOAT_EQ(ownGroup->Alpha(), 0.4f);
  EXPECT_TRUE(ownGroup->IsInteractable());
  EXPECT_FALSE(ownGroup->BlocksRaycasts());
}

TEST_F(GameActionsTest, WithNoSettingsAGroupIsAddedAndNothingChanges) {
  const Ref<SceneObject> panel = SceneObject::Create("Panel");
  GameActionSetCanvasGroupProperties action({panel, nullptr});
  action.Execute();
  const auto group = panel->GetComponent<CanvasGroup>();
  ASSERT_TRUE(group);
  EXPECT_FLOAT_EQ(group->Alpha(), 1.0f);
  EXPECT_TRUE(group->IsInteractable());
  EXPECT_TRUE(group->BlocksRaycasts());
  EXPECT_FALSE(group->IgnoresParentGroups());
}

TEST_F(GameActionsTest, AHighlightExecutedTwiceKeepsOneArrow) {
  const Ref<SceneObject> target = SceneObject::Create("Target");
  GameActionHighlightTransform action(target, false, 2, Core::Direction::Up, Vector3(0, 1, 0),
                                      false, true, Vector3(0));
  action.Execute();
  action.Execute();
  ASSERT_EQ(target->GetComponents<UI::BouncingArrowBehaviour>().size(), 1u);
  EXPECT_EQ(target->GetComponent<UI::BouncingArrowBehaviour>()->Direction, Core::Direction::Up);
}

TEST_F(GameActionsTest, ASelectedObjectRunsItsActionUntilDeselected) {
  const Ref<SceneObject> tile = SceneObject::Create("Tile");
  const Ref<SceneObject> panel = SceneObject::Create("Panel");
  const auto fade = New<GameActionSetCanvasGroupProperties>(std::vector<Ref<SceneObject>>{panel});
  fade->alpha = 0.2f;
  tile->AddComponent<PerformActionOnSelectedBehaviour>()->SetAction(fade);

  Core::SelectionManager::Instance()->SelectObject(tile);
  ASSERT_TRUE(panel->GetComponent<CanvasGroup>());
  EXPECT_FLOAT_EQ(panel->GetComponent<CanvasGroup>()->Alpha(), 0.2f);
  Core::SelectionManager::Instance()->Deselect();
  EXPECT_FALSE(panel->GetComponent<CanvasGroup>());
}

TEST_F(GameActionsTest, CentringTheCameraHandsItBackToTheStateItWasIn) {
  const Ref<SceneObject> cameraObject = SceneObject::Create("Camera");
  cameraObject->SetTag("MainCamera");
  cameraObject->AddComponent<Camera>();
  const auto starting = cameraObject->AddComponent<Core::CameraStateAnimateTo>();
  cameraObject->AddComponent<Core::CameraStateCenter>();
  const auto controller = cameraObject->AddComponent<Core::CameraController>();
  controller->StartingState = starting;
  cameraObject->SetPosition({0, 0, -10});
  RunFrames();
  ASSERT_EQ(controller->GetCurrentState(), starting);

  int arrived = 0;
  GameActionCenterCameraOnTransform(SceneObject::Create("Tile"), Vector3(0),
                                    Closure([&] { ++arrived; }))
      .Execute();
  EXPECT_EQ(arrived, 0);  // the glide takes a moment
  RunSeconds(0.5);
  EXPECT_EQ(arrived, 1);
  EXPECT_EQ(controller->GetCurrentState(), starting);

  // A zoom is taken back to the pose the camera had when it entered its move.
  GameActionZoomToPosition zoom({2, 3, -10});
  zoom.Execute();
  RunSeconds(1.1);
  EXPECT_EQ(cameraObject->Position(), Vector3(2, 3, -10));
  zoom.Undo();
  RunSeconds(1.1);
  EXPECT_EQ(cameraObject->Position(), Vector3(0, 0, -10));
}

}  // namespace
}  // namespace Tarnix::Actions
