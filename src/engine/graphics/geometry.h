#pragma once

#include <cstdint>
#include <vector>

#include "base/color.h"
#include "base/geometry.h"

namespace Tarnix {

struct Vertex {
  Vector3 position{0};
  Vector2 uv{0};
  Color32 color{255, 255, 255, 255};
};

/// Triangles in their owner's local space. Owners keep one between frames and refill it only
/// when their look changes; `Clear` keeps the memory.
struct Geometry {
  /// Corners in order around the quad: bottom-left, top-left, top-right, bottom-right.
  void AddQuad(const Vertex& a, const Vertex& b, const Vertex& c, const Vertex& d);
  void AddQuad(const Rect& area, const Rect& uv, Color32 color = {255, 255, 255, 255});
  void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
  void Clear();
  bool Empty() const { return indices.empty(); }

  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;
};

}  // namespace Tarnix
