#include "game/shell/loading/pause_mesh_combiner.h"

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
  _finished = _featurePreloader->OnFeaturesFinishedLoading.Subscribe(
      Bind(this, &PauseMeshCombinerDuringFeatureLoading::HandleFeaturesFinished));
  for (const auto& manager : _meshCombinerManagers) {
    if (manager) manager->PauseBaking();
  }
}

void PauseMeshCombinerDuringFeatureLoading::HandleFeaturesFinished() {
  _finished.Reset();
  for (const auto& manager : _meshCombinerManagers) {
    if (manager) manager->ResumeBaking();
  }
  Destroy(*this);
}

void PauseMeshCombinerDuringFeatureLoading::OnDestroy() {
  _finished.Reset();
}

}  // namespace Tarnix::Game
