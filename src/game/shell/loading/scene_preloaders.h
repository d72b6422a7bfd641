#pragma once

#include <string>

#include "base/static.h"
#include "base/subscription.h"
#include "client/init/initializable.h"
#include "core/rules/criteria_notifier.h"
#include "engine/scene/component.h"

namespace Tarnix::Core {
class ICoroutineHelper;
}

namespace Tarnix::Core::Initialization {

struct PreloadSceneLoads;

/// Loads a built-in scene and a shipped bundle's scene beside the boot scene, and holds back the
/// priming of the bundle cache until they have loaded, or have failed to. An empty name is no
/// scene.
class PreloginPreloadScenes final : public Behaviour,
                                    public IInitializable,
                                    public ICriteriaNotifier {
 public:
  static void Describe(Fields<PreloginPreloadScenes>& fields);

  std::string resourcesPreloadScene = "resources_preload_scene";
  std::string streamingAssetsPreloadScene = "streaming_assets_preload_scene";
  std::string streamingAssetsPreloadSceneBundleName = "scenes";

  std::string InitializeErrorMessage() const override { return _error; }
  bool InitializedFailed() const override { return !_error.empty(); }
  bool IsInitialized() const override;
  void Initialize() override;
  void InitializeBeforeLogin() override { Initialize(); }

  QzEvent<ICriteriaNotifier&>& CriteriaIsMetUpdated() override { return _criteriaIsMetUpdated; }
  bool IsCriteriaMet() const override { return IsInitialized() || InitializedFailed(); }

  bool InitializationStarted() const { return _initializationStarted; }
  bool ResourcesSceneLoaded() const { return _resourcesSceneLoaded; }
  bool StreamingSceneLoaded() const { return _streamingSceneLoaded; }
  void HandleOnClientManifestPreloaded();
  /// The asset manager gave up its start: a manifest from before still finds the scenes, and
  /// without one, nor a scene to find, this fails and loads nothing.
  void HandleOnAssetsAbandoned();

  void OnWake() override;
  void OnDestroy() override;

 private:
  void LoadPreloadScenes();
  Routine LoadResourcesScene();
  Routine LoadStreamingScene();
  Routine LoadSceneFromBundle();
  /// Additively; a scene that doesn't load fails this initialiser.
  Routine LoadScene(std::string sceneName);
  /// Logs a warning; the first failure is the one reported.
  void Fail(std::string error);
  friend PreloadSceneLoads;

  QzEvent<ICriteriaNotifier&> _criteriaIsMetUpdated;
  /// The load started last, which destruction stops.
  Ref<ICoroutineHelper> _loadCoroutine;
  bool _initializationStarted = false;
  bool _resourcesSceneLoaded = false;
  bool _streamingSceneLoaded = false;
  // A scene that can't be loaded is reported, though this preloader is otherwise one that never
  // fails: unreported, it would hold the boot and the primer's gate for good.
  std::string _error;
  Subscriptions _waitingForManifest;
};

/// Loads the same two scenes, holds nothing back, doesn't wait for the bundle's scene, and gives
/// up after a connection error.
class PreloginPreloadScenesAsync final : public Behaviour, public IInitializable {
 public:
  static void Describe(Fields<PreloginPreloadScenesAsync>& fields);

  /// Whether a connection error was reported since the last Initialize, of whichever preloader.
  static inline Static<bool> hadConnectionError;
  std::string resourcesPreloadScene = "resources_preload_scene";
  std::string streamingAssetsPreloadScene = "streaming_assets_preload_scene";
  std::string streamingAssetsPreloadSceneBundleName = "scenes";

  std::string InitializeErrorMessage() const override { return _initializeErrorMessage; }
  bool InitializedFailed() const override { return _initializedFailed; }
  bool IsInitialized() const override {
    return _resourcesSceneLoaded && _streamingAssetsSceneLoaded;
  }
  void Initialize() override;
  void InitializeBeforeLogin() override { Initialize(); }

  void HandleOnClientManifestPreloaded();
  void HandleOnConnectionError() { *hadConnectionError = true; }
  /// As the other kind's; failing here also counts both scenes as done.
  void HandleOnAssetsAbandoned();

  void OnDestroy() override;

 private:
  void LoadPreloadScenes();
  Routine LoadResourcesScene();
  Routine LoadStreamingScene();
  Routine LoadScene(std::string sceneName);
  void Fail(std::string error);
  friend PreloadSceneLoads;

  bool _resourcesSceneLoaded = false;
  bool _streamingAssetsSceneLoaded = false;
  bool _initializedFailed = false;
  std::string _initializeErrorMessage;
  Subscription _connectionError;
  Subscriptions _waitingForManifest;
};

}  // namespace Tarnix::Core::Initialization
