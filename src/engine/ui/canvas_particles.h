#pragma once

#include "engine/ui/graphic.h"

namespace Tarnix {

class ParticleSystem;

/// Makes the particle system on its object part of the canvas: drawn in its place among the
/// graphics, faded and masked with them, and measured in canvas units. It takes no pointers.
class CanvasParticles final : public Graphic {
 public:
  CanvasParticles() { SetRaycastTarget(false); }

  void Draw(DrawList& list, const Matrix4& localToWorld, Color tint) override;
  void OnWake() override;
  void OnDestroy() override;

 private:
  Ref<ParticleSystem> _system;
};

}  // namespace Tarnix
