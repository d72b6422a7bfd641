// The component's life and its answers from the manifest. Start-up, loading and unloading each
// have a file of their own.

#include "assets/manager/asset_manager.h"

#include <algorithm>

#include "assets/loaders/resources_loader.h"
#include "assets/manager/asset_lod_registry.h"
#include "assets/manager/asset_manifest.h"
#include "base/static.h"
#include "client/context/game_context_controller.h"
#include "client/context/shared_constants.h"
#include "client/models/system_data.h"
#include "core/routines/coroutine_helper.h"
#include "engine/content/resources.h"
#include "platform/device/device_utils.h"

namespace Tarnix::Core {
namespace {

// A limit of zero or less counts as not given and leaves the cache's current setting alone.
void ApplyCacheLimits(const SharedConstantsMessage& constants) {
  if (constants.cacheMaximumAvailableDiskSpace > 0)
    BundleCache::SetMaximumSpace(constants.cacheMaximumAvailableDiskSpace);
  if (constants.cacheExpirationDelay > 0)
    BundleCache::SetExpirationDelay(constants.cacheExpirationDelay);
}

}  // namespace

REGISTER_TYPE(AssetManager);

void AssetManager::Describe(Fields<AssetManager>& fields) {
  using Self = AssetManager;
  fields.Optional("disableOnGameContextUpdated", &Self::disableOnGameContextUpdated);
  fields.Optional("periodicGarbageCollectionEnabled", &Self::periodicGarbageCollectionEnabled);
  fields.Optional("memoryWarningGarbageCollectionEnabled",
                  &Self::memoryWarningGarbageCollectionEnabled);
  fields.Optional("initializeOnStart", &Self::initializeOnStart);
  fields.Optional("assetLoaderMinTimeBeforeUnload", &Self::assetLoaderMinTimeBeforeUnload);
  fields.Optional("assetCacheUnloadTime", &Self::assetCacheUnloadTime);
  fields.Optional("assetCacheUnloadAllLoadedObjects", &Self::assetCacheUnloadAllLoadedObjects);
  fields.Optional("assetCacheUnloadTimeMemoryWarning", &Self::assetCacheUnloadTimeMemoryWarning);
  fields.Optional("assetGCInterval", &Self::assetGCInterval);
  fields.Optional("resourceUnloadCooldown", &Self::resourceUnloadCooldown);
  fields.Optional("shouldPreloadDownloadedAssetBundles",
                  &Self::shouldPreloadDownloadedAssetBundles);
  fields.Optional("preloadAssetsDuringLogin", &Self::preloadAssetsDuringLogin);
}

Ref<AssetManager> AssetManager::Instance() {
  return *_instance;
}

Ref<AssetLoadRequest> AssetManager::Load(const std::string& assetKey, const WantedType& type,
                                         bool downloadIfNecessary) {
  if (*_instance) return (*_instance)->LoadAsset(assetKey, type, downloadIfNecessary);
  // The candidate keys are tried in order and the first that loads wins. The request returned
  // already holds its asset.
  for (const std::string& key : CandidateAssetKeys(assetKey, type)) {
    if (Ref<Object> asset = Resources::Load(key, type))
      return New<ResourcesLoadRequest>(std::move(asset));
  }
  return CreateAssetLoadRequestError("The asset is not built in, and there is no asset manager.");
}

bool AssetManager::CanFind(const std::string& assetKey, const WantedType& type) {
  if (*_instance) return static_cast<bool>((*_instance)->FindEntryForDevice(assetKey, type));
  // Stops at the first candidate that loads, so later ones aren't read.
  return std::ranges::any_of(CandidateAssetKeys(assetKey, type), [&](const std::string& key) {
    return static_cast<bool>(Resources::Load(key, type));
  });
}

// A manager that wakes later replaces this one as the instance. The LOD registry has to exist from
// here on, because FindEntryForDevice uses it without a check.
void AssetManager::OnWake() {
  *_instance = this;
  _LODRegistry = New<AssetLODRegistry>();
  _subscriptions += GameContextController::OnGameContextUpdated().Subscribe(
      Bind(this, &AssetManager::HandleGameContextUpdated));
  _subscriptions += DeviceUtils::DidReceiveMemoryWarning().Subscribe(
      Bind(this, &AssetManager::HandleDidReceiveMemoryWarning));
}

void AssetManager::OnEnable() {
  // Putting the object away ended a start's routine for good, and the manager would stay starting:
  // the start begins again, of the version asked for last.
  if (_isInitializing && !_sequence.IsRunning()) {
    // With no read under way, nothing is left of the ended start, so one of the same kind and
    // version begins anew.
    if (!_readingManifests) {
      _isInitializing = false;
      // While a worker still reads manifests, a second start would overlap it. If they are of the
      // version asked for last, nothing more is needed; otherwise the flag asks for another start
      // once the read ends.
      StartSequence(_sequenceIsTheServers, _sdvHash);
    } else if (_sdvHash != _loadingSdvHash) {
      _startAfterReading = true;  // the start that waited for those manifests went with it
    }
  }
  // A deactivation ended the routines: a sweep it cut off is no longer under way, and the timer of
  // idle collection, which lasts from the first manifest to the manager's end, starts again.
  if (!_sweep.IsRunning()) _isUnloadingUnusedAssets = false;
  if (_manifest && !_collectionTimer.IsRunning()) {
    _collectionTimer = StartRoutine(CollectPeriodically());
  }

  // The names are copied first, so no iterator into the map is held while the loads are resumed.
  std::vector<std::string> waiting;
  for (const auto& [name, requests] : _downloadingAssetLoaders) waiting.push_back(name);
  for (const std::string& name : waiting) ResumeEndedBundleLoad(name);
  // Raised last, when the manager's own start, timer and bundle loads have been seen to, so
  // handlers find them going again.
  OnEnabled()();
}

Multicast<void()>& AssetManager::OnEnabled() {
  return *_onEnabled;
}

void AssetManager::OnStart() {
  // Off by default; the manifests then wait for a call of Initialize or InitializeBeforeLogin.
  if (initializeOnStart) Initialize();
}

void AssetManager::OnDestroy() {
  // The bundle loads end with the manager, and the downloads that would register their loaders
  // must not come back to it: the loads still waiting on them are told now rather than never.
  for (const auto& [name, download] : std::exchange(*_pendingAssetBundleRequests, {}))
    download->Stop();
  _bundleLoads.Clear();
  for (const auto& [name, requests] : std::exchange(_downloadingAssetLoaders, {})) {
    for (const Ref<DelayedAssetLoadRequest>& request : requests) request->CancelRequest();
  }
  // Passing false for the loaded objects leaves alive the templates that came from the bundles.
  UnloadAllAssetBundles(false, false);
  _subscriptions.Clear();

  // If another manager has woken since, it is the instance now and must stay registered.
  if (*_instance == this) *_instance = nullptr;
}

void AssetManager::HandleGameContextUpdated(const GameContextData& updated) {
  // The switch holds back the cache limits as well as the manifests.
  if (disableOnGameContextUpdated) return;
  if (const auto constants = SharedConstants::RecordIn(updated)) ApplyCacheLimits(*constants);

  // Both are needed: the update must carry the version entry, and the version now recorded must
  // not be empty.
  const bool hasVersion =
      updated.Contains("SystemDataVersion") && !SystemDataVersion::Instance()->SDV().empty();
  // An update only renews manifests that are in use or on their way; it never makes the first
  // start.
  if (hasVersion && (IsInitialized() || _isInitializing)) Initialize();
}

void AssetManager::RegisterResourcesLoader() {
  // An existing loader is kept, along with whatever it holds, so repeated calls are harmless.
  if (!_assetLoaders.Contains(kResourceLoader))
    _assetLoaders.Add(kResourceLoader, New<ResourcesLoader>(kResourceLoader));
}

std::vector<std::string> AssetManager::GetStreamingAssetBundleNames() const {
  return _manifest ? _manifest->GetStreamingAssetBundleNames().ToVector()
                   : std::vector<std::string>();
}

std::string AssetManager::GetAssetBundleLocation(const std::string& name) const {
  return _manifest ? _manifest->AssetBundleLocationForAssetBundleName(name) : "";
}

Hash128 AssetManager::GetAssetBundleHash(const std::string& name) const {
  return _manifest ? _manifest->AssetBundleHash(name) : Hash128();
}

uint32_t AssetManager::GetAssetBundleCRC(const std::string& name) const {
  return _manifest ? _manifest->AssetBundleCRC(name) : 0;
}

std::vector<std::string> AssetManager::DependenciesOf(const std::string& name) const {
  return _manifest ? _manifest->AssetBundleDependencies(name) : std::vector<std::string>();
}

// Asks the server's own message, not the manifest in use, so the answer is false until that
// message is there. The name comes without its extension: "coin" is looked up as "coin.prefab".
bool AssetManager::IsPrefabServerAsset(const std::string& prefabName) const {
  return _serverAssetManifestMessage &&
         _serverAssetManifestMessage->assetBundleInfoMap.Contains(prefabName + ".prefab");
}

std::string AssetManager::ResolveAssetKey(const std::string& name, const WantedType& type) const {
  return _manifest ? _manifest->ResolveAssetKey(name, type) : name;
}

// Answers for the plain key, without the device's variant: for "room.png" it names that asset's
// bundle even where loads use "room_lod0.png".
std::string AssetManager::AssetLoaderNameFromAssetKey(const std::string& assetKey) const {
  const Ref<AssetMetaInfoMessage> entry = FindEntry(ResolveAssetKey(assetKey));
  return entry ? entry->bundleName : "";
}

std::string AssetManager::AssetPathFromAssetKey(const std::string& assetKey) const {
  const Ref<AssetMetaInfoMessage> entry = FindEntry(ResolveAssetKey(assetKey));
  return entry ? entry->assetPath : "";
}

Ref<AssetMetaInfoMessage> AssetManager::FindEntry(const std::string& assetKey) const {
  return _manifest ? _manifest->AssetMetaInfoForAssetKey(assetKey) : nullptr;
}

Ref<AssetMetaInfoMessage> AssetManager::FindEntryForDevice(const std::string& assetKey,
                                                           const WantedType& type) const {
  if (!_manifest) return nullptr;
  // The name is resolved before the tier is applied, because the suffix goes in front of the
  // extension: "room" may resolve to "room.png", which the registry can then turn into
  // "room_lod0.png".
  const Ref<AssetMetaInfoMessage> entry =
      FindEntry(_LODRegistry->GetAssetKey(ResolveAssetKey(assetKey, type)));
  // An entry that lacks its bundle or its path can't be loaded, so it counts as unlisted. CanFind
  // relies on this.
  return entry && !entry->bundleName.empty() && !entry->assetPath.empty() ? entry : nullptr;
}

}  // namespace Tarnix::Core
