#pragma once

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
