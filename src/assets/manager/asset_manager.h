#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assets/loaders/asset_load_request.h"
#include "base/format.h"
#include "base/multicast.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "base/subscription.h"
#include "client/context/game_context_data.h"
#include "client/init/initializable.h"
#include "engine/content/bundle_cache.h"
#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix {
class AssetManifestMessage;
class AssetMetaInfoDictionaryMessage;
class AssetMetaInfoMessage;
}  // namespace Tarnix

namespace Tarnix::Core {

class AssetLODRegistry;
class AssetManifest;
class CoroutineHelper;
class IAssetLoader;
template <class T>
class DownloadRequest;

/// Knows where every named asset lives (built in, in a shipped bundle or on the content server),
/// fetches the bundles that a load needs, and lets go of those that lie idle. Before login it works
/// from the manifests that ship or that an earlier run cached; after login, from the server's.
///
/// An asset key is a name and an extension, such as "coin.png". Folders in it are ignored, and the
/// extension may be left out. A loader is named after its bundle.
class AssetManager final : public Behaviour, public IInitializable {
 public:
  static constexpr char kResourceLoader[] = "Resources";

  /// The platform whose manifests are shipped, as the shipped manifests' names give it.
  static constexpr char kManifestPrefix[] = "android";
  static constexpr char kResourceBundleProtobuf[] = "Manifest/resourceManifest";
  // The shipped manifests, each named with `kManifestPrefix` in it.
  static constexpr char kResourceStreamingAssetsBundle[] =
      "Manifest/androidStreamingAssetsManifest";
  static constexpr char kBundleManifestName[] = "Manifest/androidBootstrapDependencyManifest";
  static constexpr char kServerManifestPath[] = "Manifest/androidAssetManifest";
  static constexpr char kAssetMetaInfoProtobufFileName[] = "assetBundleManifest.bytes";
  static constexpr char kAssetBundleExtension[] = ".unity3d";
  static constexpr float kWaitForInitializationTimout = 10;
  /// Loaders that are always on the device.
  static constexpr std::string_view kReservedPaths[] = {kResourceLoader, "StreamingData",
                                                        "PersistentData"};

  static void Describe(Fields<AssetManager>& fields);

  /// The one that woke last. Asking makes none.
  static Ref<AssetManager> Instance();
  static bool IsInstantiated() { return static_cast<bool>(Instance()); }

  /// `LoadAsset` of the instance. While there is none, it finds built-in assets only.
  static Ref<AssetLoadRequest> Load(const std::string& assetKey, const WantedType& type,
                                    bool downloadIfNecessary = true);
  template <class T>
  static Ref<AssetLoadRequest> Load(const std::string& assetKey, bool downloadIfNecessary = true) {
    return Load(assetKey, WantedType::Of<T>(), downloadIfNecessary);
  }
  /// Whether `Load` could find it at all: listed for this device by the instance's manifest, now
  /// or after a download, or, while there is no instance, built in. A built-in asset is read to
  /// answer, as its first load would read it; a name that is nowhere costs a lookup.
  static bool CanFind(const std::string& assetKey, const WantedType& type);

  // Start-up

  static Multicast<void()>& OnServerManifestLoaded();
  /// A run that starts from cached server manifests raises `OnServerManifestLoaded` instead.
  static Multicast<void()>& OnClientManifestPreloaded();
  /// A start of the manifests was given up, and neither of the two above comes of it. A manifest
  /// that was in use before it stays in use.
  static Multicast<void()>& OnInitializationAbandoned();
  /// Raised at each enable of the manager's object, so that work run on it that a deactivation
  /// ended can go on.
  static Multicast<void()>& OnEnabled();

  static std::string ServerDependencyManifestUrl();
  static std::string ServerLocationManifestUrl();
  /// The same on every run and device, so that it can version the cached manifests.
  static int32_t HashOfSystemDataVersion(std::string_view sdv);
  /// Of the server manifests that were last put into use; 0 for none.
  static int32_t CachedSdvHash();
  static void SetCachedSdvHash(int32_t hash);
  static bool HasCachedManifest();

