#pragma once

#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::Core {
class AssetManager;
}

namespace Tarnix::Core::Initialization {
class PreloginPreloadScenesAsync;
}

namespace Tarnix::Game {

class InitializableProgressNotifier;

/// The start's scene preloader on show (`--scene preload_scenes`). It waits for the asset manager's
/// client manifest and then loads its scene beside this one: "Start the preloader" begins it,
/// "Start the asset manager" reads the manifests that ship with the game. The captions say what
/// each is doing, and the bar is a notifier waiting for the preloader.
class PreloadScenesScene final : public Behaviour {
 public:
  static void Describe(Fields<PreloadScenesScene>& fields);

  void OnFrame() override;
  void StartAssets();
  void StartPreloader();

 private:
  std::string PreloaderState() const;

  Ref<Core::AssetManager> _assets;
  Ref<Core::Initialization::PreloginPreloadScenesAsync> _preloader;
  Ref<InitializableProgressNotifier> _notifier;
  Ref<Slider> _bar;
  Ref<TextBlock> _assetsCaption;
  Ref<TextBlock> _preloaderCaption;
  Ref<TextBlock> _loadedCaption;
  bool _assetsStarted = false;
  bool _preloaderStarted = false;
};

}  // namespace Tarnix::Game
