#include "game/shell/loading/scene_preloaders.h"

#include "assets/cache/asset_bundle_cache_primer.h"
#include "assets/loaders/asset_loader.h"
#include "assets/manager/asset_manager.h"
#include "base/format.h"
#include "base/log.h"
#include "client/init/boot_events.h"
#include "core/routines/coroutine_helper.h"
#include "core/scene/scene_manager_utils.h"

namespace Tarnix::Core::Initialization {
namespace {

constexpr char kNoManifest[] = "The asset manager has no manifest to find the preload scenes with.";

}  // namespace

void ScenePreloader::Describe(Fields<ScenePreloader>& fields) {
  fields.Optional("resourcesPreloadScene", &ScenePreloader::resourcesPreloadScene);
  fields.Optional("streamingAssetsPreloadScene", &ScenePreloader::streamingAssetsPreloadScene);
  fields.Optional("streamingAssetsPreloadSceneBundleName",
                  &ScenePreloader::streamingAssetsPreloadSceneBundleName);
}
REGISTER_TYPE(PreloginPreloadScenes);
REGISTER_TYPE(PreloginPreloadScenesAsync);

Routine ScenePreloader::LoadScene(std::string sceneName) {
  const Ref<AsyncOperation> load = SceneManagerUtils::LoadSceneAdditiveAsync(sceneName);
  co_await load;
  // Unreported, a missing scene would leave the boot waiting for ever.
  if (load->Failed()) Fail(Format("The preload scene \"{0}\" did not load.", sceneName));
}

void ScenePreloader::Fail(std::string error) {
  Log::Warning("Preloading failed: {0}", error);
  if (_error.empty()) _error = std::move(error);
}

void ScenePreloader::OnDestroy() {
  StopWaitingForManifest();
  if (_loadCoroutine) _loadCoroutine->Stop();
}

void ScenePreloader::StartLoad(Routine load) {
  _loadCoroutine = CoroutineHelper::StartCoroutine(std::move(load));
}

void ScenePreloader::LoadWhenManifestArrives() {
  StopWaitingForManifest();
  if (AssetsGaveUp()) return HandleOnAssetsAbandoned();
  // A start from cached manifests raises only the second.
  _waitingForManifest += AssetManager::OnClientManifestPreloaded().Subscribe(
      Bind(this, &ScenePreloader::HandleOnClientManifestPreloaded));
  _waitingForManifest += AssetManager::OnServerManifestLoaded().Subscribe(
      Bind(this, &ScenePreloader::HandleOnClientManifestPreloaded));
  // Unheard, a manager that never gets its manifests would hold the start for good, and with it
  // the error that the start shows for them.
  _waitingForManifest += AssetManager::OnInitializationAbandoned().Subscribe(
      Bind(this, &ScenePreloader::HandleOnAssetsAbandoned));
}

bool ScenePreloader::AssetsGaveUp() {
  if (!AssetManager::IsInstantiated()) return false;
  return AssetManager::Instance()->GaveUpWithoutAManifest();
}

void ScenePreloader::HandleOnAssetsAbandoned() {
  // A manifest from before stays in use, and the scenes can be found with it; without a scene to
  // find, there is nothing to give up.
  const bool named = !resourcesPreloadScene.empty() || !streamingAssetsPreloadScene.empty();
  if (!named || (AssetManager::IsInstantiated() && AssetManager::Instance()->HasManifest()))
    return HandleOnClientManifestPreloaded();
  StopWaitingForManifest();
  GiveUp(kNoManifest);
}

void ScenePreloader::StopWaitingForManifest() {
  _waitingForManifest.Clear();
}

void ScenePreloader::HandleOnClientManifestPreloaded() {
  StopWaitingForManifest();
  LoadPreloadScenes();
}

void PreloginPreloadScenes::OnWake() {
  AssetBundleCachePrimer::CachePrimingStartInterceptor().AddCriteriaNotifier(this);
}

void PreloginPreloadScenes::OnDestroy() {
  AssetBundleCachePrimer::CachePrimingStartInterceptor().RemoveCriteriaNotifier(this);
  ScenePreloader::OnDestroy();
}

void PreloginPreloadScenes::Initialize() {
  if (std::exchange(_initializationStarted, true)) return;
  _criteriaIsMetUpdated.Invoke(*this);
  if (AssetManager::IsInstantiated() && AssetManager::Instance()->IsInitialized())
    return LoadPreloadScenes();
  LoadWhenManifestArrives();
}

void PreloginPreloadScenes::GiveUp(std::string error) {
  ScenePreloader::GiveUp(std::move(error));
  _criteriaIsMetUpdated.Invoke(*this);
}

bool PreloginPreloadScenes::IsInitialized() const {
  return _initializationStarted && (resourcesPreloadScene.empty() || _resourcesSceneLoaded) &&
         (streamingAssetsPreloadScene.empty() || _streamingSceneLoaded);
}

void PreloginPreloadScenes::LoadPreloadScenes() {
  // On the routines' own owner: the start waits for these loads, so they must not end with an
  // object of ours that goes inactive. They still end if this preloader is destroyed.
  if (!resourcesPreloadScene.empty()) StartLoad(LoadResourcesScene());
  if (!streamingAssetsPreloadScene.empty()) StartLoad(LoadStreamingScene());
}

Routine PreloginPreloadScenes::LoadResourcesScene() {
  co_await LoadScene(resourcesPreloadScene);
  _resourcesSceneLoaded = !InitializedFailed();
  _criteriaIsMetUpdated.Invoke(*this);
}

Routine PreloginPreloadScenes::LoadStreamingScene() {
  if (AssetManager::Instance()
          ->GetAssetBundleLocation(streamingAssetsPreloadSceneBundleName)
          .empty()) {
    co_await LoadScene(streamingAssetsPreloadScene);
  } else {
    co_await LoadSceneFromBundle();
  }
  _streamingSceneLoaded = !InitializedFailed();
  _criteriaIsMetUpdated.Invoke(*this);
}

Routine PreloginPreloadScenes::LoadSceneFromBundle() {
  const std::string& bundle = streamingAssetsPreloadSceneBundleName;
  // There is no request for a bundle that is in memory already.
  if (const Ref<IAsyncRequest> request =
          AssetManager::Instance()->CacheLoader(bundle, true, true)) {
    co_await WaitUntil([&] { return request->IsFinished(); });
    if (!request->Error().empty()) co_return Fail(request->Error());
  }

  // The manager may have gone in the wait, as in the teardown that a lost connection brings.
  const Ref<AssetManager> assets = AssetManager::Instance();
  const Ref<IAssetLoader> loader = assets ? assets->GetCachedLoader(bundle) : nullptr;
  if (!loader) co_return Fail(Format("The scene bundle \"{0}\" did not load.", bundle));
  loader->LoadAllAssets();
  co_await LoadScene(streamingAssetsPreloadScene);
  loader->Unload(false);
}

void PreloginPreloadScenesAsync::Initialize() {
  *hadConnectionError = false;
  _connectionError = SharedInitEvents::OnConnectionError().Subscribe(
      Bind(this, &PreloginPreloadScenesAsync::HandleOnConnectionError));
  // Any manifest will do, not only a preloaded client one: a start from cached manifests never
  // preloads the client's, and would leave this preloader waiting for good.
  if (AssetManager::IsInstantiated() && AssetManager::Instance()->HasManifest())
    return LoadPreloadScenes();
  LoadWhenManifestArrives();
}

void PreloginPreloadScenesAsync::OnDestroy() {
  _connectionError.Reset();
  ScenePreloader::OnDestroy();
}

void PreloginPreloadScenesAsync::LoadPreloadScenes() {
  _resourcesSceneLoaded = *hadConnectionError || resourcesPreloadScene.empty();
  _streamingAssetsSceneLoaded = *hadConnectionError || streamingAssetsPreloadScene.empty();
  // As the first kind's: the start waits for these too, so they go on when our object goes
  // inactive, and end only with this preloader.
  if (!_resourcesSceneLoaded) StartLoad(LoadResourcesScene());
  if (!_streamingAssetsSceneLoaded) StartLoad(LoadStreamingScene());
}

void PreloginPreloadScenesAsync::GiveUp(std::string error) {
  ScenePreloader::GiveUp(std::move(error));
  // Done, though failed, as after a bundle that failed.
  _resourcesSceneLoaded = _streamingAssetsSceneLoaded = true;
}

Routine PreloginPreloadScenesAsync::LoadResourcesScene() {
  co_await LoadScene(resourcesPreloadScene);
  _resourcesSceneLoaded = true;
}

Routine PreloginPreloadScenesAsync::LoadStreamingScene() {
  const std::string& bundle = streamingAssetsPreloadSceneBundleName;
  // There is no request for a bundle that is in memory already, and the request of one that didn't
  // load ends without an error: the loader tells which it was.
  if (const Ref<IAsyncRequest> request =
          AssetManager::Instance()->CacheLoader(bundle, true, true)) {
    co_await WaitUntil([&] { return request->IsFinished(); });
    if (!request->Error().empty()) Fail(request->Error());
  }

  // The manager may have gone in the wait, as in the teardown that a lost connection brings.
  const Ref<AssetManager> assets = AssetManager::Instance();
  const Ref<IAssetLoader> loader = assets ? assets->GetCachedLoader(bundle) : nullptr;
  if (!loader) {
    Fail(Format("The scene bundle \"{0}\" did not load.", bundle));
  } else if (!InitializedFailed()) {
    loader->LoadAllAssets();
    // The scene is read from the bundle a frame from now.
    SceneManagerUtils::LoadSceneAdditiveAsync(streamingAssetsPreloadScene)
        ->WhenDone(Closure([loader] { loader->Unload(false); }));
  }
  _streamingAssetsSceneLoaded = true;
}

}  // namespace Tarnix::Core::Initialization
