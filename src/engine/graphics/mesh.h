#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "engine/authoring/asset.h"
#include "engine/graphics/geometry.h"

namespace Tarnix {

template <class T>
class Fields;

/// The bones that move one vertex of a skinned mesh, up to four, and the share of each. Slots left
/// unused have a share of 0.
struct BoneWeight {
  std::array<int, 4> boneIndex{};
  std::array<float, 4> weight{};

  bool operator==(const BoneWeight&) const = default;
};

/// Triangles that mesh renderers share. Content writes one as a data asset:
///
///     type: Mesh
///     surface: {positions: [[0, 0], [0, 1], [1, 0]], triangles: [0, 1, 2]}   # also uvs, normals
///
/// A mesh that bones bend also gives each vertex its bones, and each bone its bind pose: where it
/// stood against the mesh when the mesh was made, as a place, a turn in degrees and a scale.
///
///     boneWeights: [{bones: [0], weights: [1]}, {bones: [0, 1], weights: [0.5, 0.5]}, ...]
///     bindPoses: [{}, {position: [0, -1, 0]}]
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

  /// Throws when an index names no vertex. The bone weights stay while the count of vertices
  /// does.
  void SetGeometry(Geometry geometry, std::vector<Vector3> normals = {});
  /// Measures the bounds again from the vertices, as writing them does.
  void RecalculateBounds() { _surface.Measure(); }

  /// One for each vertex, or none for a mesh that no bones bend.
  const std::vector<BoneWeight>& BoneWeights() const { return _surface.boneWeights; }
  /// Throws unless there is one for each vertex, or none.
  void SetBoneWeights(std::vector<BoneWeight> weights);
  /// For each bone, the inverse of its placement against the mesh when the mesh was made.
  const std::vector<Matrix4>& BindPoses() const { return _surface.bindPoses; }
  void SetBindPoses(std::vector<Matrix4> bindPoses) { _surface.bindPoses = std::move(bindPoses); }

 private:
  struct Surface {
    void Read(const Data& data, ReadContext& context);
    void Measure();

    Geometry geometry;
    std::vector<Vector3> normals;
    Bounds bounds;
    std::vector<BoneWeight> boneWeights;
    std::vector<Matrix4> bindPoses;
  };

  Surface _surface;
};

}  // namespace Tarnix
