#include "ui/visuals/effects/particle_effects.h"

#include "assets/pools/object_pool.h"

namespace Tarnix::UI {

REGISTER_TYPE(OneShotParticle);
REGISTER_TYPE(ParticleSystemPropertySetter);
REGISTER_TYPE(IconParticleController);

void OneShotParticle::Describe(Fields<OneShotParticle>& fields) {
  fields.Optional("poolKey", &OneShotParticle::poolKey);
  fields.Optional("limit", &OneShotParticle::limit);
  fields.Optional("shouldPool", &OneShotParticle::shouldPool);
  fields.Method("DestroyThisObject", &OneShotParticle::DestroyThisObject);
}

void OneShotParticle::OnEnable() {
  float lifetime = 0;
  for (const auto& system : Owner().GetComponentsInChildren<ParticleSystem>()) {
    const float end = system->Duration() + GetMaxStartDelay(*system) + GetMaxStartLifetime(*system);
    lifetime = std::max(lifetime, end);
  }
  StartRoutine(DestroyAfter(lifetime));
}

Routine OneShotParticle::DestroyAfter(float seconds) {
  co_await WaitSeconds(seconds);
  DestroyThisObject();
}

void OneShotParticle::DestroyThisObject() {
  if (!Owner().IsActiveInHierarchy()) return;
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

void ParticleSystemPropertySetter::Reset() {
  if (!_particleSystem) _particleSystem = GetComponent<ParticleSystem>();
}

void IconParticleController::Describe(Fields<IconParticleController>& fields) {
  fields.Optional("emitterOn", &IconParticleController::emitterOn);
  fields.Optional("iconParticle", &IconParticleController::iconParticle);
  fields.Method("EmitterOn", &IconParticleController::EmitterOn);
  fields.Method("EmitterOff", &IconParticleController::EmitterOff);
}

void IconParticleController::EmitterOn() {
  emitterOn = true;
  if (!iconParticle) return;
  iconParticle->SetEmissionEnabled(true);
  iconParticle->Play();
}

void IconParticleController::EmitterOff() {
  emitterOn = false;
  if (iconParticle) iconParticle->SetEmissionEnabled(false);
}

}  // namespace Tarnix::UI
