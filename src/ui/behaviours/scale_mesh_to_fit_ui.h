#pragma once

#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::Game {

/// Scales the mesh on its object to the size of a rectangle of a canvas, when asked.
class ScaleMeshToFitUI final : public Behaviour {
 public:
  static void Describe(Fields<ScaleMeshToFitUI>& fields);

  // In world units.
  Vector3 UIBoundSize() const;
  Vector3 MeshBoundSize() const;

  void ExecuteScaleMesh();

 private:
  /// The mesh is the one on this object.
  void OnWake() override;

  Ref<RectTransform> _targetUI;
  Ref<MeshRenderer> _targetMesh;
};

}  // namespace Tarnix::Game
