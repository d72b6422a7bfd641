#include "assets/downloads/download_manager.h"
#include "assets/loaders/load_diagnostics.h"
#include "assets/manager/asset_lod_registry.h"
#include "assets/manager/asset_manager.h"
#include "assets/manager/asset_manifest.h"
#include "base/format.h"
#include "base/log.h"
#include "base/static.h"
#include "base/utf8.h"
#include "client/config/app_config.h"
#include "client/models/system_data.h"
#include "engine/content/asset_bundle.h"
#include "engine/content/baked_asset.h"
#include "engine/content/bundle_cache.h"
#include "engine/runtime/time.h"
#include "engine/runtime/workers.h"
#include "engine/storage/settings.h"
#include "platform/device/device_utils.h"

namespace Tarnix::Core {
namespace {

constexpr char kResourceManifestMissing[] =
    "AssetManager client location manifest not loaded properly. Path: {0}";
constexpr char kDependencyManifestAsset[] = "AssetBundleManifest";
constexpr char kCachedSdvHashKey[] = "assetmanager.cachedSdvHashKey2.0";
constexpr char kDependencyDownloadFailure[] =
    "AssetManager failed to download server dependency manifest. Error: {0}";
constexpr char kLocationDownloadFailure[] =
    "AssetManager failed to download server location manifest. Error: {0}";
constexpr char kClientDependencyFailure[] =
    "AssetManager failed to load client dependency manifest";
constexpr float kWaitForInitializationStep = 0.5f;

/// Holds the bytes of one manifest, or nothing when none came.
using ByteArrayContainer = std::optional<Bytes>;

ByteArrayContainer BytesOf(const Ref<BytesAsset>& asset) {
  if (!asset) return std::nullopt;
  return Bytes(asset->Bytes().begin(), asset->Bytes().end());
}

ByteArrayContainer ReadResourceManifest() {
  auto bytes = BytesOf(Resources::Load<BytesAsset>(AssetManager::kResourceBundleProtobuf));
  if (!bytes) Breadcrumb(kResourceManifestMissing, AssetManager::kResourceBundleProtobuf);
  return bytes;
}

ByteArrayContainer ReadStreamingAssetsManifest() {
  auto bytes = BytesOf(Resources::Load<BytesAsset>(AssetManager::kResourceStreamingAssetsBundle));
  Breadcrumb(bytes ? "Read streaming assets manifest bytes"
                   : "AssetManager failed to load streaming asset manifest");
  return bytes;
}

/// A manifest's bundle is needed for one asset only.
template <class T>
Ref<T> TakeAsset(const Ref<AssetBundle>& bundle, std::string_view name) {
  if (!bundle) return nullptr;
  Ref<T> asset = bundle->Load<T>(name);
  bundle->Unload(false);
  return asset;
}

}  // namespace

/// The location manifests of one start-up sequence, from bytes to messages. Any thread may decode
/// them.
struct AssetManager::ManifestFiles {
  /// What is missing or damaged becomes an empty manifest, but for the server's, read first.
  void Decode() {
    if (!server) server = DeserializeManifest(serverBytes);
    if (!resources) resources = DeserializeLocationManifest(resourceBytes);
    if (!shipped) shipped = DeserializeManifest(shippedBytes);
  }

  Ref<AssetManifestMessage> DeserializeManifest(const ByteArrayContainer& bytes) {
    return Deserialize<AssetManifestMessage>(
        bytes,
        "AssetManager DeserializeManifest - null bytes passed. Most likely the asset to "
        "deserialize does not exist");
  }

  Ref<AssetMetaInfoDictionaryMessage> DeserializeLocationManifest(const ByteArrayContainer& bytes) {
    return Deserialize<AssetMetaInfoDictionaryMessage>(
        bytes,
        "AssetManager DeserializeLocationManifest - null bytes passed. Most likely the asset to "
        "deserialize does not exist");
  }

