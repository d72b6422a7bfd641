#include "ui/behaviours/scale_mesh_to_fit_ui.h"

#include <cmath>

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
  _fittedTo = UISizeHere();
}

Vector2 ScaleMeshToFitUI::UISizeHere() const {
  const Vector2 size = UIBoundSize();
  const SceneObject* parent = Owner().Parent();
  return parent ? size / Vector2(parent->WorldScale()) : size;
}

void ScaleMeshToFitUI::OnLateFrame() {
  // The rectangle may take a new size once the mesh is fitted, as a window's new size gives it.
  // The mesh's bounds can't be measured again, since whoever asked may have turned it since: its
  // scale follows the rectangle's change instead, in its parent's units, which a canvas that
  // scales with the screen changes for both alike.
  if (!_fittedTo || !_targetUI || _fittedTo->x == 0 || _fittedTo->y == 0) return;
  const Vector2 size = UISizeHere();
  const Vector2 change = size / *_fittedTo;
  if (!std::isfinite(change.x) || !std::isfinite(change.y)) return;
  if (std::abs(change.x - 1) < 1e-4f && std::abs(change.y - 1) < 1e-4f) return;
  const Vector2 scale = Vector2(Owner().LocalScale()) * change;
  Owner().SetLocalScale({scale.x, scale.y, scale.y});
  _fittedTo = size;
}

}  // namespace Tarnix::Game
