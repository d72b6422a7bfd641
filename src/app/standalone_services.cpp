/*
 * Decides once, on waking, whether the scene needs services of its own; the start and the teardown
 * then follow that decision.
 */
#include "app/standalone_services.h"

#include "client/api/tarn_api.h"
#include "engine/authoring/fields.h"
#include "engine/scene/scene_object.h"

namespace Tarnix::Game {

void StandaloneServices::Describe(Fields<StandaloneServices>& fields) {
  fields.Required("services", &StandaloneServices::_services);
}
REGISTER_TYPE(StandaloneServices);

void StandaloneServices::OnWake() {
  // The game's services are up already: a login came before.
  if (Core::TarnAPILocator::HasAPI()) return;
  // Remembered because HasAPI may turn true once these services wake, and so can't be asked again.
  _woken = true;
  _services->SetActive(true);
}

void StandaloneServices::OnStart() {
  if (_woken) _offline.Start(*this, true);
}

void StandaloneServices::OnDestroy() {
  if (_woken) _offline.Stop();
}

}  // namespace Tarnix::Game
