/*
 * Starts an asset manager and a scene preloader on request, in either order, and reports on both
 * by polling them each frame. A preloader started first waits for the manager's manifest; one
 * started after the manifest is in loads at once. The two started flags belong to this scene and
 * record only that a start was asked for, while progress, failure and the loaded scene are read
 * from their sources.
 */
#include "game/shell/loading/preload_scenes_scene.h"

#include "assets/manager/asset_manager.h"
#include "base/format.h"
#include "engine/authoring/fields.h"
#include "engine/scene/scene.h"
#include "engine/text/text_block.h"
#include "engine/ui/controls/slider.h"
#include "game/shell/loading/initializable_progress_notifier.h"
#include "game/shell/loading/scene_preloaders.h"

namespace Tarnix::Game {

REGISTER_TYPE(PreloadScenesScene);

void PreloadScenesScene::Describe(Fields<PreloadScenesScene>& fields) {
  fields.Required("assets", &PreloadScenesScene::_assets);
  fields.Required("preloader", &PreloadScenesScene::_preloader);
  fields.Required("notifier", &PreloadScenesScene::_notifier);
  fields.Required("bar", &PreloadScenesScene::_bar);
  fields.Required("assetsCaption", &PreloadScenesScene::_assetsCaption);
  fields.Required("preloaderCaption", &PreloadScenesScene::_preloaderCaption);
  fields.Required("loadedCaption", &PreloadScenesScene::_loadedCaption);
  fields.Method("StartAssets", &PreloadScenesScene::StartAssets);
  fields.Method("StartPreloader", &PreloadScenesScene::StartPreloader);
}

void PreloadScenesScene::StartAssets() {
  // The exchange returns the old value, so the first call goes on and later ones stop here.
  if (std::exchange(_assetsStarted, true)) return;
  // As the start does before the login: the manifests that ship with the game, or those kept.
  _assets->InitializeBeforeLogin();
}

void PreloadScenesScene::StartPreloader() {
  // The preloader reports only done or failed, so without this flag a waiting one would read "Not
  // started".
  _preloaderStarted = true;
  _preloader->Initialize();
}

void PreloadScenesScene::OnFrame() {
  if (!_assetsStarted) {
    _assetsCaption->SetText("Not started: it has no manifest yet");
  } else if (_assets->InitializedFailed()) {
    _assetsCaption->SetText(Format("Gave up: {0}", _assets->InitializeErrorMessage()));
  } else {
    _assetsCaption->SetText(_assets->HasManifest() ? "Ready: its manifest is in"
                                                   : "Reading its manifests...");
  }
  _preloaderCaption->SetText(PreloaderState());
  const float progress = _notifier->Progress();
  _bar->SetValueWithoutNotify(_bar->MinValue() + progress * (_bar->MaxValue() - _bar->MinValue()));
  // Only the built-in scene is followed; the bundle's has no caption.
  const std::string& name = _preloader->resourcesPreloadScene;
  // Asks the engine's scenes, not the preloader, which counts this scene as done even when its
  // load failed.
  _loadedCaption->SetText(Scenes::Find(name) ? Format("\"{0}\" is loaded beside this scene", name)
                                             : Format("\"{0}\" is not loaded", name));
}

std::string PreloadScenesScene::PreloaderState() const {
  if (!_preloaderStarted) return "Not started";
  // Must come before the check for done: giving up without a manifest sets the failure and both
  // scene flags, and would otherwise read as "Done".
  if (_preloader->InitializedFailed())
    return Format("Failed, and done all the same: {0}", _preloader->InitializeErrorMessage());
  if (_preloader->IsInitialized()) return "Done: its scenes are loaded";
  return _assets->HasManifest() ? "Loading its scene..."
                                : "Waiting for the asset manager's manifest";
}

}  // namespace Tarnix::Game
