#pragma once

#include <mutex>
#include <string>

#include "assets/downloads/download.h"
#include "base/static.h"
#include "core/text/string_utils.h"
#include "engine/scene/component.h"

namespace Tarnix::Core {

namespace AssetManagement {
class DownloadsContainer;
}

/// Fetches every file that has an address: bundles, manifests and pictures. Requests for the same
/// address share a transfer, and remote and local ones wait in queues of their own. It never
/// retries.
class DownloadManager final : public Behaviour {
 public:
  static constexpr int kDefaultMaxActiveServerDownloads = 2;
  static constexpr int kDefaultMaxActiveStreamingAssetDownloads = 50;
  static constexpr int kDefaultVersion = 1;

  /// The one of the loaded scenes, or else one made on first use that survives scene loads.
  static Ref<DownloadManager> Instance();
  static bool IsInstantiated();

  /// The content host is a deployment setting: the variable GLIMMERHALL_PROD_CONTENT_HOST, and so
  /// on for each environment.
  static std::string ContentUrl();
  /// `ContentUrl` as of the first use.
  const std::string& BaseUrl();
  void SetBaseUrl(std::string url) { _baseUrl = std::move(url); }

  /// A path without "://" is relative to `BaseUrl`.
  Ref<DownloadRequest<AssetBundle>> DownloadAssetBundle(const std::string& fullPathToAssetBundle,
                                                        int32_t version = kDefaultVersion);
  Ref<DownloadRequest<AssetBundle>> DownloadAssetBundle(const std::string& fullPathToAssetBundle,
                                                        const std::string& assetBundleName,
                                                        Hash128 hash, uint32_t crc);

  /// Such addresses come from outside, so anything but HTTP and HTTPS fails at once.
  template <class T>
  Ref<DownloadRequest<T>> DownloadAsset(const std::string& fullPathToAsset, bool useBasePath) {
    const std::string url =
        UrlEncodeSpaces(useBasePath ? JoinToBase(fullPathToAsset) : fullPathToAsset);
    if (!Core::StringExtensions::CheckValidURL(url))
      return New<DownloadRequestError<T>>(url + "\nOnly HTTP and HTTPS addresses are fetched");
    return QueueDownload<T>(New<Download>(url));
  }

  template <class T>
  Ref<DownloadRequest<T>> QueueDownload(const Ref<Download>& download) {
    return New<DownloadRequest<T>>(Enqueue(download));
  }

  static bool IsAssetBundleCached(std::string_view assetBundleName, Hash128 hash);
  static bool IsAssetBundleCached(std::string_view assetBundleName, int32_t version);
  static std::string UrlEncodeSpaces(std::string_view text);

  /// Transfers that are running go on.
  void PauseDownloading() { _isPaused = true; }
  void ResumeDownloading();
  bool IsPaused() const { return _isPaused; }
  void StartNextDownload();
  int MaxActiveServerDownloads() const { return kDefaultMaxActiveServerDownloads; }
  int MaxActiveStreamingAssetDownloads() const { return kDefaultMaxActiveStreamingAssetDownloads; }

  void OnWake() override;
  void OnDestroy() override;

 private:
  static inline Static<Ref<DownloadManager>> _instance;
  /// Held while the manager is looked for and made. Making it wakes it, which may ask again.
  static inline std::recursive_mutex _lock;
  /// Makes it the manager, with its two queues.
  void Register();
  std::string JoinToBase(const std::string& path);
  std::string PathToDownload(const std::string& path);
  Ref<Download> Enqueue(const Ref<Download>& download);

  bool _isPaused = false;
  Ref<AssetManagement::DownloadsContainer> _downloads;
  Ref<AssetManagement::DownloadsContainer> _streamingAssetsDownloads;
  std::string _baseUrl;
};

}  // namespace Tarnix::Core
