/*
 * Simulates short-lived particles and turns them into quads. On each late frame of a playing
 * system, the live particles age and move first, and then the emitter may add new ones; both
 * stages work on `_particles`, which drawing later reads through `BuildGeometry`. A run begins in
 * `Restart`, which sets the clock, the pending burst, the owed fraction and the last position that
 * the later steps build on. It ends when a cycle finishes without looping, or through `Stop`, and
 * the particles still alive keep moving until their lifetimes pass.
 */
#include "engine/graphics/particle_system.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/authoring/fields.h"
#include "engine/graphics/material.h"
#include "engine/graphics/sprite.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene_object.h"

namespace Tarnix {
namespace {

constexpr float kPrewarmStep = 0.1f;

// Reads the factors as evenly spaced points joined by straight lines; an empty list means no
// change. With {1, 1, 0} and a progress of 0.75, the position is 1.5, halfway between the second
// and third factors, which gives 0.5. At progress 1 the index is already the last one, so the
// neighbour is capped to stay inside the list.
float FactorAt(const std::vector<float>& factors, float progress) {
  if (factors.empty()) return 1;
  const float position = Clamp01(progress) * (factors.size() - 1);
  const auto index = static_cast<size_t>(position);
  return Lerp(factors[index], factors[std::min(index + 1, factors.size() - 1)], position - index);
}

Vector2 Heading(float degrees) {
  return {std::cos(degrees * kDegToRad), std::sin(degrees * kDegToRad)};
}

}  // namespace

REGISTER_TYPE(ParticleSystem);

void ParticleSystem::Describe(Fields<ParticleSystem>& fields) {
  fields.Inherit<Renderer>();
  fields.Optional("sprite", &ParticleSystem::_sprite);
  fields.Optional("additive", &ParticleSystem::_additive);
  fields.Optional("playOnEnable", &ParticleSystem::_playOnEnable);
  fields.Optional("loop", &ParticleSystem::_loop);
  fields.Optional("prewarm", &ParticleSystem::_prewarm);
  fields.Optional("emission", &ParticleSystem::_emissionEnabled);
  fields.Optional("worldSpace", &ParticleSystem::_worldSpace);
  fields.Optional("duration", &ParticleSystem::_duration);
  fields.Optional("delay", &ParticleSystem::_delay);
  fields.Optional("burst", &ParticleSystem::_burst);
  fields.Optional("rate", &ParticleSystem::_rate);
  fields.Optional("maxParticles", &ParticleSystem::_maxParticles);
  fields.Optional("area", &ParticleSystem::_area);
  fields.Optional("radius", &ParticleSystem::_radius);
  fields.Optional("direction", &ParticleSystem::_direction);
  fields.Optional("spread", &ParticleSystem::_spread);
  fields.Optional("speed", &ParticleSystem::_speed);
  fields.Optional("gravity", &ParticleSystem::_gravity);
  fields.Optional("drag", &ParticleSystem::_drag);
  fields.Optional("lifetime", &ParticleSystem::_lifetime);
  fields.Optional("size", &ParticleSystem::_size);
  fields.Optional("rotation", &ParticleSystem::_rotation);
  fields.Optional("spin", &ParticleSystem::_spin);
  fields.Optional("color", &ParticleSystem::_color);
  fields.Optional("colors", &ParticleSystem::_colors);
  fields.Optional("sizeOverLife", &ParticleSystem::_sizeOverLife);
  fields.Optional("alphaOverLife", &ParticleSystem::_alphaOverLife);
  fields.Method("Play", &ParticleSystem::Play);
  fields.Method("Stop", &ParticleSystem::Stop);
}

void ParticleSystem::Play() {
  for (const auto& system : Owner().GetComponentsInChildren<ParticleSystem>()) {
    // A system waiting out its start delay counts as emitting, so it isn't started over. One that
    // was stopped restarts, and keeps the particles it still has.
    if (!system->_emitting) system->Restart();
  }
}

void ParticleSystem::Stop() {
  for (const auto& system : Owner().GetComponentsInChildren<ParticleSystem>()) {
    system->_emitting = false;
  }
}

void ParticleSystem::Clear() {
  for (const auto& system : Owner().GetComponentsInChildren<ParticleSystem>()) {
    system->_particles.clear();
  }
}

// Refills the one `_geometry` that the system owns, so the returned reference shows the new
// contents after the next call.
const Geometry& ParticleSystem::BuildGeometry() {
  const Rect uv = ShowsSprite() ? _sprite->Uv() : Rect{0, 0, 1, 1};
  const float tallness = ShowsSprite() ? _sprite->Area().height / _sprite->Area().width : 1;

  _geometry.Clear();
  for (const Particle& particle : _particles) {
    const float progress = particle.age / particle.lifetime;
    const float size = particle.size * FactorAt(_sizeOverLife, progress);
    // `across` is half the width along the particle's angle, and `up` is at right angles to it,
    // stretched to the sprite's proportions. At angle 0, size 2 and a sprite twice as tall as
    // wide, they are (1, 0) and (0, 2), a quad 2 wide and 4 tall.
    const Vector2 across = Heading(particle.angle) * (size / 2);
    const Vector2 up = Vector2(-across.y, across.x) * tallness;
    const Color32 color = Color32::From(
        particle.color.WithAlpha(particle.color.a * FactorAt(_alphaOverLife, progress)));
    const auto corner = [&](Vector2 offset, Vector2 cornerUv) {
      return Vertex{Vector3(particle.position + offset, 0), cornerUv, color};
    };
    _geometry.AddQuad(corner(-across - up, uv.Min()), corner(up - across, {uv.x, uv.YMax()}),
                      corner(across + up, uv.Max()), corner(across - up, {uv.XMax(), uv.y}));
  }
  return _geometry;
}

Paint ParticleSystem::GetPaint() const {
  return {.texture = ShowsSprite() ? _sprite->GetTexture().Get() : nullptr,
          .material = SharedMaterial().Get(),
          .additive = _additive,
          .floats = &FloatOverrides()};
}

Bounds ParticleSystem::LocalBounds() {
  Bounds bounds;
  for (const Particle& particle : _particles) {
    bounds.Encapsulate(Bounds{Vector3(particle.position, 0), {particle.size, particle.size, 0}});
  }
  return bounds;
}

// Without an order here, the system stays out of the normal drawing: a canvas draws it instead, or
// there is nothing to show.
std::optional<DrawOrder> ParticleSystem::OrderFor(const Camera* camera) {
  if (_drawnByCanvas || _particles.empty()) return std::nullopt;
  return Renderer::OrderFor(camera);
}

void ParticleSystem::Draw(DrawList& list) {
  list.Add(BuildGeometry(), Owner().LocalToWorld(), GetPaint());
}

void ParticleSystem::OnEnable() {
  Renderer::OnEnable();
  if (_playOnEnable) Restart();
}

// Clearing the particles as well as the flag makes `IsPlaying` false, so nothing is left over to
// resume when the system is enabled again.
void ParticleSystem::OnDisable() {
  Renderer::OnDisable();
  _emitting = false;
  _particles.clear();
}

void ParticleSystem::OnLateFrame() {
  if (!IsPlaying()) return;
  // Old particles are shifted before the step, because those emitted during it are already placed
  // relative to the object's new position.
  if (_worldSpace) LeaveBehind();
  Simulate(Time::Delta());
}

void ParticleSystem::Restart() {
  // Neighbouring seeds start this generator on nearly the same numbers, so they are spread out.
  _random.seed(_random() + CreationOrder() * 2654435761u);
  _emitting = true;
  _burstDue = true;
  // The delay is counted as negative time: a delay of 2 starts the clock at -2, and emission
  // begins once it reaches 0.
  _clock = -Draw(_delay, 0);
  _owed = 0;
  _lastPosition = Owner().Position();
  if (!_prewarm) return;

  // Running for the longest possible lifetime gives the first particles time to die, as in a
  // system long under way. The start delay passes within these steps too, so a long one leaves
  // fewer particles or none.
  for (float warmed = 0; warmed < MaxLifetime(); warmed += kPrewarmStep) Simulate(kPrewarmStep);
}

// Moving comes first, so a new particle is drawn once at its starting point with age 0 before it
// travels.
void ParticleSystem::Simulate(float seconds) {
  Move(seconds);
  if (_emitting) RunEmitter(seconds);
}

void ParticleSystem::Move(float seconds) {
  // Exponential damping doesn't depend on the frame rate: two steps of half the length slow a
  // particle by the same factor as one full step.
  const float damping = std::exp(-_drag * seconds);
  for (Particle& particle : _particles) {
    particle.age += seconds;
    particle.velocity.y -= _gravity * seconds;
    particle.velocity *= damping;
    particle.position += particle.velocity * seconds;
    particle.angle += particle.spin * seconds;
  }
  // Removing the expired ones here keeps age below lifetime for every particle left, so progress
  // stays under 1 when they are drawn.
  std::erase_if(_particles,
                [](const Particle& particle) { return particle.age >= particle.lifetime; });
}

void ParticleSystem::RunEmitter(float seconds) {
  // Only time after the delay counts. If the clock goes from -0.05 to 0.05, the rate is applied to
  // 0.05 seconds rather than the whole step.
  const float start = std::max(_clock, 0.f);
  _clock += seconds;
  if (_clock < 0) return;

  // A run that doesn't loop earns nothing past its duration. Fractions carry over between steps:
  // at 30 a second, 0.05 seconds owe 1.5 particles, so one is emitted and 0.5 stays owed.
  _owed += _rate * ((_loop ? _clock : std::min(_clock, _duration)) - start);
  const int steady = FloorToInt(_owed);
  _owed -= steady;
  Emit(steady + (std::exchange(_burstDue, false) ? _burst : 0));
  if (_clock < _duration) return;

  _emitting = _loop;
  _burstDue = true;
  // The overshoot is kept: with a duration of 1, a clock of 1.05 wraps to 0.05, and the next step
  // counts on from there. The test also keeps a zero duration out of `fmod`.
  _clock = _duration > 0 ? std::fmod(_clock, _duration) : 0;
}

void ParticleSystem::Emit(int count) {
  // The caller has already settled the owed count and the burst, so particles skipped here, or
  // over the maximum below, are dropped and not made up later.
  if (!_emissionEnabled) return;

  for (; count > 0 && ParticleCount() < _maxParticles; --count) {
    // The spread is centred on the direction: 90 with a spread of 60 gives headings from 60 to 120
    // degrees. The same heading sets the offset by `_radius` and the velocity, so particles start
    // along their own path.
    const Vector2 heading = Heading(_direction + _spread * Between({-0.5f, 0.5f}));
    const Vector2 spot{Between({-0.5f, 0.5f}), Between({-0.5f, 0.5f})};
    _particles.push_back({
        .position = spot * _area + heading * Between(_radius),
        .velocity = heading * Between(_speed),
        .angle = Between(_rotation),
        .spin = Between(_spin),
        .size = Between(_size),
        .age = 0,
        .lifetime = std::max(Draw(_lifetime, CycleProgress()), 0.001f),
        .color = _colors.empty() ? _color : _color * _colors[_random() % _colors.size()],
    });
  }
}

// Particles always live in the object's space; undoing its movement keeps them in place.
void ParticleSystem::LeaveBehind() {
  const Vector3 previous = std::exchange(_lastPosition, Owner().Position());
  if (previous == _lastPosition) return;

  // The old origin seen from the new place is the shift to apply. If an unrotated, unscaled object
  // moves 3 to the right, the shift is -3 in x, and a particle at 1 goes to -2, the same spot in
  // the world.
  const Vector2 shift(Owner().InverseTransformPoint(previous));
  for (Particle& particle : _particles) particle.position += shift;
}

float ParticleSystem::Between(Vector2 range) {
  return Lerp(range.x, range.y, static_cast<double>(_random()) / std::minstd_rand::max());
}

float ParticleSystem::Draw(const ParticleValue& value, float time) {
  return value.Evaluate(time, static_cast<double>(_random()) / std::minstd_rand::max());
}

float ParticleSystem::CycleProgress() const {
  return _duration > 0 ? Clamp01(_clock / _duration) : 0;
}

// Callers rely on this before they use `_sprite`, as it is true only when there is one.
bool ParticleSystem::ShowsSprite() const {
  return _sprite && !(SharedMaterial() && SharedMaterial()->MainTexture());
}

}  // namespace Tarnix
