/*
 * Carries one transfer from its start to its result, with its state held in the request, the
 * canceled and started bits, the disposed flag and the failure text. The base class drives that
 * state and leaves making, aborting and reading the request to virtual methods, which the bundle
 * download replaces to go through the bundle cache. The asset can be read only between the end of
 * the request and disposal.
 */
#include "assets/downloads/download.h"

#include "base/log.h"
#include "engine/audio/audio_clip.h"
#include "engine/content/baked_asset.h"
#include "engine/content/bundle_request.h"
#include "engine/graphics/texture.h"
#include "engine/net/http.h"

namespace Tarnix::Core {

void Download::StartRequest() {
  // A download canceled while still queued gets here already disposed of. It makes no request and
  // counts as finished, so its waiters are released.
  if (_disposed) return Log::Warning("Trying to start a disposed download request: {0}", _url);
  _request = CreateRequest(_url);
  _requestStateMask |= kStartedBit;
}

void Download::CancelRequest() {
  // Error looks at this bit before the disposed flag, so a canceled download reports the
  // cancellation although it is disposed of too.
  _requestStateMask |= kCanceledBit;
  Dispose();
}

void Download::Fail(std::string error) {
  // The text must not be empty, because with no request left it is the only sign that the download
  // has ended.
  _failure = error.empty() ? "The request could not be made" : std::move(error);
  _request = nullptr;
}

void Download::Dispose() {
  if (_request) AbortRequest();
  _request = nullptr;
  _disposed = true;
}

// Disposed of, it has ended for good: one who reads it late is told so rather than left waiting.
bool Download::IsFinished() {
  return IsCanceled() || _disposed || !_failure.empty() || (_request && _request->IsDone());
}

float Download::Progress() const {
  // Without a request, 0 means not started yet and 1 means ended.
  if (!_request) return IsCanceled() || _disposed || !_failure.empty() ? 1 : 0;
  return _request->IsDone() ? 1 : RequestProgress();
}

std::string Download::Error() const {
  if (IsCanceled()) return kCanceledError;
  if (_disposed) return kDisposedError;
  const std::string error = _request ? RequestError() : _failure;
  return error.empty() ? "" : Format("{0}\n{1}", _url, error);
}

int64_t Download::BytesDownloaded() const {
  return _request && Error().empty() ? Transfer().BytesDownloaded() : 0;
}

Ref<AsyncOperation> Download::CreateRequest(const std::string& url) {
  return Http::Send({.url = url});
}

void Download::AbortRequest() {
  Transfer().Abort();
}

float Download::RequestProgress() const {
  return Transfer().DownloadProgress();
}

std::string Download::RequestError() const {
  return Transfer().Response().errorText;
}

Ref<Object> Download::ReadAsset(const std::type_info& type) {
  const std::string& body = Transfer().Response().body;
  if (type == typeid(BytesAsset)) return New<BytesAsset>(body);
  if (type == typeid(Texture)) return Texture::Decode(body);
  if (type != typeid(AudioClip)) return nullptr;
  try {
    // A body that can't be parsed as WAV gives null while Error stays empty, so callers have to
    // check the asset as well.
    return AudioClip::FromWav(_url, body);
  } catch (const FormatError&) {
    return nullptr;
  }
}

HttpTransfer& Download::Transfer() const {
  // The cast relies on CreateRequest having made an HttpTransfer. A subclass that makes another
  // kind of request must replace the four methods that read it too.
  return *Cast<HttpTransfer>(_request);
}

AssetBundleDownload::AssetBundleDownload(std::string url, int32_t version)
    : Download(std::move(url)), _version(version), _hash(Hash128::FromVersion(version)) {}

AssetBundleDownload::AssetBundleDownload(std::string url, std::string assetBundleName, Hash128 hash,
                                         uint32_t crc)
    : Download(std::move(url)),
      _assetBundleName(std::move(assetBundleName)),
      _hash(hash),
      _crc(crc),
      _retryIfNecessary(BundleCache::Holds(_assetBundleName, hash)) {}

bool AssetBundleDownload::IsFinished() {
  if (!Download::IsFinished()) return false;
  // Polling has a side effect here: the first failure with a cached copy drops the bundle's
  // versions, starts a new request and answers false. The exchange comes last in the condition, so
  // only a failed request uses up the retry, and a second failure ends the download.
  if (IsCanceled() || !Request() || !Request()->Failed() ||
      !std::exchange(_retryIfNecessary, false))
    return true;
  BundleCache::RemoveAllVersions(_assetBundleName);
  StartRequest();
  return false;
}

Ref<AsyncOperation> AssetBundleDownload::CreateRequest(const std::string& url) {
  // The device's cache keeps a numbered version as the hash that stands for it.
  if (_version != kNoVersion) return BundleRequest::Send(url, Hash128::FromVersion(_version));
  return BundleRequest::Send(url, _hash, _crc);
}

void AssetBundleDownload::AbortRequest() {
  Transfer().Abort();
}

float AssetBundleDownload::RequestProgress() const {
  return Transfer().DownloadProgress();
}

std::string AssetBundleDownload::RequestError() const {
  return Transfer().Error();
}

Ref<Object> AssetBundleDownload::ReadAsset(const std::type_info& type) {
  return type == typeid(AssetBundle) ? Transfer().TakeBundle() : nullptr;
}

BundleRequest& AssetBundleDownload::Transfer() const {
  return *Cast<BundleRequest>(Request());
}

std::string AssetLoaderDownloadRequest::Error() const {
  return _request->Error();
}

bool AssetLoaderDownloadRequest::IsFinished() const {
  return _request->IsFinished();
}

float AssetLoaderDownloadRequest::Progress() const {
  return _request->Progress();
}

Ref<Object> AssetLoaderDownloadRequest::LoadedObject() const {
  // The shared handle keeps the bundle it read first, so repeated calls return the same one.
  return _request->DownloadAsset();
}

}  // namespace Tarnix::Core
