/*
 * Draws the particle system of the same object as a canvas graphic, building its geometry anew in
 * each Draw. OnWake claims the system and OnDestroy releases it.
 */
#include "engine/ui/canvas_particles.h"

#include "base/log.h"
#include "engine/graphics/particle_system.h"

namespace Tarnix {

REGISTER_TYPE(CanvasParticles);

void CanvasParticles::Draw(DrawList& list, const Matrix4& localToWorld, Color tint) {
  if (!_system) return;
  Paint paint = _system->GetPaint();
  // Replaces the tint that the system's own paint came with.
  paint.tint = tint * GetColor();
  list.Add(_system->BuildGeometry(), localToWorld, paint);
}

void CanvasParticles::OnWake() {
  Graphic::OnWake();
  _system = GetComponent<ParticleSystem>();
  if (!_system) return Log::Error("{0} has no particle system to draw.", Owner().Path());
  _system->SetDrawnByCanvas(true);
}

void CanvasParticles::OnDestroy() {
  if (_system) _system->SetDrawnByCanvas(false);
  Graphic::OnDestroy();
}

}  // namespace Tarnix