  /// Leaves the server's manifest empty when its bytes are not one.
  void DecodeServer() {
    try {
      server = ProtobufMessage::Deserialize<AssetManifestMessage>(serverBytes.value());
    } catch (const std::exception& error) {
      problems.push_back(Format("AssetManager failed to deserialize manifest={0}", error.what()));
      server = nullptr;
    }
  }

  template <class Message>
  Ref<Message> Deserialize(const ByteArrayContainer& bytes, const char* missing) {
    try {
      if (bytes) return ProtobufMessage::Deserialize<Message>(*bytes);
      problems.emplace_back(missing);
    } catch (const std::exception& error) {
      problems.push_back(Format("AssetManager failed to deserialize manifest={0}", error.what()));
    }
    return New<Message>();
  }

  /// Set when the caller reads the server's bytes itself, with the client's, on one worker: the
  /// download then only fetches them, and says whether they came from the device's cache.
  bool readLater = false;
  bool locationWasCached = false;
  ByteArrayContainer serverBytes;
  ByteArrayContainer resourceBytes;
  ByteArrayContainer shippedBytes;
  Ref<AssetManifestMessage> server;
  Ref<AssetMetaInfoDictionaryMessage> resources;
  Ref<AssetManifestMessage> shipped;
  std::vector<std::string> problems;
};

Multicast<void()>& AssetManager::OnServerManifestLoaded() {
  return *_onServerManifestLoaded;
}

Multicast<void()>& AssetManager::OnClientManifestPreloaded() {
  return *_onClientManifestPreloaded;
}

Multicast<void()>& AssetManager::OnInitializationAbandoned() {
  return *_onInitializationAbandoned;
}

std::string AssetManager::ServerDependencyManifestUrl() {
  return Format("{0}/{1}{2}", Initialization::AppConfig::Instance()->ContentVersion(),
                DeviceUtils::Instance()->OSName(), kAssetBundleExtension);
}

std::string AssetManager::ServerLocationManifestUrl() {
  return Initialization::AppConfig::Instance()->ContentVersion() + "/assetBundleManifest.unity3d";
}

int32_t AssetManager::HashOfSystemDataVersion(std::string_view sdv) {
  uint32_t hash = 0;
  for (char32_t character : Utf8::Decode(sdv)) {
    if (character > 0xFFFF) {  // two UTF-16 units
      hash = hash * 31 + 0xD800 + ((character - 0x10000) >> 10);
      character = 0xDC00 + (character & 0x3FF);
    }
    hash = hash * 31 + character;
  }
  return static_cast<int32_t>(hash);
}

int32_t AssetManager::CachedSdvHash() {
  if (*_cachedSdvHash == 0) *_cachedSdvHash = Settings::GetInt(kCachedSdvHashKey);
  return *_cachedSdvHash;
}

void AssetManager::SetCachedSdvHash(int32_t hash) {
  Settings::SetInt(kCachedSdvHashKey, hash);
  *_cachedSdvHash = hash;
}

bool AssetManager::HasCachedManifest() {
  const int32_t hash = CachedSdvHash();
  return hash != 0 && DownloadManager::IsAssetBundleCached(ServerDependencyManifestUrl(), hash) &&
         DownloadManager::IsAssetBundleCached(ServerLocationManifestUrl(), hash);
}

bool AssetManager::IsInitialized() const {
  return _manifest && (!preloadAssetsDuringLogin || _hasLoadedServerManifest);
}

void AssetManager::InitializeBeforeLogin() {
  RegisterResourcesLoader();
  if (!preloadAssetsDuringLogin && HasCachedManifest()) {
    _sdvHash = CachedSdvHash();
    StartSequence(true, _sdvHash);
  } else {
    StartSequence(false, 0);
  }
}

void AssetManager::StartSequence(bool ofTheServer, int32_t sdvHash) {
  _sequenceIsTheServers = ofTheServer;
  // An object that is put away runs no routine: the start waits for it to be back.
  if (!Owner().IsActiveInHierarchy()) {
    _isInitializing = true;
    return;
  }
  _sequence = StartRoutine(ofTheServer ? DownloadOrLoadManifestsFromCache(sdvHash)
                                       : LoadManifestsFromBootstrapOrCache());
}

void AssetManager::Initialize() {
  const int32_t hash = HashOfSystemDataVersion(SystemDataVersion::Instance()->SDV());
  if (hash == _sdvHash) _hasLoadedServerManifest = true;
  if (hash == _sdvHash && _manifest) return;

  _sdvHash = hash;
  RegisterResourcesLoader();
  StartSequence(true, hash);
}

Routine AssetManager::LoadManifestsFromBootstrapOrCache() {
  _initializeErrorMessage.clear();
  _hasLoadedServerManifest = false;
  _hasPreloadedClientManifest = false;
  _isInitializing = true;

  const auto files = std::make_shared<ManifestFiles>();
  const int32_t sdvHash = _sdvHash = HasCachedManifest() ? CachedSdvHash() : 0;
  if (sdvHash != 0) {
    co_await DownloadServerManifests(sdvHash, files);
    if (!files->serverBytes) co_return AbandonInitialization(sdvHash);
  } else {
    files->serverBytes = BytesOf(Resources::Load<BytesAsset>(kServerManifestPath));
    if (!files->serverBytes)
      co_return AbandonInitialization(sdvHash,
                                      "Assetmanager failed to load bootstrap location manifest");
    Breadcrumb("Loaded bootstrapped server manifest");
  }

  if (!LoadClientDependencyManifest()) {
    Breadcrumb(kClientDependencyFailure);
  } else if (!_serverDependencyManifest) {
    _serverDependencyManifest = _clientDependencyManifest;
  }
  if (!_serverDependencyManifest) {
    co_return AbandonInitialization(
        sdvHash, "AssetManager failed to load both client and server dependency manifests");
  }

  files->resourceBytes = ReadResourceManifest();
  if (!files->resourceBytes) {
    // Already a breadcrumb. Unreported, the manager would be neither ready nor failed, and the
    // start would wait for it for good.
    _initializeErrorMessage = Format(kResourceManifestMissing, kResourceBundleProtobuf);
    co_return AbandonInitialization(sdvHash);
  }
  files->shippedBytes = ReadStreamingAssetsManifest();
  files->Decode();

  BuildManifest(sdvHash, *files);
  _hasPreloadedClientManifest = true;
  OnClientManifestPreloaded()();
}

Routine AssetManager::DownloadOrLoadManifestsFromCache(int32_t sdvHash) {
  if (_isInitializing) co_await WaitForInitializationToFinish();
  if (_isInitializing) {
    Breadcrumb("Failed to initialize another initialization is in process: {0}", sdvHash);
    if (sdvHash != _loadingSdvHash) ForgetRequestedVersion(sdvHash);
    co_return;
  }
  _isInitializing = true;
  _initializeErrorMessage.clear();

  // The server's location manifest is read on the same worker as the client's, not on one of its
  // own first: a worker's answer is seen a frame after it is asked for, and the start waits for it.
  const auto files = std::make_shared<ManifestFiles>();
  files->readLater = true;
  co_await DownloadServerManifests(sdvHash, files);
  if (!files->serverBytes) co_return AbandonInitialization(sdvHash);

  if (!LoadClientDependencyManifest()) Breadcrumb(kClientDependencyFailure);
  files->resources = _clientResourceAssetInfoMap;
  files->shipped = _clientStreamingAssetsManifestMessage;
  if (!files->resources) files->resourceBytes = ReadResourceManifest();
  if (!files->shipped) files->shippedBytes = ReadStreamingAssetsManifest();
  _readingManifests = true;
  // Back through the workers' own hand-over rather than the main-thread queue: it keeps the
  // manager off the worker, and it is heard at the start of the next frame on any machine, where
  // the queue would be drained in this frame or the next as the worker is fast or slow, and the
  // start, which waits for the manifests, would come a frame early on one run and not the next.
  Workers::Run(
      [files] {
        files->DecodeServer();
        if (files->server) files->Decode();
      },
      Bind(this, [this, sdvHash, files] {
        _readingManifests = false;
        // A start of another version asked for meanwhile, whose routine went with the object put
        // away or never began, waits on nothing now: it comes once none runs. One that still
        // waits goes on by itself.
        const bool startWasLeft =
            _sdvHash != sdvHash && _sdvHash != _manifestSdvHash && !_sequence.IsRunning();
        TakeReadServerManifests(sdvHash, *files);
        if ((_startAfterReading || startWasLeft) && !_isInitializing) {
          _startAfterReading = false;
          if (_sdvHash != sdvHash) StartSequence(true, _sdvHash);
        }
      }));
}

void AssetManager::TakeReadServerManifests(int32_t sdvHash, const ManifestFiles& files) {
  if (files.server) return FinishServerManifests(sdvHash, files);
  // A cached copy that opens and can't be read goes, and the sequence runs once more to fetch it
  // afresh; a fresh copy that can't be read, or one that won't go, ends it.
  for (const std::string& problem : files.problems) Breadcrumb(problem);
  const std::string locationUrl = ServerLocationManifestUrl();
  DropUnreadableManifest(locationUrl, sdvHash);
  if (!files.locationWasCached || DownloadManager::IsAssetBundleCached(locationUrl, sdvHash)) {
    ReportManifestDownloadError(kLocationDownloadFailure, "");
    return AbandonInitialization(sdvHash);
  }
  _isInitializing = false;
  StartSequence(true, sdvHash);
}

Routine AssetManager::WaitForInitializationToFinish() {
  co_await NextFrame();
  const float deadline = Time::Now() + kWaitForInitializationTimout;
  while (_isInitializing && Time::Now() < deadline)
    co_await WaitSeconds(kWaitForInitializationStep);
}

/// Leaves `files` without the server's bytes when either manifest doesn't come. A cached manifest
/// may open and still hold nothing readable, its header and table whole and its entries spoiled:
/// kept, it would fail every start and every Retry, so it goes and is fetched once more.
Routine AssetManager::DownloadServerManifests(int32_t sdvHash,
                                              std::shared_ptr<ManifestFiles> files) {
  _loadingSdvHash = sdvHash;
  co_await DownloadServerDependencyManifest(sdvHash);
  if (_serverDependencyManifest) co_await DownloadLocationServerManifest(sdvHash, std::move(files));
}

Routine AssetManager::DownloadServerDependencyManifest(int32_t sdvHash) {
  const std::string dependencyUrl = ServerDependencyManifestUrl();
  std::string error;
  for (bool again = true;; again = false) {
    const bool wasCached = DownloadManager::IsAssetBundleCached(dependencyUrl, sdvHash);
    const auto dependencies =
        DownloadManager::Instance()->DownloadAssetBundle(dependencyUrl, sdvHash);
    co_await dependencies;
    _serverDependencyManifest =
        TakeAsset<BundleManifest>(dependencies->DownloadAsset(), kDependencyManifestAsset);
    error = dependencies->Error();
    if (_serverDependencyManifest) break;
    DropUnreadableManifest(dependencyUrl, sdvHash);
    if (!wasCached || !again)
      co_return ReportManifestDownloadError(kDependencyDownloadFailure, error);
    co_await NextFrame();  // until the finished download has let go of its address
  }
  Breadcrumb("Downloaded dependency server manifest");
}

Routine AssetManager::DownloadLocationServerManifest(int32_t sdvHash,
                                                     std::shared_ptr<ManifestFiles> files) {
  const std::string locationUrl = ServerLocationManifestUrl();
  std::string error;
  for (bool again = true;; again = false) {
    const bool wasCached = DownloadManager::IsAssetBundleCached(locationUrl, sdvHash);
    const auto locations = DownloadManager::Instance()->DownloadAssetBundle(locationUrl, sdvHash);
    co_await locations;
    files->serverBytes =
        BytesOf(TakeAsset<BytesAsset>(locations->DownloadAsset(), kAssetMetaInfoProtobufFileName));
    error = locations->Error();
    if (files->serverBytes && files->readLater) {
      files->locationWasCached = wasCached;
      break;
    }
    if (files->serverBytes) {
      // Read where the manifests are read, off the main thread.
      const auto read = std::make_shared<bool>(false);
      Workers::Run([files] { files->DecodeServer(); }, Bind(this, [read] { *read = true; }));
      co_await WaitUntil([read] { return *read; });
      if (files->server) break;
    }
    files->serverBytes.reset();
    DropUnreadableManifest(locationUrl, sdvHash);
    if (!wasCached || !again)
      co_return ReportManifestDownloadError(kLocationDownloadFailure, error);
    co_await NextFrame();  // until the finished download has let go of its address
  }
  Breadcrumb("Downloaded location server manifest");
}

void AssetManager::DropUnreadableManifest(const std::string& url, int32_t sdvHash) {
  if (!DownloadManager::IsAssetBundleCached(url, sdvHash)) return;
  Log::Warning("The manifest {0} opens but cannot be read; it is fetched again", url);
  BundleCache::Remove(url, Hash128::FromVersion(sdvHash));
}

void AssetManager::ReportManifestDownloadError(FormatString<std::string> pattern,
                                               std::string error) {
  if (error.empty()) error = "No Manifest";
  _initializeErrorMessage += error;
  Breadcrumb(Format<std::string>(pattern, error));
}

bool AssetManager::LoadClientDependencyManifest() {
  _clientDependencyManifest = nullptr;
  const auto bytes = Resources::Load<BytesAsset>(kBundleManifestName);
  if (!bytes) {
    Breadcrumb(kClientDependencyFailure);
    return false;
  }
  _clientDependencyManifest =
      TakeAsset<BundleManifest>(AssetBundle::FromBytes(bytes->Bytes()), kDependencyManifestAsset);
  Breadcrumb("Loaded client dependency manifest");
  return true;
}

void AssetManager::BuildManifest(int32_t sdvHash, const ManifestFiles& files) {
  for (const std::string& problem : files.problems) Breadcrumb(problem);
  _serverAssetManifestMessage = files.server;
  _clientResourceAssetInfoMap = files.resources;
  _clientStreamingAssetsManifestMessage = files.shipped;

  _manifest = AssetManifestFactory::MakeAssetManifest();
  _manifest->Initialize(_serverDependencyManifest, _clientDependencyManifest, *files.server,
                        *files.shipped, *files.resources);
  _manifestSdvHash = sdvHash;
  _LODRegistry->Configure(_manifest);
  _isInitializing = false;

  _collectionTimer.Stop();
  _collectionTimer = StartRoutine(CollectPeriodically());
}

void AssetManager::FinishServerManifests(int32_t sdvHash, const ManifestFiles& files) {
  BuildManifest(sdvHash, files);
  SetCachedSdvHash(sdvHash);
  _hasLoadedServerManifest = true;
  OnServerManifestLoaded()();
  Breadcrumb("AssetManager loaded manifests");
}

void AssetManager::AbandonInitialization(int32_t sdvHash, const std::string& error) {
  if (!error.empty()) Breadcrumb(error);
  _initializeErrorMessage += error;
  _isInitializing = false;
  ForgetRequestedVersion(sdvHash);
  OnInitializationAbandoned()();
}

/// Lets the next `Initialize` try that version again.
void AssetManager::ForgetRequestedVersion(int32_t sdvHash) {
  if (_sdvHash != sdvHash) return;
  _sdvHash = _manifestSdvHash;
  if (_manifestSdvHash == 0) _hasLoadedServerManifest = false;
}

}  // namespace Tarnix::Core
