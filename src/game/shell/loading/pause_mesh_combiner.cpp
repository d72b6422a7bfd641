#include "game/shell/loading/pause_mesh_combiner.h"

#include <utility>

#include "game/shell/loading/feature_preloader.h"
#include "ui/visuals/models/mesh_combiner_manager.h"

namespace Tarnix::Game {

REGISTER_TYPE(PauseMeshCombinerDuringFeatureLoading);

void PauseMeshCombinerDuringFeatureLoading::Describe(
    Fields<PauseMeshCombinerDuringFeatureLoading>& fields) {
  fields.Optional("featurePreloader", &PauseMeshCombinerDuringFeatureLoading::_featurePreloader);
  fields.Optional("meshCombinerManagers",
                  &PauseMeshCombinerDuringFeatureLoading::_meshCombinerManagers);
}

void PauseMeshCombinerDuringFeatureLoading::OnWake() {
  if (!_featurePreloader || _meshCombinerManagers.empty()) return Destroy(*this);
  // Woken after the features finished, it would wait for an event that has been and gone.
  if (_featurePreloader->IsProgressComplete()) return Destroy(*this);
  _finished = _featurePreloader->OnFeaturesFinishedLoading.Subscribe(
      Bind(this, &PauseMeshCombinerDuringFeatureLoading::HandleFeaturesFinished));
  for (const auto& manager : _meshCombinerManagers) {
    if (manager) manager->PauseBaking();
  }
  _holding = true;
}

void PauseMeshCombinerDuringFeatureLoading::HandleFeaturesFinished() {
  Release();
  Destroy(*this);
}

void PauseMeshCombinerDuringFeatureLoading::OnDestroy() {
  // Taken away before the features finished (its loading screen went first), it lets the bakes go
  // all the same rather than holding them back for good.
  Release();
}

void PauseMeshCombinerDuringFeatureLoading::Release() {
  _finished.Reset();
  if (!std::exchange(_holding, false)) return;
  for (const auto& manager : _meshCombinerManagers) {
    if (manager) manager->ResumeBaking();
  }
}

}  // namespace Tarnix::Game
