#pragma once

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
  Ref<RectTransform> _targetUI;
};

}  // namespace Tarnix::Game
