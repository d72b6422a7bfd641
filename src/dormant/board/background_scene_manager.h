#pragma once

#include <optional>
#include <string>

#include "base/subscription.h"
#include "client/context/game_context_data.h"
#include "engine/scene/component.h"

namespace Tarnix::CellBoard {

/// The scenery around the board: the template that the server's constants name, or the default
/// one when that can't be loaded.
class BackgroundSceneManager : public Behaviour {
 public:
  static void Describe(Fields<BackgroundSceneManager>& fields);

  std::string defaultBackgroundScenePrefabName = "bg_ground.prefab";
  /// What is shown now; none before the first load.
  const Ref<SceneObject>& BackgroundSceneObject() const { return backgroundSceneObject; }

  void HandleGameContextUpdated(const Core::GameContextData& updatedKeys);
  void InstantiateBackgroundScenePrefab(const std::string& prefabName);

  void OnWake() override;
  /// Loads the scenery still owed from before the object was put away.
  void OnEnable() override;
  void OnDestroy() override;

 private:
  Routine AsyncInstantiateBackgroundScenePrefab(std::string prefabName, int ticket);

  Ref<SceneObject> backgroundSceneObject;
  /// The number of the latest load asked for: an earlier one that lands after it gives way.
  int _latestRequest = 0;
  /// The scenery asked for last until its load has ended: putting the object away ends the load.
  std::optional<std::string> _owed;
  Subscription _gameContextUpdated;
};

}  // namespace Tarnix::CellBoard
