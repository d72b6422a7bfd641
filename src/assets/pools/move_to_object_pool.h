#pragma once

#include <vector>

#include "base/subscription.h"
#include "engine/scene/component.h"

namespace Tarnix::Core {

/// Holds instances that a scene brings along, and hands them to the default pool when it wakes.
/// Those that the server has a version of stay behind, and go with the holder once the features
/// have loaded.
class MoveToObjectPool final : public Behaviour {
 public:
  static void Describe(Fields<MoveToObjectPool>& fields);

  void OnWake() override;

 private:
  void HandleAllFeaturesLoaded();

  /// For each of these, one pooled instance of its name is destroyed in the end.
  std::vector<Ref<SceneObject>> _listOfGameObjectsToCleanup;
  Subscription _allFeaturesLoaded;
};

}  // namespace Tarnix::Core