  /// Without cached manifests, it has finished when it returns.
  void InitializeBeforeLogin() override;
  void Initialize() override;
  bool IsInitialized() const override;
  /// A failure leaves the earlier manifest in use, so this and `IsInitialized` can both hold.
  bool InitializedFailed() const override { return !_initializeErrorMessage.empty(); }
  std::string InitializeErrorMessage() const override { return _initializeErrorMessage; }
  /// While set, a game-context update doesn't touch the manifests, as while the game reloads on
  /// another account.
  void SetDisableOnGameContextUpdated(bool disable) { disableOnGameContextUpdated = disable; }
  bool HasLoadedServerManifest() const { return _hasLoadedServerManifest; }
  bool HasPreloadedClientManifest() const { return _hasPreloadedClientManifest; }
  /// A start of the manifests is under way, or waits for the manager's object to be back.
  bool IsInitializing() const { return _isInitializing; }
  /// Its last start was given up with no manifest in use, and no other is under way: nothing that
  /// waits for a manifest gets one until a later start.
  bool GaveUpWithoutAManifest() const {
    return InitializedFailed() && !IsInitializing() && !HasManifest();
  }

  // The manifest. Without one, these answer as for an unknown name.

  bool HasManifest() const { return static_cast<bool>(_manifest); }
  AssetLODRegistry& LODRegistry() const { return *_LODRegistry; }
  std::vector<std::string> GetStreamingAssetBundleNames() const;
  std::string GetAssetBundleLocation(const std::string& name) const;
  Hash128 GetAssetBundleHash(const std::string& name) const;
  uint32_t GetAssetBundleCRC(const std::string& name) const;
  bool IsPrefabServerAsset(const std::string& prefabName) const;
  /// The key under which the manifest lists that name; the name itself when it lists none.
  std::string ResolveAssetKey(const std::string& name,
                              const WantedType& type = AnyAssetType()) const;
  std::string AssetLoaderNameFromAssetKey(const std::string& assetKey) const;
  std::string AssetPathFromAssetKey(const std::string& assetKey) const;

  // Loading. Nothing here throws: a failure is a finished request with an error.

  /// An asset whose bundle is in memory is there when this returns, unless the server has switched
  /// on asynchronous loading.
  Ref<AssetLoadRequest> LoadAsset(const std::string& assetKey, const WantedType& type,
                                  bool downloadIfNecessary = true);
  template <class T>
  Ref<AssetLoadRequest> LoadAsset(const std::string& assetKey, bool downloadIfNecessary = true) {
    return LoadAsset(assetKey, WantedType::Of<T>(), downloadIfNecessary);
  }
  /// Only from the built-in resources and the bundles that are in memory.
  Ref<AssetLoadRequest> LoadLocalAssetAsync(const std::string& assetKey, const WantedType& type);
  /// Brings a bundle onto the device and, with `cacheAfterDownloading`, into memory. Empty when
  /// there is nothing to do. The request reports no errors.
  Ref<IAsyncRequest> CacheLoader(const std::string& loaderName, bool cacheAfterDownloading,
                                 bool includeDependencies);
  Ref<DownloadRequest<AssetBundle>> DownloadAssetBundle(const std::string& assetBundleName);
  static Ref<AssetLoadRequestError> CreateAssetLoadRequestError(std::string error);

  Ref<IAssetLoader> GetCachedLoader(const std::string& loaderName) const {
    return _assetLoaders.GetOr(loaderName);
  }
  std::vector<std::string> AssetBundleNamesLoaded() const { return _assetLoaders.Keys(); }
  /// How often the load of that bundle that runs has tried it again; 0 once none runs.
  int AssetBundleLoadRetries(const std::string& loaderName) const {
    return _assetBundleLoadRetries.GetOr(loaderName);
  }
  /// Whether it and its dependencies are in memory.
  bool IsLoaderFullyLoaded(const std::string& name) const;
  /// Whether it can be loaded without the network.
  bool IsLoaderFinishedDownloading(const std::string& name) const;
  bool IsLoaderFinishedDownloadingIncludingDependencies(const std::string& name) const;
  bool IsAssetDownloaded(const std::string& assetKey) const;
  void UpdateLastAccessTime(const std::string& loaderName);

  // Unloading. `unloadAllLoadedObjects` also destroys the templates that came from a bundle, and
  // with them the bundles that depend on it.

