#include "ui/behaviours/scale_mesh_to_fit_ui.h"

#include "engine/graphics/mesh_renderer.h"
#include "engine/scene/rect_transform.h"

namespace Tarnix::Game {

REGISTER_TYPE(ScaleMeshToFitUI);

void ScaleMeshToFitUI::Describe(Fields<ScaleMeshToFitUI>& fields) {
  fields.Optional("targetUI", &ScaleMeshToFitUI::_targetUI);
}

void ScaleMeshToFitUI::OnWake() {
  _targetMesh = GetComponent<MeshRenderer>();
}

Vector3 ScaleMeshToFitUI::UIBoundSize() const {
  if (!_targetUI) return Vector3(0);
  const auto corners = _targetUI->WorldCorners();
  return corners[2] - corners[0];
}

Vector3 ScaleMeshToFitUI::MeshBoundSize() const {
  return _targetMesh ? _targetMesh->WorldBounds().size : Vector3(0);
}

void ScaleMeshToFitUI::ExecuteScaleMesh() {
  const Vector2 mesh = MeshBoundSize();
  if (!_targetUI || mesh.x == 0 || mesh.y == 0) return;
  const Vector2 scale = Vector2(Owner().LocalScale()) * Vector2(UIBoundSize()) / mesh;
  Owner().SetLocalScale({scale.x, scale.y, scale.y});
}

}  // namespace Tarnix::Game
