/*
 * Serves asset requests from bundles held in memory and brings missing bundles in first. A request
 * whose bundle is not ready is parked under the bundle's name, and one LoadAssetBundle routine for
 * that bundle downloads it and its dependencies, retries on failure, then answers the parked
 * requests. Downloads in flight are recorded in two shared tables, one for bundles kept in memory
 * and one for bundles only brought onto the device. Routines wait on those tables, so an entry
 * must go away whenever its download ends. Success is judged by whether the loaders are present in
 * `_assetLoaders`.
 */
#include <algorithm>

#include "assets/downloads/download_manager.h"
#include "assets/loaders/asset_bundle_loader.h"
#include "assets/loaders/batch_async_request.h"
#include "assets/loaders/load_diagnostics.h"
#include "assets/manager/asset_manager.h"
#include "assets/manager/asset_manifest.h"
#include "base/listeners.h"
#include "base/lists.h"
#include "client/context/shared_constants.h"
#include "core/routines/coroutine_helper.h"
#include "core/routines/wait_conditions.h"
#include "engine/content/asset_bundle.h"

namespace Tarnix::Core {
namespace {

/// The server tunes how often a bundle is tried again, up to a few: a bundle that never loads must
/// not keep its waiters waiting through an endless run of downloads.
constexpr int kMostBundleLoadRetries = 10;

// Counts the tries after the first one, so 0 still means one attempt. A setting of 25 gives 10,
// and a setting of -3 gives 0.
int AllowedRetries() {
  const Ref<SharedConstants> constants = SharedConstants::Instance();
  if (!constants->AssetBundleLoadRetryEnabled()) return 0;
  return std::clamp(constants->AssetBundleLoadMaxRetries(), 0, kMostBundleLoadRetries);
}

}  // namespace

// The error is itself a load request, so callers get failures through the same return value as a
// real load.
Ref<AssetLoadRequestError> AssetManager::CreateAssetLoadRequestError(std::string error) {
  return New<AssetLoadRequestError>(std::move(error));
}

// Only words a lookup that has already failed. It doesn't search the manifest itself, so for a
// listed key it would still answer "not found".
Ref<AssetLoadRequestError> AssetManager::ErrorForUnlisted(const std::string& assetKey) const {
  if (!_manifest)
    return CreateAssetLoadRequestError(
        "Trying to load an asset before the asset manager is initialized");
  if (assetKey.empty()) return CreateAssetLoadRequestError("Trying to load a null asset");
  return CreateAssetLoadRequestError(
      Format("The asset was not found in the location manifest.\nAsset: {0}", assetKey));
}

// Ends in one of three ways: an error request, a request made by the loader at once, or a delayed
// request that SettleDelayedRequests answers later.
Ref<AssetLoadRequest> AssetManager::LoadAsset(const std::string& assetKey, const WantedType& type,
                                              bool downloadIfNecessary) {
  const Ref<AssetMetaInfoMessage> entry = FindEntryForDevice(assetKey, type);
  if (!entry) return ErrorForUnlisted(assetKey);
  const std::string& loaderName = entry->bundleName;
  // Done before any early return, so that requests left over from an ended load are taken up again
  // even when this call is answered without queueing.
  ResumeEndedBundleLoad(loaderName);
  if (IsLoaderFullyLoaded(loaderName)) return LoadFromLoader(loaderName, entry->assetPath, type);
  // Being on the device is enough to go on here: the bundle is then brought into memory by the
  // same queued path as a download.
  if (!downloadIfNecessary && !IsLoaderFinishedDownloading(loaderName)) {
    return CreateAssetLoadRequestError(
        Format("Asset is not on client and won't be downloaded.\nAsset:{0}", assetKey));
  }

  const auto request = New<DelayedAssetLoadRequest>(entry->assetPath, type);
  // Queued before the load is started, because ResumeEndedBundleLoad does nothing for a bundle
  // without waiting requests.
  _downloadingAssetLoaders[loaderName].push_back(request);
  ResumeEndedBundleLoad(loaderName);
  return request;
}

/// Starts the load that serves the bundle's waiting requests unless one runs: the first, or one
/// in the place of a load that the engine ended (it threw, or this object was inactive), which
/// would leave its waiters waiting for good.
void AssetManager::ResumeEndedBundleLoad(const std::string& loaderName) {
  if (!_downloadingAssetLoaders.Contains(loaderName)) return;
  if (const RoutineHandle* load = _bundleLoads.Find(loaderName); load && load->IsRunning()) return;
  const RoutineHandle load = StartRoutine(LoadAssetBundle(loaderName, true, nullptr));
  // Kept only while it runs. A load that finished inside StartRoutine has already removed its
  // entry in SettleDelayedRequests, and storing it now would bring a dead handle back.
  if (load.IsRunning()) _bundleLoads[loaderName] = load;
}

// Neither downloads nor queues: the bundle and its dependencies must be in memory already. It uses
// the loader's async path whatever UsesAsyncLoading says.
Ref<AssetLoadRequest> AssetManager::LoadLocalAssetAsync(const std::string& assetKey,
                                                        const WantedType& type) {
  const Ref<AssetMetaInfoMessage> entry = FindEntryForDevice(assetKey, type);
  if (!entry) return ErrorForUnlisted(assetKey);
  if (!IsLoaderFullyLoaded(entry->bundleName)) {
    return CreateAssetLoadRequestError(
        Format("The asset was not loaded in memory (not in resources or preloaded).\nAsset: {0}",
               assetKey));
  }
  UpdateLastAccessTime(entry->bundleName);
  return GetCachedLoader(entry->bundleName)->LoadAssetAsync(entry->assetPath, type);
}

// The bundle must be in memory, since its loader is dereferenced unchecked. Both callers test
// IsLoaderFullyLoaded first.
Ref<AssetLoadRequest> AssetManager::LoadFromLoader(const std::string& loaderName,
                                                   const std::string& assetPath,
                                                   const WantedType& type) {
  UpdateLastAccessTime(loaderName);
  IAssetLoader& loader = *GetCachedLoader(loaderName);
  return UsesAsyncLoading() ? loader.LoadAssetAsync(assetPath, type)
                            : loader.LoadAsset(assetPath, type);
}

// Null means there is nothing to wait for: no name, no manifest, or a bundle already both on the
// device and in memory with its dependencies.
Ref<IAsyncRequest> AssetManager::CacheLoader(const std::string& loaderName,
                                             bool cacheAfterDownloading, bool includeDependencies) {
  if (loaderName.empty() || !_manifest) return nullptr;
  const bool isOnDevice = includeDependencies
                              ? IsLoaderFinishedDownloadingIncludingDependencies(loaderName)
                              : IsLoaderFinishedDownloading(loaderName);
  if (isOnDevice && IsLoaderFullyLoaded(loaderName)) return nullptr;
  if (includeDependencies) {
    // In a batch, which ends with an error where the load's routine goes with this object.
    return New<BatchAsyncRequest>(
        std::vector<Ref<IAsyncRequest>>{CoroutineHelper::StartCoroutineWithBehaviour(
            LoadAssetBundle(loaderName, cacheAfterDownloading, nullptr), this)});
  }

  // The batch stays empty when the bundle itself is in memory and only a dependency is missing, as
  // dependencies were not asked for.
  std::vector<Ref<IAsyncRequest>> requests;
  if (!_assetLoaders.Contains(loaderName)) {
    requests.push_back(cacheAfterDownloading ? LoadDownloadingAsset(loaderName)
                                             : UnloadDownloadingAsset(loaderName));
  }
  return New<BatchAsyncRequest>(std::move(requests));
}

Ref<DownloadRequest<AssetBundle>> AssetManager::DownloadAssetBundle(
    const std::string& assetBundleName) {
  const std::string location = GetAssetBundleLocation(assetBundleName);
  if (location.empty())
    return New<DownloadRequestError<AssetBundle>>(
        Format("Path is empty name: {0}", assetBundleName));
  return DownloadManager::Instance()->DownloadAssetBundle(location, assetBundleName,
                                                          GetAssetBundleHash(assetBundleName),
                                                          GetAssetBundleCRC(assetBundleName));
}

// Asks about memory, not the device. If A depends on B and C, and only A and B have loaders, A is
// not fully loaded.
bool AssetManager::IsLoaderFullyLoaded(const std::string& name) const {
  const auto isLoaded = [&](const std::string& each) { return _assetLoaders.Contains(each); };
  return isLoaded(name) && std::ranges::all_of(DependenciesOf(name), isLoaded);
}

bool AssetManager::IsLoaderFinishedDownloading(const std::string& name) const {
  // IsInitialized is false without a manifest, so this also guards the `_manifest` dereference
  // below.
  if (!IsInitialized() || name.empty()) return false;
  return Contains(kReservedPaths, name) || _manifest->IsAssetBundleInStreamingAssets(name) ||
         DownloadManager::IsAssetBundleCached(name, GetAssetBundleHash(name));
}

bool AssetManager::IsLoaderFinishedDownloadingIncludingDependencies(const std::string& name) const {
  const auto isOnDevice = [&](const std::string& each) {
    return IsLoaderFinishedDownloading(each);
  };
  return isOnDevice(name) && std::ranges::all_of(DependenciesOf(name), isOnDevice);
}

bool AssetManager::IsAssetDownloaded(const std::string& assetKey) const {
  return IsLoaderFinishedDownloading(AssetLoaderNameFromAssetKey(assetKey));
}

// A use of a bundle counts as a use of its dependencies too. Names without a loader are skipped.
void AssetManager::UpdateLastAccessTime(const std::string& loaderName) {
  std::vector<std::string> names = DependenciesOf(loaderName);
  names.push_back(loaderName);
  for (const std::string& name : names) {
    if (const Ref<IAssetLoader> loader = GetCachedLoader(name)) loader->UpdateLastAccessTime();
  }
}

/// Forgets a bundle's retries however its load ends: a load that the engine stopped would leave the
/// next one of that bundle fewer tries.
struct AssetManager::RetriesEnd {
  // The owner is held weakly because the routine's frame, and this object in it, may be destroyed
  // after the manager is gone.
  ~RetriesEnd() {
    if (const Ref<AssetManager> manager = owner.Lock())
      manager->_assetBundleLoadRetries.Remove(loaderName);
  }

