/*
 * Removes a particle effect once its longest system can have finished, and gives scenes and events
 * simple switches for a single particle system. On being enabled, a one-shot effect works out when
 * its last particle can be gone, waits that long, and then goes to the pool or is destroyed. The
 * setter and the icon controller pass calls on to their particle system and tolerate having none.
 */
#include "ui/visuals/effects/particle_effects.h"

#include <algorithm>

#include "assets/pools/object_pool.h"

namespace Tarnix::UI {

namespace {

/// Curves are only sampled, so a little is added for a peak between the samples.
constexpr float kCurveMargin = 1.1f;
constexpr float kCurveStep = 0.1f;

// The longest time, in seconds, that a delay or lifetime can take. A constant is exact and gets no
// margin; a curve whose highest sample is 1, with a multiplier of 3, gives 3.3.
float Longest(const ParticleValue& value) {
  if (!value.IsCurve()) return value.ConstantMax();
  float longest = 0;
  // A running sum in single precision passes 1 just before its eleventh step.
  for (float t = 0; t <= 1; t += kCurveStep) {
    longest = std::max(longest, value.CurveMax().Evaluate(t));
  }
  // The system scales its curve by the multiplier when it emits, so the particles live that long;
  // leaving the multiplier out would cut a scaled effect off while it still shows.
  return longest * value.Multiplier() * kCurveMargin;
}

}  // namespace

REGISTER_TYPE(OneShotParticle);
REGISTER_TYPE(ParticleSystemPropertySetter);
REGISTER_TYPE(IconParticleController);

void OneShotParticle::Describe(Fields<OneShotParticle>& fields) {
  fields.Optional("poolKey", &OneShotParticle::poolKey);
  fields.Optional("limit", &OneShotParticle::limit);
  fields.Optional("shouldPool", &OneShotParticle::shouldPool);
  fields.Method("DestroyThisObject", &OneShotParticle::DestroyThisObject);
}

float OneShotParticle::GetMaxStartDelay(const ParticleSystem& system) {
  return Longest(system.StartDelay());
}

float OneShotParticle::GetMaxStartLifetime(const ParticleSystem& system) {
  return Longest(system.StartLifetime());
}

void OneShotParticle::OnEnable() {
  float lifetime = 0;
  for (const auto& system : Owner().GetComponentsInChildren<ParticleSystem>()) {
    // A particle emitted at the very end of the duration still lives its full lifetime. A duration
    // of 2 with a delay of 0.5 and a lifetime of 3 ends at 5.5, and the latest end of all the
    // systems counts.
    const float end = system->Duration() + GetMaxStartDelay(*system) + GetMaxStartLifetime(*system);
    lifetime = std::max(lifetime, end);
  }
  // Runs at every enable, so an object taken from the pool gets a new wait. With no particle
  // system the wait is 0 seconds.
  StartRoutine(DestroyAfter(lifetime));
}

Routine OneShotParticle::DestroyAfter(float seconds) {
  co_await WaitSeconds(seconds);
  DestroyThisObject();
}

void OneShotParticle::DestroyThisObject() {
  // An object that is already inactive is left alone, so a further call after it was put away
  // doesn't add it to the pool twice.
  if (!Owner().IsActiveInHierarchy()) return;
  // If the pool doesn't take the object, it is destroyed below like one that isn't pooled.
  if (shouldPool && Core::ObjectPoolFactory::GetObjectPool()->AddObject(&Owner(), poolKey, limit)) {
    return;
  }
  Destroy(Owner());
}

void ParticleSystemPropertySetter::Describe(Fields<ParticleSystemPropertySetter>& fields) {
  fields.Optional("particleSystem", &ParticleSystemPropertySetter::_particleSystem);
  fields.Method("SetDuration", &ParticleSystemPropertySetter::SetDuration);
  fields.Method("SetLoop", &ParticleSystemPropertySetter::SetLoop);
}

Color ParticleSystemPropertySetter::ConstantStartColor() const {
  // Without a system the getters return neutral values: white, a duration of 0 and no loop.
  return _particleSystem ? _particleSystem->StartColor() : kWhite;
}

void ParticleSystemPropertySetter::SetConstantStartColor(Color color) {
  if (_particleSystem) _particleSystem->SetStartColor(color);
}

float ParticleSystemPropertySetter::Duration() const {
  return _particleSystem ? _particleSystem->Duration() : 0;
}

void ParticleSystemPropertySetter::SetDuration(float seconds) {
  if (_particleSystem) _particleSystem->SetDuration(seconds);
}

bool ParticleSystemPropertySetter::Loop() const {
  return _particleSystem && _particleSystem->Loops();
}

void ParticleSystemPropertySetter::SetLoop(bool loop) {
  if (_particleSystem) _particleSystem->SetLoops(loop);
}

void ParticleSystemPropertySetter::Reset() {
  // Fills only an empty reference, so a system given in the scene is kept.
  if (!_particleSystem) _particleSystem = GetComponent<ParticleSystem>();
}

void IconParticleController::Describe(Fields<IconParticleController>& fields) {
  fields.Optional("emitterOn", &IconParticleController::emitterOn);
  fields.Optional("iconParticle", &IconParticleController::iconParticle);
  fields.Method("EmitterOn", &IconParticleController::EmitterOn);
  fields.Method("EmitterOff", &IconParticleController::EmitterOff);
}

void IconParticleController::EmitterOn() {
  // Set before the check, so the flag records the last request even without a system.
  emitterOn = true;
  if (!iconParticle) return;
  iconParticle->SetEmissionEnabled(true);
  iconParticle->Play();
}

void IconParticleController::EmitterOff() {
  emitterOn = false;
  // Only emission stops; the system isn't stopped or cleared, so particles already out can live to
  // their end.
  if (iconParticle) iconParticle->SetEmissionEnabled(false);
}

}  // namespace Tarnix::UI
