/*
 * Fits a shared mesh into the graphic's rectangle by moving copies of its vertices; the mesh
 * itself stays as it is.
 */
#include "engine/ui/canvas_mesh.h"

#include "engine/authoring/fields.h"

namespace Tarnix {

void CanvasMesh::Describe(Fields<CanvasMesh>& fields) {
  fields.Inherit<Graphic>();
  fields.Optional("mesh", &CanvasMesh::_mesh);
}
REGISTER_TYPE(CanvasMesh);

void CanvasMesh::SetSharedMesh(Ref<Mesh> mesh) {
  _mesh = std::move(mesh);
  SetVerticesDirty();
}

void CanvasMesh::OnPopulateMesh(Geometry& geometry) {
  if (!_mesh) return;
  const Rect& rect = GetRectTransform().GetRect();
  const Geometry& source = _mesh->GetGeometry();
  geometry.vertices.reserve(source.vertices.size());
  for (Vertex vertex : source.vertices) {
    // With rect.x = 10 and a width of 200, x = -0.5 lands at 10, 0 at 110 and 0.5 at 210.
    vertex.position = {rect.x + (vertex.position.x + 0.5f) * rect.width,
                       rect.y + (vertex.position.y + 0.5f) * rect.height, 0};
    geometry.vertices.push_back(vertex);
  }
  // The indices still match because the vertices were appended in their order, given a geometry
  // that came in without vertices.
  geometry.indices = source.indices;
}

}  // namespace Tarnix
