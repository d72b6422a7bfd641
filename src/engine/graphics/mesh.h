#pragma once

#include <string_view>
#include <vector>

#include "engine/authoring/asset.h"
#include "engine/graphics/geometry.h"

namespace Tarnix {

/// Triangles that mesh renderers share.
class Mesh final : public Asset {
 public:
  enum class Shape { Quad, Cube, Sphere };

  static void Describe(Fields<Mesh>& fields);

  Mesh() = default;
  /// Lit shaders need a normal for each vertex; the others need none.
  explicit Mesh(Geometry geometry, std::vector<Vector3> normals = {});

  /// The shared mesh of that shape: one unit across, around the origin. The quad faces -z.
  static const Ref<Mesh>& BuiltIn(Shape shape);

  const Geometry& GetGeometry() const { return _geometry; }
  const std::vector<Vector3>& Normals() const { return _normals; }
  int VertexCount() const { return _geometry.vertices.size(); }
  const Bounds& GetBounds() const { return _bounds; }

  /// Throws when an index names no vertex.
  void SetGeometry(Geometry geometry, std::vector<Vector3> normals = {});

 private:
  Geometry _geometry;
  std::vector<Vector3> _normals;
  Bounds _bounds;
};

}  // namespace Tarnix
