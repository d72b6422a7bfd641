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

/// Base of the two initialisers that load a built-in scene and a shipped bundle's scene beside the
/// boot scene. An empty name is no scene.
class ScenePreloader : public Behaviour, public IInitializable {
 public:
  static void Describe(Fields<ScenePreloader>& fields);

  void InitializeBeforeLogin() final { Initialize(); }
  bool InitializedFailed() const final { return !_error.empty(); }
  std::string InitializeErrorMessage() const final { return _error; }

  void OnDestroy() override;

  std::string resourcesPreloadScene = "resources_preload_scene";
  std::string streamingAssetsPreloadScene = "streaming_assets_preload_scene";
  std::string streamingAssetsPreloadSceneBundleName = "scenes";

 protected:
  virtual void LoadPreloadScenes() = 0;
  void LoadWhenManifestArrives();
  /// Additively; a scene that doesn't load fails this initialiser.
  Routine LoadScene(std::string sceneName);
  /// Logs a warning; the first failure is the one reported.
  void Fail(std::string error);
  /// There is no manifest to find the scenes with, nor will one come: fails, and loads nothing.
  virtual void GiveUp(std::string error) { Fail(std::move(error)); }
  /// Starts a load on the routines' own owner, and holds it as the one that destruction stops.
  void StartLoad(Routine load);

 private:
  /// Whether the asset manager gave up its start without a manifest, so that no event will come.
  static bool AssetsGaveUp();
  void HandleOnClientManifestPreloaded();
  void HandleOnAssetsAbandoned();
  void StopWaitingForManifest();

  std::string _error;
  Subscriptions _waitingForManifest;
  /// The load started last.
  Ref<ICoroutineHelper> _loadCoroutine;
};

/// Holds back the priming of the bundle cache until its scenes have loaded, or have failed to.
class PreloginPreloadScenes final : public ScenePreloader, public ICriteriaNotifier {
 public:
  void Initialize() override;
  bool IsInitialized() const override;
  bool InitializationStarted() const { return _initializationStarted; }
  bool ResourcesSceneLoaded() const { return _resourcesSceneLoaded; }
  bool StreamingSceneLoaded() const { return _streamingSceneLoaded; }

  QzEvent<ICriteriaNotifier&>& CriteriaIsMetUpdated() override { return _criteriaIsMetUpdated; }
  bool IsCriteriaMet() const override { return IsInitialized() || InitializedFailed(); }

  void OnWake() override;
  void OnDestroy() override;

 private:
  void LoadPreloadScenes() override;
  void GiveUp(std::string error) override;
  Routine LoadResourcesScene();
  Routine LoadStreamingScene();
  Routine LoadSceneFromBundle();

  QzEvent<ICriteriaNotifier&> _criteriaIsMetUpdated;
  bool _initializationStarted = false;
  bool _resourcesSceneLoaded = false;
  bool _streamingSceneLoaded = false;
};

/// Holds nothing back, doesn't wait for the bundle's scene, and gives up after a connection error.
class PreloginPreloadScenesAsync final : public ScenePreloader {
 public:
  void Initialize() override;
  bool IsInitialized() const override {
    return _resourcesSceneLoaded && _streamingAssetsSceneLoaded;
  }

  void OnDestroy() override;

 private:
  void LoadPreloadScenes() override;
  void GiveUp(std::string error) override;
  void HandleOnConnectionError() { *hadConnectionError = true; }
  Routine LoadResourcesScene();
  Routine LoadStreamingScene();

  /// Whether a connection error was reported since the last Initialize, of whichever preloader.
  static inline Static<bool> hadConnectionError;
  bool _resourcesSceneLoaded = false;
  bool _streamingAssetsSceneLoaded = false;
  Subscription _connectionError;
};

}  // namespace Tarnix::Core::Initialization
