#include "game/shell/sandbox/free_view_scene.h"

#include <cmath>

#include "base/format.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/camera.h"
#include "engine/scene/scene_object.h"
#include "input/camera/camera_bounds.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Game {

REGISTER_TYPE(FreeViewScene);

void FreeViewScene::Describe(Fields<FreeViewScene>& fields) {
  fields.Required("view", &FreeViewScene::_view);
  fields.Required("bounds", &FreeViewScene::_bounds);
  fields.Required("readout", &FreeViewScene::_readout);
  fields.Method("Closer", &FreeViewScene::Closer);
  fields.Method("Farther", &FreeViewScene::Farther);
}

void FreeViewScene::OnFrame() {
  const float pitch = _view->Owner().LocalEulerAngles().x;
  _readout->SetText(Format("{0} high, looking down at {1} degrees",
                           std::lround(_bounds->CameraHeight()), std::lround(pitch)));
}

// A pinch's fingers drawn together take the view back; spread apart, they bring it closer.
void FreeViewScene::Closer() {
  Zoom(-kZoomStep);
}

void FreeViewScene::Farther() {
  Zoom(kZoomStep);
}

void FreeViewScene::Zoom(float pinch) {
  const Ref<Camera> camera = _view->Owner().GetComponent<Camera>();
  if (!camera) return;
  const Vector2 middle = Vector2(camera->PixelWidth(), camera->PixelHeight()) / 2.0f;
  // A pinch that ends at once: the view eases to where it aims in the steps that follow.
  _view->ZoomCameraTarget(pinch, middle, {});
  _view->HandleEndMovment();
}

}  // namespace Tarnix::Game
