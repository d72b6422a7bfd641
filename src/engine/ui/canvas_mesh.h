#pragma once

#include "engine/graphics/mesh.h"
#include "engine/ui/graphic.h"

namespace Tarnix {

/// Draws a mesh on a canvas, stretched over its rectangle: the mesh's x and y from -0.5 to 0.5
/// span the rectangle, and z is dropped. It is painted by its material, whose main texture the
/// mesh's uvs read, so that pieces of one picture can each have a mesh and a material of their own.
class CanvasMesh final : public Graphic {
 public:
  static void Describe(Fields<CanvasMesh>& fields);

  /// Empty draws nothing.
  const Ref<Mesh>& SharedMesh() const { return _mesh; }
  void SetSharedMesh(Ref<Mesh> mesh);

 protected:
  void OnPopulateMesh(Geometry& geometry) override;

 private:
  Ref<Mesh> _mesh;
};

}  // namespace Tarnix
