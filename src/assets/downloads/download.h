#pragma once

#include <string>

#include "assets/loaders/asset_load_request.h"
#include "core/lifecycle/disposable.h"
#include "engine/content/bundle_cache.h"
#include "engine/forward.h"

namespace Tarnix::Core {

/// One transfer of one address. The download manager disposes of it two frames after it has ended,
/// so read its result in the frame in which it finishes.
class Download : public IWaitable, public IDisposable {
 public:
  static constexpr char kCanceledError[] = "This request was canceled";
  static constexpr char kDisposedError[] =
      "This request has been disposed, and should not be accessed.";
  /// The bits of the request's state.
  static constexpr int kCanceledBit = 1;
  static constexpr int kStartedBit = 2;

  explicit Download(std::string url) : _url(std::move(url)) {}

  const std::string& Url() const { return _url; }
  /// Empty until it starts, and once it is disposed of.
  const Ref<AsyncOperation>& Request() const { return _request; }

  void StartRequest();
  void CancelRequest();
  /// Ends it as failed, for a request that couldn't be made.
  void Fail(std::string error);

  // The operations that a kind of download may replace, in the order of their slots.
  bool KeepWaiting() final { return !IsFinished(); }
  void Dispose() override;
  virtual int64_t BytesDownloaded() const;
  virtual bool IsFinished();

  bool IsStarted() const { return (_requestStateMask & kStartedBit) != 0; }
  bool IsCanceled() const { return (_requestStateMask & kCanceledBit) != 0; }
  float Progress() const;
  std::string Error() const;

  /// The body as an `AssetBundle` (of a bundle download), `BytesAsset`, `Texture` or `AudioClip`.
  /// Each call makes a new one.
  template <class T>
  Ref<T> GetAsset() {
    return As<T>(IsFinished() && Error().empty() ? ReadAsset(typeid(T)) : nullptr);
  }

 protected:
  virtual Ref<AsyncOperation> CreateRequest(const std::string& url);
  // These four need a request.
  virtual void AbortRequest();
  virtual float RequestProgress() const;
  virtual std::string RequestError() const;
  virtual Ref<Object> ReadAsset(const std::type_info& type);

 private:
  HttpTransfer& Transfer() const;

  std::string _url;
  Ref<AsyncOperation> _request;
  bool _disposed = false;
  int _requestStateMask = 0;
  std::string _failure;
};

/// A bundle, through the device's bundle cache.
class AssetBundleDownload final : public Download {
 public:
  /// The version of a download that is known by its hash.
  static constexpr int32_t kNoVersion = -1;

  AssetBundleDownload(std::string url, int32_t version);
  /// If the cached copy turns out to be damaged, it is fetched once more.
  AssetBundleDownload(std::string url, std::string assetBundleName, Hash128 hash, uint32_t crc);

  /// For a numbered version, the hash that stands for it.
  Hash128 Hash() const { return _hash; }
  bool IsFinished() override;
  int64_t BytesDownloaded() const override { return 0; }

 private:
  Ref<AsyncOperation> CreateRequest(const std::string& url) override;
  void AbortRequest() override;
  float RequestProgress() const override;
  std::string RequestError() const override;
  Ref<Object> ReadAsset(const std::type_info& type) override;
  BundleRequest& Transfer() const;

  std::string _assetBundleName;
  int32_t _version = kNoVersion;
  Hash128 _hash;
  uint32_t _crc = 0;
  bool _retryIfNecessary = false;
};

/// A caller's handle on a download, which other callers of the same address share.
template <class T>
class DownloadRequest : public IAsyncRequest, public IWaitable {
 public:
  explicit DownloadRequest(Ref<Download> download) : _download(std::move(download)) {}

  bool KeepWaiting() final { return !IsFinished(); }
  std::string Error() const override { return _download->Error(); }
  /// This handle's own: unloading its bundle leaves those of the others open.
  virtual Ref<T> DownloadAsset() {
    if (!_asset) _asset = _download->GetAsset<T>();
    return _asset;
  }
  bool IsFinished() const override { return _download->IsFinished(); }
  float Progress() const override { return _download->Progress(); }

 private:
  Ref<Download> _download;
  Ref<T> _asset;
};

/// A download that was refused before it began.
template <class T>
class DownloadRequestError final : public DownloadRequest<T> {
 public:
  explicit DownloadRequestError(std::string errorMessage)
      : DownloadRequest<T>(nullptr), _errorMessage(std::move(errorMessage)) {}

  std::string Error() const override { return _errorMessage; }
  bool IsFinished() const override { return true; }
  float Progress() const override { return 1; }
  Ref<T> DownloadAsset() override { return nullptr; }

 private:
  std::string _errorMessage;
};

/// A bundle's download as the load of an asset, which is the bundle itself.
class AssetLoaderDownloadRequest final : public AssetLoadRequest {
 public:
  explicit AssetLoaderDownloadRequest(Ref<DownloadRequest<AssetBundle>> request)
      : _request(std::move(request)) {}

  const Ref<DownloadRequest<AssetBundle>>& GetDownloadRequest() const { return _request; }
  std::string Error() const override;
  bool IsFinished() const override;
  float Progress() const override;
  Ref<Object> LoadedObject() const override;

 private:
  Ref<DownloadRequest<AssetBundle>> _request;
};

}  // namespace Tarnix::Core
