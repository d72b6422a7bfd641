/*
 * Swaps the scenery object under this component's owner when the game context names another
 * prefab. A request is noted as owed and given a ticket, then a routine loads the asset, falls
 * back to the default prefab, and replaces the old object only if its ticket is still the latest.
 * A request that could not finish while the owner was inactive is started again from OnEnable.
 */
#include "dormant/board/background_scene_manager.h"

#include "assets/manager/asset_manager.h"
#include "base/log.h"
#include "client/context/game_context_controller.h"
#include "client/context/shared_constants.h"

namespace Tarnix::CellBoard {
void BackgroundSceneManager::Describe(Fields<BackgroundSceneManager>& fields) {
  fields.Optional("defaultBackgroundScenePrefabName",
                  &BackgroundSceneManager::defaultBackgroundScenePrefabName);
}

REGISTER_TYPE(BackgroundSceneManager);

void BackgroundSceneManager::OnWake() {
  _gameContextUpdated = Core::GameContextController::OnGameContextUpdated().Subscribe(
      Bind(this, &BackgroundSceneManager::HandleGameContextUpdated));
}

void BackgroundSceneManager::OnDestroy() {
  _gameContextUpdated.Reset();
}

void BackgroundSceneManager::HandleGameContextUpdated(const Core::GameContextData& updatedKeys) {
  // While nothing is shown, any update counts as a request, so the first scenery does not depend
  // on which keys changed.
  const bool asked =
      updatedKeys.Contains(Core::SharedConstants::kGameContextKey) || !backgroundSceneObject;
  const auto constants = Core::SharedConstants::Instance();
  if (asked && constants->HasData())
    InstantiateBackgroundScenePrefab(constants->BackgroundPrefab());
}

void BackgroundSceneManager::InstantiateBackgroundScenePrefab(const std::string& prefabName) {
  // Noted even when the owner is inactive and no routine is started; OnEnable then picks it up.
  _owed = prefabName;
  ++_latestRequest;
  if (Owner().IsActiveInHierarchy())
    StartRoutine(AsyncInstantiateBackgroundScenePrefab(prefabName, _latestRequest));
}

void BackgroundSceneManager::OnEnable() {
  if (_owed) StartRoutine(AsyncInstantiateBackgroundScenePrefab(*_owed, ++_latestRequest));
}

// The name is taken by value because the routine lives on across its waits, while _owed, from
// which OnEnable passes it, is reset on the way.
Routine BackgroundSceneManager::AsyncInstantiateBackgroundScenePrefab(std::string prefabName,
                                                                      int ticket) {
  if (backgroundSceneObject && backgroundSceneObject->Name() == prefabName) {
    if (ticket == _latestRequest) _owed.reset();
    co_return;
  }
  Ref<SceneObject> scenery;
  if (const auto request = Core::AssetManager::Load<SceneObject>(prefabName)) {
    co_await request;
    scenery = request->Asset<SceneObject>();
  }
  // Scenery still on its way when the constants named another is not what the server wants now.
  if (ticket != _latestRequest) co_return;
  std::string used = prefabName;
  if (!scenery) {
    Log::Warning(
        "BackgroundSceneManager - AppConstant background scene name was invalid or missing: "
        "\"{0}\"",
        prefabName);
    if (const auto request =
            Core::AssetManager::Load<SceneObject>(defaultBackgroundScenePrefabName)) {
      co_await request;
      scenery = request->Asset<SceneObject>();
    }
    used = defaultBackgroundScenePrefabName;
    if (ticket != _latestRequest) co_return;
  }
  // Settled before the failure check, so a default that can't be loaded is not tried again at each
  // enabling, only at the next request.
  _owed.reset();
  if (!scenery) {
    Log::Error("BackgroundSceneManager - Default background scene was invalid: {0}",
               defaultBackgroundScenePrefabName);
    co_return;
  }
  // The old scenery goes only now that its successor is loaded, so a failed load leaves it
  // standing.
  if (backgroundSceneObject) Destroy(*backgroundSceneObject);
  backgroundSceneObject = Tarnix::Instantiate(*scenery, &Owner());
  // The check at the top of the routine compares this name. After a fallback it is the default's,
  // so asking again for the missing prefab makes a new attempt.
  backgroundSceneObject->SetName(used);
}

}  // namespace Tarnix::CellBoard
