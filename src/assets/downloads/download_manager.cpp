/*
 * Turns a path into a full address with its spaces encoded and queues the download in one of two
 * containers, local files apart from remote ones, so that neither kind takes up the other's
 * places. Callers get a handle on whichever download the container holds for that address. A
 * single registered manager owns both queues, and they exist only once it has registered. Pausing
 * stops new starts in both.
 */
#include "assets/downloads/download_manager.h"

#include "assets/downloads/downloads_container.h"
#include "assets/loaders/load_diagnostics.h"
#include "base/strings.h"
#include "client/config/app_config.h"
#include "engine/content/asset_bundle.h"
#include "engine/net/http_message.h"
#include "engine/scene/scene.h"
#include "platform/device/device_utils.h"

namespace Tarnix::Core {
namespace {

using AssetManagement::DownloadsContainer;
using Initialization::AppConfig;
using Initialization::BuildEnvironment;

constexpr char kEmptyPathError[] = "Path is empty";

std::string ContentHost(AppConfig& config) {
  BuildEnvironment environment = config.Environment();
  // These two have no content host of their own here and use that of WORKING_QA, including its
  // environment variable.
  if (environment == BuildEnvironment::LOCAL || environment == BuildEnvironment::DEV_QA) {
    environment = BuildEnvironment::WORKING_QA;
  }
  const std::string name = ToUpper(Initialization::BuildEnvironmentUtils::NameOf(environment));
  const char* configured = std::getenv(Format("GLIMMERHALL_{0}_CONTENT_HOST", name).c_str());
  // A variable that is set but empty counts as not set.
  if (configured && *configured) return configured;
  return "content." + AppConfig::DomainOf(environment);
}

}  // namespace

REGISTER_TYPE(DownloadManager);

Ref<DownloadManager> DownloadManager::Instance() {
  const std::scoped_lock lock(_lock);
  if (*_instance) return *_instance;
  // One of the loaded scenes may hold a manager that hasn't woken yet, as when whoever asks wakes
  // before it in the same activation: that one is taken, ahead of its wake.
  if (const Ref<DownloadManager> found = Scenes::FindComponent<DownloadManager>()) {
    // Registering now gives the caller working queues at once. When the manager's own wake comes,
    // Register finds it in place and keeps those queues with whatever they hold.
    found->Register();
  } else {
    const Ref<SceneObject> holder = SceneObject::Create("DownloadManager");
    Scenes::KeepAcrossLoads(*holder);
    // Adding the component wakes it, and the wake fills in the instance returned below.
    holder->AddComponent<DownloadManager>();
  }
  return *_instance;
}

bool DownloadManager::IsInstantiated() {
  return static_cast<bool>(*_instance);
}

void DownloadManager::OnWake() {
  // A second manager removes itself before it registers, so it never gets queues.
  if (*_instance && *_instance != this) return Destroy(*this);
  Register();
}

void DownloadManager::Register() {
  if (*_instance == this) return;
  *_instance = this;
  _downloads = New<DownloadsContainer>(*this, MaxActiveServerDownloads());
  _streamingAssetsDownloads = New<DownloadsContainer>(*this, MaxActiveStreamingAssetDownloads());
  Breadcrumb("DownloadManagerInstantiated");
}

void DownloadManager::OnDestroy() {
  // A duplicate has null queues and must not reach the cleanup, which would also have nothing to
  // do with the registered manager's downloads.
  if (*_instance != this) return;
  _downloads->Cleanup();
  _streamingAssetsDownloads->Cleanup();
}

std::string DownloadManager::ContentUrl() {
  AppConfig& config = *AppConfig::Instance();
  const std::string directory = config.ServerContentDirectory();
  const std::string osName = DeviceUtils::Instance()->OSName();
  if (const std::string custom = config.CustomContentUrl(); !custom.empty()) {
    // A custom address is used with whatever scheme it carries; no protocol or "/images" part is
    // added.
    return Format("{0}/{1}/{2}", custom, directory, osName);
  }
  // The external testers' host serves this game alone.
  const bool isDedicated = config.Environment() == BuildEnvironment::EXTERNAL_QA;
  return Format("{0}://{1}/images/{2}{3}", config.Protocol(), ContentHost(config),
                isDedicated ? "" : directory + "/", osName);
}

const std::string& DownloadManager::BaseUrl() {
  // Worked out once and then kept, so later changes to the configuration don't move the address.
  if (_baseUrl.empty()) _baseUrl = ContentUrl();
  return _baseUrl;
}

Ref<DownloadRequest<AssetBundle>> DownloadManager::DownloadAssetBundle(
    const std::string& fullPathToAssetBundle, int32_t version) {
  // An empty path would otherwise be joined to the base and request the base address itself.
  if (fullPathToAssetBundle.empty()) return New<DownloadRequestError<AssetBundle>>(kEmptyPathError);
  return QueueDownload<AssetBundle>(
      New<AssetBundleDownload>(PathToDownload(fullPathToAssetBundle), version));
}

Ref<DownloadRequest<AssetBundle>> DownloadManager::DownloadAssetBundle(
    const std::string& fullPathToAssetBundle, const std::string& assetBundleName, Hash128 hash,
    uint32_t crc) {
  if (fullPathToAssetBundle.empty()) return New<DownloadRequestError<AssetBundle>>(kEmptyPathError);
  // The name is encoded just as IsAssetBundleCached encodes it, so both look up the cache under
  // the same key.
  return QueueDownload<AssetBundle>(New<AssetBundleDownload>(
      PathToDownload(fullPathToAssetBundle), UrlEncodeSpaces(assetBundleName), hash, crc));
}

bool DownloadManager::IsAssetBundleCached(std::string_view assetBundleName, Hash128 hash) {
  return BundleCache::Holds(UrlEncodeSpaces(assetBundleName), hash);
}

bool DownloadManager::IsAssetBundleCached(std::string_view assetBundleName, int32_t version) {
  return IsAssetBundleCached(assetBundleName, Hash128::FromVersion(version));
}

std::string DownloadManager::UrlEncodeSpaces(std::string_view text) {
  // Only spaces change, so text that is already encoded passes through unaltered: "a b" becomes
  // "a%20b" and stays so the second time.
  return Replace(text, " ", "%20");
}

void DownloadManager::ResumeDownloading() {
  // The flag has to be cleared first, since StartNextDownload returns at once while it is set.
  _isPaused = false;
  StartNextDownload();
}

void DownloadManager::StartNextDownload() {
  if (_isPaused) return;
  _downloads->StartNextDownload();
  _streamingAssetsDownloads->StartNextDownload();
}

std::string DownloadManager::JoinToBase(const std::string& path) {
  if (path.starts_with('/')) return path;
  return BaseUrl() + (BaseUrl().ends_with('/') ? "" : "/") + path;
}

std::string DownloadManager::PathToDownload(const std::string& path) {
  return UrlEncodeSpaces(path.find("://") != std::string::npos ? path : JoinToBase(path));
}

Ref<Download> DownloadManager::Enqueue(const Ref<Download>& download) {
  const bool isLocal = download->Url().find("file://") != std::string::npos;
  // If the address is already queued or running, the earlier download comes back and the new one
  // is dropped, so the earlier one's hash and checksum apply.
  const Ref<Download> kept =
      (isLocal ? _streamingAssetsDownloads : _downloads)->QueueDownload(download);
  StartNextDownload();
  return kept;
}

}  // namespace Tarnix::Core
