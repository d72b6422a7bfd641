#pragma once

#include <string>

#include "assets/pools/game_object_util.h"
#include "engine/graphics/particle_system.h"

namespace Tarnix::UI {

/// Removes its object, or returns it to the default pool, once the particles on and below it can
/// all have finished.
class OneShotParticle final : public Behaviour, public Core::ISelfPoolingEffect {
 public:
  static void Describe(Fields<OneShotParticle>& fields);

  /// The upper constant, or a tenth more than the upper curve's highest of ten samples over the
  /// cycle.
  static float GetMaxStartDelay(const ParticleSystem& system);
  static float GetMaxStartLifetime(const ParticleSystem& system);

  bool ShouldPool() const override { return shouldPool; }
  /// Nothing happens to an inactive object.
  void DestroyThisObject();

  void OnEnable() override;
  void OnDisable() override { StopAllRoutines(); }

  std::string poolKey;  // its template's name
  int limit = 0;
  bool shouldPool = false;

 private:
  Routine DestroyAfter(float seconds);
};

/// Offers a particle system's settings to listeners. It takes its object's own unless given one;
/// with none at all it sets nothing and reads as a white, unlooped system of no duration.
class ParticleSystemPropertySetter final : public Component {
 public:
  static void Describe(Fields<ParticleSystemPropertySetter>& fields);

  Color ConstantStartColor() const;
  void SetConstantStartColor(Color color);
  float Duration() const;
  void SetDuration(float seconds);
  bool Loop() const;
  void SetLoop(bool loop);

  void Reset();
  /// No scene editor resets a component here: the setter takes its object's system as it wakes,
  /// as one put on the object would at its reset.
  void OnWake() override { Reset(); }

 private:
  Ref<ParticleSystem> _particleSystem;
};

/// Switches an icon's emitter. Live particles finish.
class IconParticleController final : public Component {
 public:
  static void Describe(Fields<IconParticleController>& fields);

  void EmitterOn();
  void EmitterOff();

  bool emitterOn = false;
  Ref<ParticleSystem> iconParticle;
};

namespace ParticleSystemExtensions {

inline void SetEmissionEnabled(ParticleSystem& system, bool emissionEnabled) {
  system.SetEmissionEnabled(emissionEnabled);
}

}  // namespace ParticleSystemExtensions
}  // namespace Tarnix::UI
