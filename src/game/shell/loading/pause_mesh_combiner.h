#pragma once

#include <vector>

#include "base/subscription.h"
#include "engine/scene/component.h"
#include "ui/forward.h"

namespace Tarnix::Core::Initialization {
class FeaturePreloadingBehaviour;
}

namespace Tarnix::Game {

/// Holds the listed baked meshes back while the features load, and lets them bake once all have.
class PauseMeshCombinerDuringFeatureLoading final : public Behaviour {
 public:
  static void Describe(Fields<PauseMeshCombinerDuringFeatureLoading>& fields);

  /// Without a preloader or without managers it removes itself.
  void OnWake() override;
  /// Gone before the features finished, it resumes the managers all the same.
  void OnDestroy() override;

 private:
  void HandleFeaturesFinished();
  /// Resumes the managers that it paused, once.
  void Release();

  Ref<Core::Initialization::FeaturePreloadingBehaviour> _featurePreloader;
  std::vector<Ref<UI::MeshCombinerManager>> _meshCombinerManagers;
  Subscription _finished;
  bool _holding = false;
};

}  // namespace Tarnix::Game
