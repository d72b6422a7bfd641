#include "game/shell/loading/scene_preloaders.h"

#include "assets/cache/asset_bundle_cache_primer.h"
#include "assets/loaders/asset_loader.h"
#include "assets/manager/asset_manager.h"
#include "base/format.h"
#include "base/log.h"
#include "client/init/boot_events.h"
#include "core/routines/coroutine_helper.h"
#include "core/scene/scene_manager_utils.h"
#include "game_data/connection/connection_error_handler.h"

namespace Tarnix::Core::Initialization {
namespace {

constexpr char kNoManifest[] = "The asset manager has no manifest to find the preload scenes with.";

/// Whether the asset manager gave up its start without a manifest, so that no event will come.
bool AssetsGaveUp() {
  if (!AssetManager::IsInstantiated()) return false;
  return AssetManager::Instance()->GaveUpWithoutAManifest();
}

bool HasManifestFromBefore() {
  return AssetManager::IsInstantiated() && AssetManager::Instance()->HasManifest();
}

/// What both kinds do while no manifest has come. The first that comes is the one they load by:
/// every later one would load the scenes again beside those already loaded.
template <class Preloader>
void WaitForManifest(Preloader& preloader, Subscriptions& waiting) {
  waiting.Clear();
  if (AssetsGaveUp()) return preloader.HandleOnAssetsAbandoned();
  // A start from cached manifests raises only the second.
  waiting += AssetManager::OnClientManifestPreloaded().Subscribe(
      Bind(&preloader, &Preloader::HandleOnClientManifestPreloaded));
  waiting += AssetManager::OnServerManifestLoaded().Subscribe(
      Bind(&preloader, &Preloader::HandleOnClientManifestPreloaded));
  // Unheard, a manager that never gets its manifests would hold the start for good, and with it
  // the error that the start shows for them.
  waiting += AssetManager::OnInitializationAbandoned().Subscribe(
      Bind(&preloader, &Preloader::HandleOnAssetsAbandoned));
}

/// A manifest from before stays in use, and the scenes can be found with it; without a scene to
/// find, there is nothing to give up.
template <class Preloader>
bool CanGoOnWithoutAManifest(const Preloader& preloader) {
  const bool named =
      !preloader.resourcesPreloadScene.empty() || !preloader.streamingAssetsPreloadScene.empty();
  return !named || HasManifestFromBefore();
}

/// The three scene names, which both kinds take from content under the same keys.
template <class Preloader>
void DescribeSceneNames(Fields<Preloader>& fields) {
  fields.Optional("resourcesPreloadScene", &Preloader::resourcesPreloadScene);
  fields.Optional("streamingAssetsPreloadScene", &Preloader::streamingAssetsPreloadScene);
  fields.Optional("streamingAssetsPreloadSceneBundleName",
                  &Preloader::streamingAssetsPreloadSceneBundleName);
}

}  // namespace

/// What both kinds do in the same way with what is their own.
struct PreloadSceneLoads {
  /// Additively; unreported, a missing scene would leave the boot waiting for ever.
  template <class Preloader>
  static Routine LoadScene(Preloader& preloader, std::string sceneName) {
    const Ref<AsyncOperation> load = SceneManagerUtils::LoadSceneAdditiveAsync(sceneName);
    co_await load;
    if (load->Failed())
      preloader.Fail(Format("The preload scene \"{0}\" did not load.", sceneName));
  }
};

REGISTER_TYPE(PreloginPreloadScenes);
REGISTER_TYPE(PreloginPreloadScenesAsync);

// --- the kind that holds the primer back ---

void PreloginPreloadScenes::Describe(Fields<PreloginPreloadScenes>& fields) {
  DescribeSceneNames(fields);
}

Routine PreloginPreloadScenes::LoadScene(std::string sceneName) {
  return PreloadSceneLoads::LoadScene(*this, std::move(sceneName));
}

void PreloginPreloadScenes::Fail(std::string error) {
  Log::Warning("Preloading failed: {0}", error);
  if (_error.empty()) _error = std::move(error);
}

void PreloginPreloadScenes::OnWake() {
  AssetBundleCachePrimer::CachePrimingStartInterceptor().AddCriteriaNotifier(this);
}

void PreloginPreloadScenes::OnDestroy() {
  AssetBundleCachePrimer::CachePrimingStartInterceptor().RemoveCriteriaNotifier(this);
  _waitingForManifest.Clear();
  if (_loadCoroutine) _loadCoroutine->Stop();
}

void PreloginPreloadScenes::Initialize() {
  if (std::exchange(_initializationStarted, true)) return;
  _criteriaIsMetUpdated.Invoke(*this);
  if (AssetManager::IsInstantiated() && AssetManager::Instance()->IsInitialized())
    return LoadPreloadScenes();
  WaitForManifest(*this, _waitingForManifest);
}

void PreloginPreloadScenes::HandleOnClientManifestPreloaded() {
  _waitingForManifest.Clear();
  LoadPreloadScenes();
}

void PreloginPreloadScenes::HandleOnAssetsAbandoned() {
  if (CanGoOnWithoutAManifest(*this)) return HandleOnClientManifestPreloaded();
  _waitingForManifest.Clear();
  Fail(kNoManifest);
  _criteriaIsMetUpdated.Invoke(*this);
}

bool PreloginPreloadScenes::IsInitialized() const {
  return _initializationStarted && (resourcesPreloadScene.empty() || _resourcesSceneLoaded) &&
         (streamingAssetsPreloadScene.empty() || _streamingSceneLoaded);
}

void PreloginPreloadScenes::LoadPreloadScenes() {
  // On the routines' own owner: the start waits for these loads, so they must not end with an
  // object of ours that goes inactive. They still end if this preloader is destroyed.
  if (!resourcesPreloadScene.empty())
    _loadCoroutine = CoroutineHelper::StartCoroutine(LoadResourcesScene());
  if (!streamingAssetsPreloadScene.empty())
    _loadCoroutine = CoroutineHelper::StartCoroutine(LoadStreamingScene());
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

// --- the kind that holds nothing back ---

void PreloginPreloadScenesAsync::Describe(Fields<PreloginPreloadScenesAsync>& fields) {
  DescribeSceneNames(fields);
}

Routine PreloginPreloadScenesAsync::LoadScene(std::string sceneName) {
  return PreloadSceneLoads::LoadScene(*this, std::move(sceneName));
}

void PreloginPreloadScenesAsync::Fail(std::string error) {
  Log::Warning("Preloading failed: {0}", error);
  if (_initializedFailed) return;
  _initializedFailed = true;
  _initializeErrorMessage = std::move(error);
}

void PreloginPreloadScenesAsync::Initialize() {
  *hadConnectionError = false;
  _connectionError = ConnectionErrorHandler::OnConnectionError().Subscribe(
      Bind(this, &PreloginPreloadScenesAsync::HandleOnConnectionError));
  // Any manifest will do, not only a preloaded client one: a start from cached manifests never
  // preloads the client's, and would leave this preloader waiting for good.
  if (HasManifestFromBefore()) return LoadPreloadScenes();
  WaitForManifest(*this, _waitingForManifest);
}

void PreloginPreloadScenesAsync::HandleOnClientManifestPreloaded() {
  _waitingForManifest.Clear();
  LoadPreloadScenes();
}

void PreloginPreloadScenesAsync::HandleOnAssetsAbandoned() {
  if (CanGoOnWithoutAManifest(*this)) return HandleOnClientManifestPreloaded();
  _waitingForManifest.Clear();
  Fail(kNoManifest);
  // Done, though failed, as after a bundle that failed.
  _resourcesSceneLoaded = _streamingAssetsSceneLoaded = true;
}

void PreloginPreloadScenesAsync::OnDestroy() {
  _connectionError.Reset();
  _waitingForManifest.Clear();
}

void PreloginPreloadScenesAsync::LoadPreloadScenes() {
  _resourcesSceneLoaded = *hadConnectionError || resourcesPreloadScene.empty();
  _streamingAssetsSceneLoaded = *hadConnectionError || streamingAssetsPreloadScene.empty();
  // As the first kind's: the start waits for these too, so they go on when our object goes
  // inactive. Routines of this object, they end with it.
  if (!_resourcesSceneLoaded) CoroutineHelper::StartCoroutine(LoadResourcesScene());
  if (!_streamingAssetsSceneLoaded) CoroutineHelper::StartCoroutine(LoadStreamingScene());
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