  Weak<AssetManager> owner;
  std::string loaderName;
};

/// The bundle and the dependency loads that it starts share `currentlyLoadingBundles`, so that each
/// bundle is asked for once.
Routine AssetManager::LoadAssetBundle(std::string loaderName, bool cacheAfterDownload,
                                      LoadingSet currentlyLoadingBundles) {
  if (loaderName.empty()) co_return;
  if (!currentlyLoadingBundles)
    currentlyLoadingBundles = std::make_shared<OrderedSet<std::string>>();
  // Added before the dependencies are started, so that a cycle ends: if A needs B and B needs A,
  // B's load finds A in the set and passes over it.
  currentlyLoadingBundles->Add(loaderName);
  const RetriesEnd end{this, loaderName};

  for (;;) {
    LoadDependenciesForAssetLoader(loaderName, cacheAfterDownload, currentlyLoadingBundles);
    // On a retry the bundle may be in memory already, with only a dependency missing, and is then
    // not downloaded again.
    if (!_assetLoaders.Contains(loaderName)) {
      cacheAfterDownload ? LoadDownloadingAsset(loaderName) : UnloadDownloadingAsset(loaderName);
    }
    co_await New<WaitUntilAssetBundleLoadersProcessed>(loaderName, DependenciesOf(loaderName),
                                                       _pendingAssetBundleRequests);
    // A bundle brought onto the device only is there once its download has ended, not begun.
    co_await New<WaitUntilAssetBundleLoadersProcessed>(loaderName, DependenciesOf(loaderName),
                                                       _cachingAssetBundleRequests);
    if (IsLoaderFullyLoaded(loaderName)) break;

    Breadcrumb("AssetManager#LoadAssetBundle - failed to load {0}", loaderName);
    for (const auto& request : _downloadingAssetLoaders.GetOr(loaderName)) {
      Breadcrumb("AssetManager failed to load asset {0}, from loader {1}", request->AssetName(),
                 loaderName);
    }
    // With two retries allowed, the first pass reads 0 and the second reads 1, and each goes round
    // again. The third reads 2 and stops, which makes three tries. The limit is read anew each
    // time, so a changed setting applies to a running load.
    const int retries = _assetBundleLoadRetries.GetOr(loaderName);
    if (retries >= AllowedRetries()) break;
    _assetBundleLoadRetries[loaderName] = retries + 1;
  }
  // Cleared here as well as by `end`, which acts only once the routine is over. A waiter that asks
  // for the bundle again while being answered thus starts from a full count.
  _assetBundleLoadRetries.Remove(loaderName);
  SettleDelayedRequests(loaderName);
}

// Answers all the requests waiting for the bundle, whichever LoadAssetBundle run gets here,
// including one started for a dependency or by CacheLoader.
void AssetManager::SettleDelayedRequests(const std::string& loaderName) {
  // A copy, taken off the table before anyone is told: a request made while these are answered
  // goes into a new list instead of changing the one being walked.
  const auto requests = _downloadingAssetLoaders.GetOr(loaderName);
  _downloadingAssetLoaders.Remove(loaderName);
  // The calling routine is still running at this point. If its handle stayed, a new request would
  // count on a load that has already done its answering.
  _bundleLoads.Remove(loaderName);
  const bool isLoaded = IsLoaderFullyLoaded(loaderName);
  // A load that throws ends its own waiter with what it threw, and the rest are still answered.
  TellEach(requests, [&](const Ref<DelayedAssetLoadRequest>& request) {
    if (!isLoaded) return request->CancelRequest();
    try {
      request->DelayedLoadRequest =
          LoadFromLoader(loaderName, request->AssetName(), request->AssetType());
    } catch (const std::exception& error) {
      request->DelayedLoadRequest = CreateAssetLoadRequestError(error.what());
      throw;
    }
  });
}

void AssetManager::LoadDependenciesForAssetLoader(const std::string& loaderName,
                                                  bool cacheAfterDownload,
                                                  const LoadingSet& currentlyLoadingBundles) {
  for (const std::string& dependency : DependenciesOf(loaderName)) {
    if (_assetLoaders.Contains(dependency) || currentlyLoadingBundles->Contains(dependency))
      continue;
    // Not awaited here. LoadAssetBundle waits for the dependencies by name through the shared
    // tables.
    StartRoutine(LoadAssetBundle(dependency, cacheAfterDownload, currentlyLoadingBundles));
  }
}

// Callers asking for the same bundle while it downloads share one routine.
Ref<CoroutineHelper> AssetManager::LoadDownloadingAsset(const std::string& loaderName) {
  // One whose routine the engine ended will never take its entry away, so it is replaced.
  if (WaitUntilAssetBundleLoadersProcessed::IsPending(*_pendingAssetBundleRequests, loaderName))
    return *_pendingAssetBundleRequests->Find(loaderName);
  _pendingAssetBundleRequests->Remove(loaderName);
  // Recorded only after the start. A routine that ends within it has already done its own Remove,
  // and an entry added afterwards would never be taken away.
  const Ref<CoroutineHelper> download =
      CoroutineHelper::StartCoroutine(LoadDownloadingAssetAsync(loaderName));
  // One that was refused has ended already.
  if (download->IsRunning()) _pendingAssetBundleRequests->Add(loaderName, download);
  return download;
}

// Takes the name by value because the routine outlives the call, and a reference could dangle
// after the first suspension.
Routine AssetManager::LoadDownloadingAssetAsync(std::string loaderName) {
  const auto request = DownloadAssetBundle(loaderName);
  co_await request;
  // Removed on success and failure alike, or waiters would not be released. Nothing suspends
  // between this and AddAssetLoader, so a waiter that resumes later finds the loader in place.
  _pendingAssetBundleRequests->Remove(loaderName);
  if (const Ref<AssetBundle> bundle = request->DownloadAsset()) {
    AddAssetLoader(AssetBundleLoaderFactory::MakeAssetBundleLoader(bundle, loaderName));
  } else {
    // Failure isn't passed on from here: LoadAssetBundle notices it by the loader that is still
    // missing.
    Breadcrumb("AssetManager failed to download {0}. Error: {1}", loaderName, request->Error());
  }
}

// Brings a bundle onto the device without keeping it in memory.
Ref<CoroutineHelper> AssetManager::UnloadDownloadingAsset(const std::string& loaderName) {
  // A download into memory brings it onto the device too: the request ends with that one.
  if (WaitUntilAssetBundleLoadersProcessed::IsPending(*_pendingAssetBundleRequests, loaderName))
    return *_pendingAssetBundleRequests->Find(loaderName);
  // One at a time for each bundle, as into memory.
  if (WaitUntilAssetBundleLoadersProcessed::IsPending(*_cachingAssetBundleRequests, loaderName))
    return *_cachingAssetBundleRequests->Find(loaderName);
  _cachingAssetBundleRequests->Remove(loaderName);
  const Ref<CoroutineHelper> download =
      CoroutineHelper::StartCoroutine(UnloadDownloadingAssetAsync(loaderName));
  if (download->IsRunning()) _cachingAssetBundleRequests->Add(loaderName, download);
  return download;
}

Routine AssetManager::UnloadDownloadingAssetAsync(std::string loaderName) {
  const auto request = DownloadAssetBundle(loaderName);
  co_await request;
  _cachingAssetBundleRequests->Remove(loaderName);
  // No loader is made, so the bundle is let go as soon as it arrives.
  if (const Ref<AssetBundle> bundle = request->DownloadAsset()) bundle->Unload(true);
}

void AssetManager::AddAssetLoader(const Ref<IAssetLoader>& loader) {
  // Stored before the preload starts, since PreloadWhenComplete runs only while this same loader
  // is the one in the table.
  _assetLoaders[loader->Name()] = loader;
  if (shouldPreloadDownloadedAssetBundles) StartRoutine(PreloadWhenComplete(loader));
}

/// An asset that is read before the bundles it points into would keep its empty references.
Routine AssetManager::PreloadWhenComplete(Ref<IAssetLoader> loader) {
  Routine preload = loader->PreloadAssets();
  // Compares the loader itself, not just its name, so the preload ends when the loader is dropped
  // or replaced by a newer one.
  while (GetCachedLoader(loader->Name()) == loader) {
    // The preload is stepped by hand, at most once a frame, and not at all while a dependency is
    // out of memory. A false Step means it has finished.
    if (IsLoaderFullyLoaded(loader->Name()) && !preload.Step()) co_return;
    co_await NextFrame();
  }
}

}  // namespace Tarnix::Core
