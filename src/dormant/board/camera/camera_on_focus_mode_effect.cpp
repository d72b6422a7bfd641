/*
 * Moves the focus layer between two cameras as cell focus comes and goes. Waking subscribes to
 * both focus events; entering hides the layer from this object's own camera and shows it on the
 * focus camera, and leaving gives it back. The focus camera is optional, and each handler asks for
 * the layer anew.
 */
#include "dormant/board/camera/camera_on_focus_mode_effect.h"

#include "dormant/board/effects/cell_effects.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/post_effect.h"
#include "ui/cameras/camera_utils.h"

namespace Tarnix::CellBoard {

REGISTER_TYPE(CameraOnFocusModeEffect);

void CameraOnFocusModeEffect::Describe(Fields<CameraOnFocusModeEffect>& fields) {
  fields.Optional("imageEffect", &CameraOnFocusModeEffect::imageEffect);
  fields.Optional("focusCamera", &CameraOnFocusModeEffect::focusCamera);
}

void CameraOnFocusModeEffect::OnWake() {
  // Returns before subscribing, so without an effect at wake neither handler is ever bound.
  if (!imageEffect) return Destroy(*this);
  // Off until the first focus, however the scene left it.
  imageEffect->SetEnabled(false);
  _focus += CellFocusMode::OnCellFocusModeEntered().Subscribe(
      Bind(this, &CameraOnFocusModeEffect::HandleFocusModeEnter));
  _focus += CellFocusMode::OnCellFocusModeLeft().Subscribe(
      Bind(this, &CameraOnFocusModeEffect::HandleFocusModeExit));
}

void CameraOnFocusModeEffect::OnDestroy() {
  _focus.Clear();
}

void CameraOnFocusModeEffect::HandleFocusModeEnter(Cell&) {
  const auto& layer = CellFocusMode::focusLayer();
  // An effect taken away since wake leaves nothing to switch; the cameras still follow the focus,
  // and the mask is still given back when it ends.
  if (imageEffect) imageEffect->SetEnabled(true);
  UI::CameraExtensions::LayerCullingHide(GetComponent<Camera>(), layer);
  if (!focusCamera) return;
  focusCamera->SetEnabled(true);
  UI::CameraExtensions::Resume(focusCamera);
  UI::CameraExtensions::LayerCullingShow(focusCamera, layer);
}

void CameraOnFocusModeEffect::HandleFocusModeExit(Cell&) {
  if (imageEffect) imageEffect->SetEnabled(false);
  UI::CameraExtensions::LayerCullingShow(GetComponent<Camera>(), CellFocusMode::focusLayer());
  // Its mask keeps the focus layer: being disabled is what stops it drawing.
  if (focusCamera) focusCamera->SetEnabled(false);
}

}  // namespace Tarnix::CellBoard
