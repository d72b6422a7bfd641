#pragma once

#include <optional>
#include <vector>

#include "engine/graphics/geometry.h"
#include "engine/graphics/mesh.h"
#include "engine/graphics/renderer.h"

namespace Tarnix {

/// Shows a mesh with its material's main texture and colour. Until it is given a mesh it shows a
/// built-in shape, the unit quad by default.
class MeshRenderer final : public Renderer {
 public:
  static void Describe(Fields<MeshRenderer>& fields);

  const Ref<Mesh>& SharedMesh() const { return _mesh ? _mesh : Mesh::BuiltIn(_shape); }
  void SetSharedMesh(Ref<Mesh> mesh) { _mesh = std::move(mesh); }
  /// Tints this renderer alone, over its material's colour.
  Color GetColor() const { return _color; }
  void SetColor(Color color) { _color = color; }

  Bounds LocalBounds() override { return SharedMesh()->GetBounds(); }
  void Draw(DrawList& list) override;

 private:
  const Geometry& Lit(const Mesh& mesh);

  Ref<Mesh> _mesh;
  Mesh::Shape _shape = Mesh::Shape::Quad;
  Color _color = kWhite;
  Geometry _lit;
};

/// Shows a mesh as its bones bend it: each vertex follows up to four of the bones, by the shares of
/// its bone weight, each from where the mesh's bind pose of that bone puts it. A mesh without bone
/// weights, or a renderer without bones, shows the mesh as it is. Bones are named by their index in
/// the mesh's weights and bind poses; one that is gone, or that the list lacks, moves nothing, and
/// its vertices keep to the others. Content writes one as
///
///     SkinnedMeshRenderer: {mesh: arm, bones: [Shoulder, Shoulder/Elbow], material: skin}
class SkinnedMeshRenderer final : public Renderer {
 public:
  static void Describe(Fields<SkinnedMeshRenderer>& fields);

  /// Empty draws nothing.
  const Ref<Mesh>& SharedMesh() const { return _mesh; }
  void SetSharedMesh(Ref<Mesh> mesh) { _mesh = std::move(mesh); }
  /// The objects whose placements bend the mesh, in the order of its bind poses.
  const std::vector<Ref<SceneObject>>& Bones() const { return _bones; }
  void SetBones(std::vector<Ref<SceneObject>> bones) { _bones = std::move(bones); }
  /// Tints this renderer alone, over its material's colour.
  Color GetColor() const { return _color; }
  void SetColor(Color color) { _color = color; }

  /// The box set for it, in its object's space; until one is set, the box around the mesh as its
  /// bones bend it now.
  Bounds LocalBounds() override;
  void SetLocalBounds(const Bounds& bounds) { _localBounds = bounds; }

  /// The mesh's vertices where the bones put them now, in this object's space, with its normals
  /// turned along.
  const Geometry& BentGeometry();
  const std::vector<Vector3>& BentNormals() const { return _bentNormals; }

  void Draw(DrawList& list) override;

 private:
  Ref<Mesh> _mesh;
  std::vector<Ref<SceneObject>> _bones;
  Color _color = kWhite;
  std::optional<Bounds> _localBounds;
  Geometry _bent;
  std::vector<Vector3> _bentNormals;
};

/// Lights solid meshes along its object's z axis. The light enabled last counts; without one they
/// are lit from the viewer's upper left.
class Light final : public Behaviour {
 public:
  static void Describe(Fields<Light>& fields);

  Color GetColor() const { return _color; }
  void SetColor(Color color) { _color = color; }

 private:
  void OnEnable() override;

  Color _color = kWhite;
};

}  // namespace Tarnix