  /// Makes the loader forget one asset; false when it didn't hold it.
  bool UnloadAsset(const std::string& assetKey, const WantedType& type);
  /// False when the bundle was used too recently.
  bool UnloadAndRemoveAssetBundleIfPossible(const std::string& assetBundleName,
                                            bool unloadAllLoadedObjects, bool includeDependencies);
  void UnloadAssetBundle(const std::string& assetBundleName, bool unloadAllLoadedObjects,
                         bool includeDependencies);
  void UnloadAllLoadedObjectsFromChildDependentAssetBundles(const std::string& assetBundleName,
                                                            bool includeDependencies);
  void UnloadAllAssetBundles(bool shouldUnloadLoader, bool unloadAllLoadedObjects);
  /// Exempts a bundle, given by its file name, from idle collection.
  static void RegisterAssetLoaderToKeep(const std::string& filename);
  static void UnregisterAssetLoaderToKeep(const std::string& filename);
  void GarbageCollectLoadedAsset();
  void HandleDidReceiveMemoryWarning();
  void UnloadAssetsPastUnloadTime(float unloadTime, bool unloadAllLoadedObjects);
  /// What else lets go of assets that have gone unused since `unloadTime` when the manager unloads
  /// its own, and says whether it let go of any: the packed sprites' codex, which stands above the
  /// manager, serves it from a constant at namespace scope in its own file; the last one served
  /// wins.
  using ExpiredReferencesRelease = Delegate<bool(float unloadTime)>;
  struct ExpiredReferencesReleaseServed {
    explicit ExpiredReferencesReleaseServed(ExpiredReferencesRelease release);
  };

  void OnWake() override;
  void OnEnable() override;
  void OnStart() override;
  void OnDestroy() override;

 private:
  /// The registered one: set when it wakes, cleared when it goes.
  static inline Static<Ref<AssetManager>> _instance;
  /// The device's setting as last read or written; 0 until then.
  static inline Static<int32_t> _cachedSdvHash;
  /// The loaders, by name, that idle collection never unloads.
  static inline Static<OrderedSet<std::string>> _assetsToKeepLoaded;
  /// The class-wide events, which their accessors above give. Raising one that nobody heard does
  /// nothing, so none starts with a handler of its own. They are heard and raised on the main
  /// thread alone, since no worker reaches the manager (engine/runtime/workers.h), so subscribing
  /// takes no lock.
  static inline Static<Multicast<void()>> _onServerManifestLoaded;
  static inline Static<Multicast<void()>> _onClientManifestPreloaded;
  static inline Static<Multicast<void()>> _onInitializationAbandoned;
  static inline Static<Multicast<void()>> _onEnabled;

  using PendingBundles = OrderedMap<std::string, Ref<CoroutineHelper>>;
  using LoadingSet = std::shared_ptr<OrderedSet<std::string>>;
  struct ManifestFiles;

  void HandleGameContextUpdated(const GameContextData& updated);
  void RegisterResourcesLoader();
  /// The one before login from the shipped or cached manifests, or one of the server's.
  void StartSequence(bool ofTheServer, int32_t sdvHash);
  Routine LoadManifestsFromBootstrapOrCache();
  Routine DownloadOrLoadManifestsFromCache(int32_t sdvHash);
  Routine WaitForInitializationToFinish();
  Routine DownloadServerManifests(int32_t sdvHash, std::shared_ptr<ManifestFiles> files);
  Routine DownloadServerDependencyManifest(int32_t sdvHash);
  Routine DownloadLocationServerManifest(int32_t sdvHash, std::shared_ptr<ManifestFiles> files);
  static void DropUnreadableManifest(const std::string& url, int32_t sdvHash);
  void ReportManifestDownloadError(FormatString<std::string> pattern, std::string error);
  /// False when the shipped manifest is missing.
  bool LoadClientDependencyManifest();
  void TakeReadServerManifests(int32_t sdvHash, const ManifestFiles& files);
  void BuildManifest(int32_t sdvHash, const ManifestFiles& files);
  void FinishServerManifests(int32_t sdvHash, const ManifestFiles& files);
  void AbandonInitialization(int32_t sdvHash, const std::string& error = {});
  void ForgetRequestedVersion(int32_t sdvHash);

