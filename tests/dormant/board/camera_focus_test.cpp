/*
 * Checks how a cell's focus mode drives the effect on the board's camera. Each test builds a
 * camera object with a blur and a CameraOnFocusModeEffect, then a cell whose CellFocusMode begins
 * its focus once frames run. The expectations follow the blur, the main camera's culling mask and,
 * where there is one, a second camera, through the focus and after it. The layer that changes
 * hands comes from the static CellFocusMode::focusLayer(), so each test names it before its cell
 * starts.
 */
#include <gmock/gmock.h>

#include "dormant/board/camera/camera_on_focus_mode_effect.h"
#include "dormant/board/cells/cell.h"
#include "dormant/board/effects/cell_effects.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/post_effect.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::CellBoard {
namespace {

class CameraFocusTest : public Testing::EngineTest {};

TEST_F(CameraFocusTest, AFocusedCellIsDrawnSharpOverTheBlurredBoardByASecondCamera) {
  const Ref<SceneObject> eye = SceneObject::Create("Camera");
  const auto camera = eye->AddComponent<Camera>();
  const auto blur = eye->AddComponent<BlurEffect>();
  const auto focusCamera = SceneObject::Create("FocusCamera")->AddComponent<Camera>();
  // The mask starts empty and the camera off, so the state found during focus must have been set
  // by the effect.
  focusCamera->SetCullingMask(LayerMask{});
  focusCamera->SetEnabled(false);
  // The object is inactive while the effect is added and wired, so the effect wakes at
  // SetActive(true) with its blur and second camera in place. On an active object it would wake
  // before either was set.
  eye->SetActive(false);
  const auto effect = eye->AddComponent<CameraOnFocusModeEffect>();
  effect->SetImageEffect(blur);
  effect->SetFocusCamera(focusCamera);
  eye->SetActive(true);
  EXPECT_FALSE(blur->IsEnabled());
  // Taken before focus begins, this is the mask that the end of focus has to restore exactly.
  const LayerMask mask = camera->CullingMask();

  CellFocusMode::focusLayer().layerName = "Cells";
  const Ref<SceneObject> cellObject = SceneObject::Create("Cell");
  cellObject->AddComponent<Cell>();
  const auto focus = cellObject->AddComponent<CellFocusMode>();
  Testing::RunFrames();  // it enters focus when it starts
  EXPECT_TRUE(blur->IsEnabled());
  EXPECT_FALSE(camera->CullingMask().Contains(Layers::kCells));
  EXPECT_TRUE(focusCamera->IsEnabled());
  EXPECT_EQ(focusCamera->CullingMask(), LayerMask::Only(Layers::kCells));

  focus->HandleCellFocusLeft();
  EXPECT_FALSE(blur->IsEnabled());
  EXPECT_EQ(camera->CullingMask(), mask);
  EXPECT_FALSE(focusCamera->IsEnabled());

  // Without an effect to switch there is nothing to do.
  const auto bare = SceneObject::Create("Bare")->AddComponent<CameraOnFocusModeEffect>();
  Testing::RunFrames();
  // This one was added to an active object with no image effect set, and after the frames the
  // component is gone.
  EXPECT_FALSE(bare);
}

// A cell taken away while in focus ends its focus: the board is sharp again.
TEST_F(CameraFocusTest, ACellDestroyedInFocusEndsTheBlur) {
  const Ref<SceneObject> eye = SceneObject::Create("Camera");
  const auto camera = eye->AddComponent<Camera>();
  const auto blur = eye->AddComponent<BlurEffect>();
  eye->SetActive(false);
  // No second camera is set here, so focus must also begin and end with that reference empty.
  eye->AddComponent<CameraOnFocusModeEffect>()->SetImageEffect(blur);
  eye->SetActive(true);
  const LayerMask mask = camera->CullingMask();

  CellFocusMode::focusLayer().layerName = "Cells";
  const Ref<SceneObject> cellObject = SceneObject::Create("Cell");
  cellObject->AddComponent<Cell>();
  cellObject->AddComponent<CellFocusMode>();
  Testing::RunFrames();
  ASSERT_TRUE(blur->IsEnabled());

  // HandleCellFocusLeft is not called in this test: destroying the cell alone has to end the
  // focus.
  Destroy(*cellObject);
  Testing::RunFrames();
  EXPECT_FALSE(blur->IsEnabled());
  EXPECT_EQ(camera->CullingMask(), mask);
}

// An effect taken away after wake still lets the focus begin and end: the board's camera gets the
// cells back when it ends, where the missing effect stopped both handlers before the mask.
TEST_F(CameraFocusTest, AFocusWhoseEffectWentStillGivesTheCellsBackWhenItEnds) {
  const Ref<SceneObject> eye = SceneObject::Create("Camera");
  const auto camera = eye->AddComponent<Camera>();
  const auto blur = eye->AddComponent<BlurEffect>();
  const auto focusCamera = SceneObject::Create("FocusCamera")->AddComponent<Camera>();
  focusCamera->SetEnabled(false);
  eye->SetActive(false);
  const auto effect = eye->AddComponent<CameraOnFocusModeEffect>();
  effect->SetImageEffect(blur);
  effect->SetFocusCamera(focusCamera);
  eye->SetActive(true);
  const LayerMask mask = camera->CullingMask();
  // The blur goes only after the effect has woken with it, and the frames run before the cell
  // exists, so the focus begins with the blur already missing.
  Destroy(blur);
  Testing::RunFrames();

  CellFocusMode::focusLayer().layerName = "Cells";
  const Ref<SceneObject> cellObject = SceneObject::Create("Cell");
  cellObject->AddComponent<Cell>();
  const auto focus = cellObject->AddComponent<CellFocusMode>();
  Testing::RunFrames();
  EXPECT_FALSE(camera->CullingMask().Contains(Layers::kCells));
  EXPECT_TRUE(focusCamera->IsEnabled());

  focus->HandleCellFocusLeft();
  EXPECT_EQ(camera->CullingMask(), mask);
  EXPECT_FALSE(focusCamera->IsEnabled());
}

}  // namespace
}  // namespace Tarnix::CellBoard
