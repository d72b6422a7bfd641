/*
 * Loads the shared models and then the features' `Game` stage, and cleans up the other way round:
 * the game's models before the shared ones.
 */
#include "app/app_model_loader.h"

#include "app/core_model_loader.h"
#include "client/context/feature_installer.h"

namespace Tarnix::Game {

using namespace Core;

void AppGameContextModelLoader::LoadModels(GameContextController& context) {
  _coreLoader = New<GameContextModelLoaderCore>();
  _coreLoader->LoadModels(context);

  FeatureInstall install(context, _disposableModels);
  FeatureInstaller::RunAll(FeatureStage::Game, install);
}

void AppGameContextModelLoader::CleanUpModels() {
  // The list is emptied first, so a second clean-up disposes of nothing twice.
  DisposeEach(std::exchange(_disposableModels, {}), "a game model");

  if (_coreLoader) _coreLoader->CleanUpModels();
}

}  // namespace Tarnix::Game
