#pragma once

#include <random>
#include <utility>
#include <vector>

#include "engine/graphics/draw_list.h"
#include "engine/graphics/particle_value.h"
#include "engine/graphics/renderer.h"

namespace Tarnix {

class Sprite;

/// Throws small sprites about in its object's x-y plane, and draws them. Lengths are in the
/// object's own units, angles in degrees, and a pair [low, high] is drawn from for each particle.
/// The start delay and a particle's lifetime may also follow curves over the cycle.
/// Its draws come from a generator of its own, so effects never disturb the game's.
class ParticleSystem final : public Renderer {
 public:
  static void Describe(Fields<ParticleSystem>& fields);

  /// These three also reach the systems below the object. `Play` starts from the beginning unless
  /// the system is still emitting; after `Stop` the live particles finish.
  void Play();
  void Stop();
  void Clear();

  /// Emitting, or showing particles.
  bool IsPlaying() const { return _emitting || !_particles.empty(); }
  bool PlaysOnEnable() const { return _playOnEnable; }
  int ParticleCount() const { return _particles.size(); }

  /// While off, a playing system runs on but makes no particles.
  bool EmissionEnabled() const { return _emissionEnabled; }
  void SetEmissionEnabled(bool enabled) { _emissionEnabled = enabled; }

  float Duration() const { return _duration; }
  void SetDuration(float seconds) { _duration = seconds; }
  bool Loops() const { return _loop; }
  void SetLoops(bool loop) { _loop = loop; }
  Color StartColor() const { return _color; }
  void SetStartColor(Color color) { _color = color; }

  /// Drawn once as the system starts, at the beginning of its cycle.
  const ParticleValue& StartDelay() const { return _delay; }
  void SetStartDelay(ParticleValue delay) { _delay = std::move(delay); }
  /// Drawn for each particle, at the point of the cycle where it is emitted.
  const ParticleValue& StartLifetime() const { return _lifetime; }
  void SetStartLifetime(ParticleValue lifetime) { _lifetime = std::move(lifetime); }
  float MaxStartDelay() const { return _delay.Max(); }
  float MaxLifetime() const { return _lifetime.Max(); }

  /// Hands the drawing over to a canvas, which then asks for `BuildGeometry` and `GetPaint`.
  void SetDrawnByCanvas(bool drawn) { _drawnByCanvas = drawn; }
  /// The live particles, in the object's space.
  const Geometry& BuildGeometry();
  /// The material's main texture, when it has one, takes the sprite's place.
  Paint GetPaint() const;

  Bounds LocalBounds() override;
  std::optional<DrawOrder> OrderFor(const Camera* camera) override;
  void Draw(DrawList& list) override;

 private:
  struct Particle {
    Vector2 position;
    Vector2 velocity;
    float angle;
    float spin;
    float size;
    float age;
    float lifetime;
    Color color;
  };

  void OnEnable() override;
  void OnDisable() override;
  void OnLateFrame() override;

  void Restart();
  void Simulate(float seconds);
  void Move(float seconds);
  void RunEmitter(float seconds);
  void Emit(int count);
  void LeaveBehind();
  float Between(Vector2 range);
  float Draw(const ParticleValue& value, float time);
  float CycleProgress() const;  // within the cycle, from 0 to 1
  bool ShowsSprite() const;

  Ref<Sprite> _sprite;
  bool _additive = false;
  bool _playOnEnable = true;
  bool _loop = false;
  bool _prewarm = false;  // starts as if it had been running for a while
  bool _emissionEnabled = true;
  bool _worldSpace = false;  // particles stay behind when the object moves
  float _duration = 1;
  ParticleValue _delay{0};
  int _burst = 0;   // particles at the start of each cycle
  float _rate = 0;  // particles a second
  int _maxParticles = 300;
  Vector2 _area{0};  // they start within this box, and up to `_radius` along their way
  Vector2 _radius{0};
  float _direction = 90;
  float _spread = 360;
  Vector2 _speed{1};
  float _gravity = 0;  // downward acceleration
  float _drag = 0;     // per second
  ParticleValue _lifetime{1};
  Vector2 _size{0.2f};  // the width
  Vector2 _rotation{0};
  Vector2 _spin{0};
  Color _color = kWhite;
  std::vector<Color> _colors;        // one of these multiplies `_color`
  std::vector<float> _sizeOverLife;  // factors, evenly spaced over a particle's life
  std::vector<float> _alphaOverLife{1, 1, 0};

  std::minstd_rand _random;
  std::vector<Particle> _particles;
  Geometry _geometry;
  Vector3 _lastPosition;
  float _clock = 0;  // within the cycle; negative during the delay
  float _owed = 0;   // the fraction of a particle that the rate has built up
  bool _emitting = false;
  bool _burstDue = false;
  bool _drawnByCanvas = false;
};

}  // namespace Tarnix
