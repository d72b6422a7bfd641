/*
 * Adds tinted, shifted copies of a graphic's mesh to the same geometry, so shadow and outline are
 * part of the graphic's own mesh. Both effects go through one routine and differ only in the
 * offsets they pass. Changing a setting marks the vertices dirty, since the copies have it baked
 * in.
 */
#include "engine/ui/mesh_effects.h"

namespace Tarnix {

REGISTER_TYPE(Shadow);
REGISTER_TYPE(Outline);

void Shadow::Describe(Fields<Shadow>& fields) {
  fields.Optional("color", &Shadow::_color);
  fields.Optional("distance", &Shadow::_distance);
}

void Shadow::SetEffectColor(Color color) {
  _color = color;
  SetVerticesDirty();
}

void Shadow::SetEffectDistance(Vector2 distance) {
  _distance = distance;
  SetVerticesDirty();
}

void Shadow::ModifyMesh(Geometry& geometry) {
  AddCopiesBehind(geometry, {_distance});
}

void Shadow::AddCopiesBehind(Geometry& geometry, std::initializer_list<Vector2> offsets) const {
  // The graphic's own vertices stay first, where later effects expect them; its triangles go last.
  const std::vector<uint32_t> triangles = std::exchange(geometry.indices, {});
  // Taken before the loop, so that each offset copies the original vertices and not the copies
  // already added.
  const size_t count = geometry.vertices.size();
  for (const Vector2& offset : offsets) {
    const auto first = static_cast<uint32_t>(geometry.vertices.size());
    for (size_t i = 0; i < count; ++i) {
      Vertex copy = geometry.vertices[i];
      copy.position += Vector3(offset, 0);
      // The alphas multiply, so a faded graphic casts a fainter shadow: 0.5 on 0.5 gives 0.25.
      copy.color = Color32::From(_color.WithAlpha(_color.a * copy.color.ToColor().a));
      geometry.vertices.push_back(copy);
    }
    // With four original vertices the first copy starts at 4, so index 2 becomes 6.
    for (const uint32_t index : triangles) geometry.indices.push_back(first + index);
  }
  geometry.indices.insert(geometry.indices.end(), triangles.begin(), triangles.end());
}

void Outline::ModifyMesh(Geometry& geometry) {
  const Vector2 distance = EffectDistance();
  const Vector2 mirrored(distance.x, -distance.y);
  // A distance of (1, -1) gives the offsets (1, -1), (1, 1), (-1, 1) and (-1, -1). The mesh ends
  // up with five times its vertices and indices.
  AddCopiesBehind(geometry, {distance, mirrored, -distance, -mirrored});
}

}  // namespace Tarnix
