/*
 * Loads the loading scene and later the destination, both by name, leaving a breadcrumb for the
 * crash reporter each time.
 */
#include "client/scenes/scene_loader.h"

#include "base/format.h"
#include "core/scene/scene_manager_utils.h"
#include "platform/diagnostics/crash_reporter.h"

namespace Tarnix::Core {

REGISTER_TYPE(SceneLoader);

void SceneLoader::Describe(Fields<SceneLoader>& fields) {
  fields.Required("loadingScene", &SceneLoader::loadingScene);
  fields.Required("defaultDestinationScene", &SceneLoader::defaultDestinationScene);
}

void SceneLoader::ShowLoadingScene() {
  // Left before the load, so that a crash during it is reported with the scene's name.
  CrashReporterController::Instance()->LeaveBreadcrumb(
      Format("SceneLoader#ShowLoadingScene: {0}", loadingScene));
  SceneManagerUtils::LoadScene(loadingScene);
}

void SceneLoader::FinishLoading(std::string destinationScene) {
  // Replaced before the breadcrumb, which therefore names the scene really loaded, not an empty
  // string.
  if (destinationScene.empty()) destinationScene = defaultDestinationScene;
  CrashReporterController::Instance()->LeaveBreadcrumb(
      Format("SceneLoader#FinishLoading: {0}", destinationScene));
  SceneManagerUtils::LoadScene(destinationScene);
}

void SceneLoader::OnWake() {
  // A second one, from loading its scene again, goes with that scene.
  if (Instance() == this) Scenes::KeepAcrossLoads(Owner());
}

}  // namespace Tarnix::Core
