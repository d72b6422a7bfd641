/*
 * Builds shapes by appending corners to the vertex list and, for each triangle, three positions in
 * that list to the index list.
 */
#include "engine/graphics/geometry.h"

namespace Tarnix {

void Geometry::AddQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d) {
  const auto first = static_cast<uint32_t>(vertices.size());
  vertices.insert(vertices.end(), {a, b, c, d});
  // With 4 vertices already there, the triangles are 4, 5, 6 and 6, 7, 4, sharing the diagonal
  // from a to c.
  indices.insert(indices.end(), {first, first + 1, first + 2, first + 2, first + 3, first});
}

void Geometry::AddQuad(const Rect& area, const Rect& uv, Color32 color) {
  const float right = area.x + area.width;
  const float top = area.y + area.height;
  const float uvRight = uv.x + uv.width;
  const float uvTop = uv.y + uv.height;
  AddQuad({{area.x, area.y, 0}, {uv.x, uv.y}, color}, {{area.x, top, 0}, {uv.x, uvTop}, color},
          {{right, top, 0}, {uvRight, uvTop}, color}, {{right, area.y, 0}, {uvRight, uv.y}, color});
}

// Adds no vertices: the arguments count from the start of the whole list.
void Geometry::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
  indices.insert(indices.end(), {a, b, c});
}

void Geometry::Clear() {
  vertices.clear();
  indices.clear();
}

}  // namespace Tarnix
