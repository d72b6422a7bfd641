#pragma once

#include <optional>

#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::Game {

/// Scales the mesh on its object to the size of a rectangle of a canvas, when asked, and keeps it
/// to the rectangle's size from then on.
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
  void OnLateFrame() override;
  /// The rectangle's size in the units of this object's parent.
  Vector2 UISizeHere() const;

  Ref<RectTransform> _targetUI;
  Ref<MeshRenderer> _targetMesh;
  /// The rectangle's size, in the units of this object's parent, that the mesh was last fitted to.
  std::optional<Vector2> _fittedTo;
};

}  // namespace Tarnix::Game
