#pragma once

#include "engine/scene/component.h"

namespace Tarnix {

class Camera;

/// Cuts everything below its object off at its upright rectangle, for drawing and for pointers. It
/// costs next to nothing. A canvas that overrides sorting escapes it, as it does a `Mask`.
class RectMask : public Behaviour {
 public:
  /// Whether the masks of both kinds above the object leave the screen point uncovered.
  static bool Admit(const SceneObject& object, Vector2 screenPoint, const Camera* camera);
};

/// Shows what is below its object only where the object's own graphic is opaque.
class Mask final : public RectMask {
 public:
  static void Describe(Fields<Mask>& fields);

  bool ShowsGraphic() const { return _showGraphic; }
  void SetShowGraphic(bool show);

 private:
  bool _showGraphic = true;
};

}  // namespace Tarnix
