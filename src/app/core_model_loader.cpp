/*
 * Binds the shared models to the context, runs the features' `Shared` stage after them, and
 * collects what both leave to dispose of in one list. Making a loader also replaces the scene
 * object that the loader before it left.
 */
#include "app/core_model_loader.h"

#include "client/context/feature_installer.h"
#include "client/context/game_context_controller.h"
#include "client/context/shared_constants.h"
#include "client/context/user_info.h"
#include "client/models/app_versions.h"
#include "client/models/system_data.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"

namespace Tarnix::Core {

GameContextModelLoaderCore::GameContextModelLoaderCore() {
  // Each start makes a loader of its own: the root of the one before, kept across loads, would
  // otherwise stay for the rest of the run.
  Ref<SceneObject>& parent = *gameContextModelLoaderParent;
  if (parent) Destroy(*parent);
  parent = SceneObject::Create("GameContextModelLoader");
  Scenes::KeepAcrossLoads(*parent);
}

void GameContextModelLoaderCore::LoadModels(GameContextController& gameContextController) {
  using enum CacheDataType;
  // Lists a model only after its binding has succeeded, so one whose binding throws is not in the
  // list that the clean-up disposes of.
  const auto load = [&](const Ref<GameContextBinding>& model, const char* key,
                        CacheDataType cacheType, bool optional) {
    model->InitGameContextModel(gameContextController, key, cacheType, optional);
    _disposableModels.push_back(model);
  };

  load(AppVersions::Instance(), "AppVersions", None, kRequired);
  load(UserInfo::Instance(), "UserInfo", User, kRequired);
  load(SystemDataVersion::Instance(), "SystemDataVersion", None, kOptional);
  load(SystemDataPatchId::Instance(), "SystemDataPatchId", None, kRequired);
  load(SharedConstants::Instance(), "AppConstants", System, kRequired);

  // The installers share the list, so what they add is disposed of after the five models above.
  FeatureInstall install(gameContextController, _disposableModels);
  FeatureInstaller::RunAll(FeatureStage::Shared, install);
}

void GameContextModelLoaderCore::CleanUpModels() {
  DisposeEach(std::exchange(_disposableModels, {}), "a shared model");
}

}  // namespace Tarnix::Core
