#pragma once

#include <string_view>
#include <vector>

#include "engine/authoring/asset.h"
#include "engine/graphics/geometry.h"

namespace Tarnix {

template <class T>
class Fields;

/// Triangles that mesh renderers share. Content writes one as a data asset:
///
///     type: Mesh
///     surface: {positions: [[0, 0], [0, 1], [1, 0]], triangles: [0, 1, 2]}   # also uvs, normals
class Mesh final : public Asset {
 public:
  enum class Shape { Quad, Cube, Sphere };

  static void Describe(Fields<Mesh>& fields);

  Mesh() = default;
  /// Lit shaders need a normal for each vertex; the others need none.
  explicit Mesh(Geometry geometry, std::vector<Vector3> normals = {});

  /// The shared mesh of that shape: one unit across, around the origin. The quad faces -z.
  static const Ref<Mesh>& BuiltIn(Shape shape);

  const Geometry& GetGeometry() const { return _surface.geometry; }
  const std::vector<Vector3>& Normals() const { return _surface.normals; }
  int VertexCount() const { return _surface.geometry.vertices.size(); }
  const Bounds& GetBounds() const { return _surface.bounds; }

  /// Throws when an index names no vertex.
  void SetGeometry(Geometry geometry, std::vector<Vector3> normals = {});

 private:
  struct Surface {
    void Read(const Data& data, ReadContext& context);
    void Measure();

    Geometry geometry;
    std::vector<Vector3> normals;
    Bounds bounds;
  };

  Surface _surface;
};

}  // namespace Tarnix
