#include "assets/cache/asset_bundle_cache_primer.h"

#include "assets/downloads/download.h"
#include "assets/manager/asset_manager.h"
#include "client/config/app_config.h"
#include "client/init/boot_events.h"
#include "engine/content/asset_bundle.h"
#include "engine/storage/settings.h"

namespace Tarnix::Core {
namespace {

using Initialization::AppConfig;

}  // namespace

REGISTER_TYPE(AssetBundleCachePrimer);

CriteriaNotifier& AssetBundleCachePrimer::CachePrimingStartInterceptor() {
  return *_cachePrimingStartInterceptor;
}

bool AssetBundleCachePrimer::IsPrimingFinished() {
  const std::string primed = Settings::GetString(kClientVersionPrimedKey);
  return !primed.empty() && primed == AppConfig::Instance()->Version();
}

void AssetBundleCachePrimer::SetPrimingFinished() {
  Settings::SetString(kClientVersionPrimedKey, AppConfig::Instance()->Version());
}

void AssetBundleCachePrimer::OnWake() {
  _connectionError = SharedInitEvents::OnConnectionError().Subscribe(
      Bind(this, &AssetBundleCachePrimer::HandleConnectionError));
  _waitingToStart += CachePrimingStartInterceptor().CriteriaIsMetUpdated().Subscribe(
      Bind(this, &AssetBundleCachePrimer::HandleInterceptorUpdated));
}

void AssetBundleCachePrimer::HandleConnectionError() {
  *_skipDueToConnectionError = true;
}

bool AssetBundleCachePrimer::IsInitialized() const {
  return *_skipDueToConnectionError || IsPrimingFinished();
}

std::string AssetBundleCachePrimer::InitializeErrorMessage() const {
  return InitializedFailed() ? "The asset manager has no manifest of the bundles to prime." : "";
}

void AssetBundleCachePrimer::Initialize() {
  if (IsInitialized() || std::exchange(_alreadyStartedInitializing, true)) return;
  // A start from cached manifests, as after an update of the client, raises only the second.
  _waitingToStart += AssetManager::OnClientManifestPreloaded().Subscribe(
      Bind(this, &AssetBundleCachePrimer::TryStartCachePriming));
  _waitingToStart += AssetManager::OnServerManifestLoaded().Subscribe(
      Bind(this, &AssetBundleCachePrimer::TryStartCachePriming));
  // Unheard, a manager that never gets its manifests would hold the start for good, and with it
  // the error that the start shows for them.
  _waitingToStart += AssetManager::OnInitializationAbandoned().Subscribe(
      Bind(this, &AssetBundleCachePrimer::HandleAssetsAbandoned));
  HandleAssetsAbandoned();
  TryStartCachePriming();
}

void AssetBundleCachePrimer::HandleAssetsAbandoned() {
  const Ref<AssetManager> assets = AssetManager::Instance();
  _assetsGaveUp = assets && assets->GaveUpWithoutAManifest();
}

void AssetBundleCachePrimer::TryStartCachePriming() {
  const Ref<AssetManager> assets = AssetManager::Instance();
  if (IsPrimingFinished() || !CachePrimingStartInterceptor().IsCriteriaMet()) return;
  if (!assets || !assets->HasManifest()) return;

  _alreadyStartedInitializing = true;
  StopWaitingToStart();
  StartPriming(*assets);
}

void AssetBundleCachePrimer::StartPriming(AssetManager& assets) {
  _primingBegun = true;
  // An inactive object runs no routine: it begins when the object is back.
  if (!Owner().IsActiveInHierarchy()) return;
  // Every name again: those already in the cache are passed over at once.
  const std::vector<std::string> names = assets.GetStreamingAssetBundleNames();
  _assetBundlesToPrime.assign(names.begin(), names.end());
  _assetsPrimed = 0;
  _totalAssetsToPrime = 0;
  _priming = StartRoutine(PrimeAssetBundles());
}

void AssetBundleCachePrimer::OnEnable() {
  // Begun while inactive, or ended by a deactivation before the version was stored: the lanes are
  // gone, and with them the bundles they were priming, so it starts over.
  if (!_primingBegun || _priming.IsRunning() || IsPrimingFinished()) return;
  if (const Ref<AssetManager> assets = AssetManager::Instance(); assets && assets->HasManifest())
    StartPriming(*assets);
}

void AssetBundleCachePrimer::StopWaitingToStart() {
  _waitingToStart.Clear();
}

Routine AssetBundleCachePrimer::PrimeAssetBundles() {
  co_await WaitUntil(&BundleCache::IsReady);
  std::vector<RoutineHandle> lanes;
  for (int i = 0; i < kMaxConcurrentLoads; ++i) lanes.push_back(StartRoutine(PrimeNextBundle()));
  for (const RoutineHandle& lane : lanes) co_await lane;
}

// Each lane takes the next name as its last transfer ends. A transfer is counted as it starts, so
// the lane that finds the queue empty and every started transfer ended is the last.
Routine AssetBundleCachePrimer::PrimeNextBundle() {
  while (!_assetBundlesToPrime.empty()) {
    std::string name = std::move(_assetBundlesToPrime.front());
    _assetBundlesToPrime.pop_front();
    co_await PrimeAssetBundle(std::move(name));
  }
  if (_assetsPrimed >= _totalAssetsToPrime) SetPrimingFinished();
}

/// One that is loaded already, or that the manifest doesn't place, is passed over uncounted. One
/// that fails counts as primed; the download manager reports it.
Routine AssetBundleCachePrimer::PrimeAssetBundle(std::string assetBundleName) {
  const Ref<AssetManager> assets = AssetManager::Instance();
  if (!assets || assets->GetCachedLoader(assetBundleName)) co_return;
  if (assets->GetAssetBundleLocation(assetBundleName).empty()) co_return;
  ++_totalAssetsToPrime;
  const auto request = assets->DownloadAssetBundle(assetBundleName);
  co_await request;
  ++_assetsPrimed;
  if (!request->Error().empty()) co_return;
  if (const Ref<AssetBundle> bundle = request->DownloadAsset()) bundle->Unload(false);
}

}  // namespace Tarnix::Core
