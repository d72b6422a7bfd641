#pragma once

#include <string>

#include "engine/scene/async_operation.h"

// These two stand outside every namespace, so that any code of the game reaches them by their
// bare names.

/// The one place through which the game loads scenes. No load happens before the next frame.
namespace SceneManagerUtils {

void LoadScene(const std::string& sceneName);
Tarnix::Ref<Tarnix::AsyncOperation> LoadSceneAsync(const std::string& sceneName);
void LoadSceneAdditive(const std::string& sceneName);
Tarnix::Ref<Tarnix::AsyncOperation> LoadSceneAdditiveAsync(const std::string& sceneName);

/// The active scene's name.
std::string LoadedScenePath();
/// Its place among the built-in scenes, or -1.
int LoadedScene();
/// How many scenes are built in.
int SceneCount();

}  // namespace SceneManagerUtils

namespace SceneManagerUtilsExtensions {

/// Asks for the scene a frame from now, when whatever the caller destroyed has gone.
void LoadSceneDelayed(const std::string& sceneName);

}  // namespace SceneManagerUtilsExtensions
