/*
 * Draws a turning wire box with the debug lines and raises assertion boxes on request. The
 * immediate GUI's scale is set and reported once at the start, while the corners of the box are
 * worked out afresh every frame from the clock, so no angle is stored. The assertion half keeps no
 * flag either: it searches the scene for a box still up.
 */
#include "debug/debug_tools_scene.h"

#include <array>

#include "base/format.h"
#include "core/debug/qz_debug.h"
#include "debug/object_logger.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/debug_lines.h"
#include "engine/graphics/screen.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/immediate_gui.h"
#include "engine/ui/text_graphic.h"

namespace Tarnix::Core {

void DebugToolsScene::Describe(Fields<DebugToolsScene>& fields) {
  fields.Optional("size", &DebugToolsScene::_size);
  fields.Optional("degreesPerSecond", &DebugToolsScene::_degreesPerSecond);
  fields.Optional("referenceResolution", &DebugToolsScene::_referenceResolution);
  fields.Optional("scaleLabel", &DebugToolsScene::_scaleLabel);
}
REGISTER_TYPE(DebugToolsScene);

void DebugToolsScene::OnStart() {
  // Comes before the label's test: the scale applies without a label too, and the text below reads
  // the matrix set here.
  GUIUtils::ScaleGUIMatrixWithReferenceResolution(_referenceResolution);
  if (!_scaleLabel) return;
  const Matrix4& matrix = ImmediateGui::Matrix();
  _scaleLabel->SetText(Format("Drawn for {0} × {1}, scaled {2:0.00} × {3:0.00} on {4} × {5}",
                              _referenceResolution.x, _referenceResolution.y, matrix[0][0],
                              matrix[1][1], Screen::Width(), Screen::Height()));
}

void DebugToolsScene::OnFrame() {
  const float half = _size / 2;
  const Quaternion turn = FromEuler(Vector3(20, Time::Now() * _degreesPerSecond, 0));
  const Vector3 centre = Owner().Position();
  // One face, then the one behind it in the same order.
  std::array<Vector3, 8> corners;
  // Within a face the corners run round its edge: (-,-), (+,-), (+,+), (-,+). Corner i + 4 lies
  // straight behind corner i, which gives the drawing its edges without a table.
  for (int i = 0; i < 8; ++i) {
    const float x = (i % 4 == 1 || i % 4 == 2) ? half : -half;
    const float y = (i % 4 >= 2) ? half : -half;
    const float z = i < 4 ? -half : half;
    corners[i] = centre + turn * Vector3(x, y, z);
  }
  DebugLines::SetColor(Color{1.0f, 0.79f, 0.29f, 1});
  GizmosExtensions::DrawWireCube(corners);
}

void AssertBoxScene::Describe(Fields<AssertBoxScene>& fields) {
  fields.Optional("message", &AssertBoxScene::_message);
  fields.Method("Fail", &AssertBoxScene::Fail);
}
REGISTER_TYPE(AssertBoxScene);

void AssertBoxScene::Fail() {
  // One box at a time: the one that is up answers a tap first.
  if (Scenes::FindComponent<QzDebug::QzAssertHelper>()) return;
  SceneObject::Create("Assertion")->AddComponent<QzDebug::QzAssertHelper>()->Setup(false, _message);
}

}  // namespace Tarnix::Core
