/*
 * Loads scenes by name, either in place of the current ones or beside them, and looks up the
 * active scene among the built-in names. The plain variants start the same load as the async ones
 * and drop the operation, so their callers cannot follow its progress.
 */
#include "core/scene/scene_manager_utils.h"

#include "base/lists.h"
#include "core/routines/coroutine_helper.h"
#include "engine/scene/scene.h"

namespace SceneManagerUtils {

using namespace Tarnix;

void LoadScene(const std::string& sceneName) {
  LoadSceneAsync(sceneName);
}

Ref<AsyncOperation> LoadSceneAsync(const std::string& sceneName) {
  return Scenes::Load(sceneName, LoadMode::Single);
}

void LoadSceneAdditive(const std::string& sceneName) {
  LoadSceneAdditiveAsync(sceneName);
}

Ref<AsyncOperation> LoadSceneAdditiveAsync(const std::string& sceneName) {
  return Scenes::Load(sceneName, LoadMode::Additive);
}

std::string LoadedScenePath() {
  return Scenes::Active().Name();
}

int LoadedScene() {
  return IndexOf(Scenes::BuiltInNames(), LoadedScenePath());
}

int SceneCount() {
  return Count(Scenes::BuiltInNames());
}

}  // namespace SceneManagerUtils

void SceneManagerUtilsExtensions::LoadSceneDelayed(const std::string& sceneName) {
  // The closure holds its own copy of the name, because it runs after this call has returned and
  // the caller's string may be gone by then.
  Tarnix::Core::CoroutineHelper::WaitOneFrame(
      Tarnix::Closure([sceneName] { SceneManagerUtils::LoadScene(sceneName); }));
}
