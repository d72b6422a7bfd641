#include "engine/content/bundle_request.h"

#include <filesystem>

#include "base/log.h"
#include "engine/content/pack.h"
#include "engine/net/http.h"
#include "engine/runtime/workers.h"
#include "engine/storage/files.h"

namespace Tarnix {

Ref<BundleRequest> BundleRequest::Send(std::string url, Hash128 version, uint32_t crc) {
  const auto request = New<BundleRequest>(url, version, crc);
  if (BundleCache::Holds(url, version)) {
    // A copy on the device is only mapped, so whoever waits for it goes on in this frame.
    request->OpenCached();
  } else {
    request->_transfer = Http::Send({.url = std::move(url)});
    // The transfer keeps the request alive, so an abandoned one still fills the cache.
    request->_transfer->WhenDone(Bind(request, &BundleRequest::OnTransferDone));
  }
  return request;
}

BundleRequest::BundleRequest(std::string url, Hash128 version, uint32_t crc)
    : _url(std::move(url)), _version(version), _crc(crc) {}

Ref<AssetBundle> BundleRequest::TakeBundle() {
  if (!_bundle) return nullptr;
  return std::exchange(_isBundleTaken, true) ? AssetBundle::Open(_pack) : _bundle;
}

float BundleRequest::DownloadProgress() const {
  return _transfer ? _transfer->DownloadProgress() : Progress();
}

void BundleRequest::Abort() {
  if (IsDone()) return;
  const Ref<HttpTransfer> transfer = _transfer.Lock();
  FailWith("The request was canceled");
  if (transfer) transfer->Abort();
}

void BundleRequest::OpenCached() {
  if (IsDone()) return;
  const auto pack = Pack::Map(BundleCache::PathOf(_url, _version));
  if (std::string fault = FaultOf(pack); !fault.empty()) {
    BundleCache::Remove(_url, _version);
    return FailWith(std::move(fault));
  }
  Succeed(pack);
}

void BundleRequest::OnTransferDone() {
  if (IsDone()) return;
  const Ref<HttpTransfer> transfer = std::exchange(_transfer, nullptr).Lock();
  const HttpResponse& response = transfer->Response();
  if (!response.Succeeded()) return FailWith(response.errorText);
  const auto pack = Pack::FromBytes(response.body);
  if (std::string fault = FaultOf(pack); !fault.empty()) return FailWith(std::move(fault));

  SetProgress(transfer->DownloadProgress());
  Workers::RunInOrder(
      [pack, path = BundleCache::PathOf(_url, _version)] {
        // A folder where the copy goes would refuse it at every fetch, for good. The cache's
        // folders are the cache's own, so it goes; a link goes without what it leads to.
        std::error_code unremoved;
        if (std::filesystem::is_directory(path, unremoved))
          std::filesystem::remove_all(path, unremoved);
        // The bundle is usable all the same; it will only be fetched again.
        if (const std::error_code error = Files::WriteAtomically(path, pack->Bytes())) {
          Log::Warning("Cannot keep a bundle in the cache: {0}", error.message());
        }
      },
      Bind(this, [this, pack] { Succeed(pack); }));
}

std::string BundleRequest::FaultOf(const std::shared_ptr<const Pack>& pack) const {
  if (!pack) return "The file is not an asset bundle";
  if (_crc != 0 && Crc32(pack->Bytes()) != _crc) return "The bundle's CRC doesn't match";
  return {};
}

void BundleRequest::Succeed(const std::shared_ptr<const Pack>& pack) {
  BundleCache::MarkUsed(_url, _version);
  BundleCache::EnforceLimits();
  if (IsDone()) return;
  _pack = pack;
  _bundle = AssetBundle::Open(pack);
  Finish();
}

void BundleRequest::FailWith(std::string error) {
  _error = std::move(error);
  _transfer = nullptr;
  Fail();
}

}  // namespace Tarnix