  Ref<AssetMetaInfoMessage> FindEntry(const std::string& assetKey) const;
  Ref<AssetMetaInfoMessage> FindEntryForDevice(const std::string& assetKey,
                                               const WantedType& type) const;
  Ref<AssetLoadRequestError> ErrorForUnlisted(const std::string& assetKey) const;
  std::vector<std::string> DependenciesOf(const std::string& name) const;
  Ref<AssetLoadRequest> LoadFromLoader(const std::string& loaderName, const std::string& assetPath,
                                       const WantedType& type);
  Routine LoadAssetBundle(std::string loaderName, bool cacheAfterDownload,
                          LoadingSet currentlyLoadingBundles);
  struct RetriesEnd;
  void SettleDelayedRequests(const std::string& loaderName);
  void ResumeEndedBundleLoad(const std::string& loaderName);
  void LoadDependenciesForAssetLoader(const std::string& loaderName, bool cacheAfterDownload,
                                      const LoadingSet& currentlyLoadingBundles);
  Ref<CoroutineHelper> LoadDownloadingAsset(const std::string& loaderName);
  Routine LoadDownloadingAssetAsync(std::string loaderName);
  Ref<CoroutineHelper> UnloadDownloadingAsset(const std::string& loaderName);
  Routine UnloadDownloadingAssetAsync(std::string loaderName);
  void AddAssetLoader(const Ref<IAssetLoader>& loader);
  Routine PreloadWhenComplete(Ref<IAssetLoader> loader);

  void RemoveLoader(const std::string& name, bool unloadAllLoadedObjects, bool includeDependencies);
  Routine CollectPeriodically();
  Routine UnloadUnusedAssets();

  // Times are seconds.
  bool disableOnGameContextUpdated = false;
  bool periodicGarbageCollectionEnabled = false;
  bool memoryWarningGarbageCollectionEnabled = false;
  bool initializeOnStart = false;
  float assetLoaderMinTimeBeforeUnload = 10;
  float assetCacheUnloadTime = 10;
  bool assetCacheUnloadAllLoadedObjects = false;
  float assetCacheUnloadTimeMemoryWarning = 1;
  float assetGCInterval = 10;
  float resourceUnloadCooldown = 10;
  bool shouldPreloadDownloadedAssetBundles = true;
  bool preloadAssetsDuringLogin = false;

  Ref<BundleManifest> _serverDependencyManifest;
  Ref<BundleManifest> _clientDependencyManifest;
  Ref<AssetManifestMessage> _serverAssetManifestMessage;
  Ref<AssetManifestMessage> _clientStreamingAssetsManifestMessage;
  Ref<AssetMetaInfoDictionaryMessage> _clientResourceAssetInfoMap;
  Ref<AssetManifest> _manifest;
  Ref<AssetLODRegistry> _LODRegistry;

  OrderedMap<std::string, Ref<IAssetLoader>> _assetLoaders;
  OrderedMap<std::string, std::vector<Ref<DelayedAssetLoadRequest>>> _downloadingAssetLoaders;
  /// The routine that serves each list of `_downloadingAssetLoaders`.
  OrderedMap<std::string, RoutineHandle> _bundleLoads;
  std::shared_ptr<PendingBundles> _pendingAssetBundleRequests = std::make_shared<PendingBundles>();
  /// The downloads into the device's cache only, which register no loader.
  std::shared_ptr<PendingBundles> _cachingAssetBundleRequests = std::make_shared<PendingBundles>();
  /// The retries made so far by the load of each bundle that runs.
  OrderedMap<std::string, int> _assetBundleLoadRetries;

  int32_t _sdvHash = 0;          // of the manifests in use or on their way; 0 for the shipped ones
  int32_t _manifestSdvHash = 0;  // of those in use
  int32_t _loadingSdvHash = 0;   // of those that the running sequence fetches
  bool _isInitializing = false;
  // The routine of the sequence started last, and which kind it is. Past its routine, a server's
  // sequence may still be reading its manifests on a worker.
  RoutineHandle _sequence;
  bool _sequenceIsTheServers = false;
  bool _readingManifests = false;
  bool _startAfterReading = false;
  bool _isUnloadingUnusedAssets = false;
  float _lastResourceUnloadTime = 0;
  RoutineHandle _collectionTimer;
  RoutineHandle _sweep;
  bool _hasLoadedServerManifest = false;
  bool _hasPreloadedClientManifest = false;
  std::string _initializeErrorMessage;

  Subscriptions _subscriptions;
};

}  // namespace Tarnix::Core
