#pragma once

#include <cstdint>
#include <string>

#include "engine/content/asset_bundle.h"

namespace Tarnix {

class HttpTransfer;

/// Gets a bundle from the device's cache or else from its address, in which case it is checked and
/// then stored. A copy in the cache is opened at once, so the request is done (or failed, for a
/// damaged copy) when `Send` returns; one fetched from its address ends on a later frame.
class BundleRequest final : public AsyncOperation {
 public:
  /// A `crc` of 0 isn't checked. For a numbered version use `Hash128::FromVersion`.
  static Ref<BundleRequest> Send(std::string url, Hash128 version, uint32_t crc = 0);

  /// For `Send`.
  BundleRequest(std::string url, Hash128 version, uint32_t crc);

  /// Empty unless it failed. A damaged copy in the cache fails the request and is removed.
  const std::string& Error() const { return _error; }
  /// The opened bundle, once it is done.
  const Ref<AssetBundle>& Bundle() const { return _bundle; }
  /// For callers who share the request and each unload their own: `Bundle` the first time, and
  /// another opening of it after that.
  Ref<AssetBundle> TakeBundle();
  float DownloadProgress() const;

  /// Fails it now, unless it is done already.
  void Abort();

 private:
  void OpenCached();
  void OnTransferDone();
  std::string FaultOf(const std::shared_ptr<const Pack>& pack) const;
  void Succeed(const std::shared_ptr<const Pack>& pack);
  void FailWith(std::string error);

  std::string _url;
  Hash128 _version;
  uint32_t _crc;
  Weak<HttpTransfer> _transfer;
  Ref<AssetBundle> _bundle;
  std::shared_ptr<const Pack> _pack;
  bool _isBundleTaken = false;
  std::string _error;
};

}  // namespace Tarnix
