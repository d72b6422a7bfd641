#pragma once

#include <string>

#include "core/routines/async_request.h"
#include "engine/authoring/read_context.h"
#include "engine/forward.h"
#include "engine/scene/routine.h"

namespace Tarnix::Core {

/// The type to ask for when any object will do.
inline WantedType AnyAssetType() {
  return WantedType::Of<Object>();
}

/// One load of one asset. Poll it or `co_await` it, then read `Error` and `Asset`. An asset that
/// its source lacks gives neither.
class AssetLoadRequest : public IAsyncRequest, public IWaitable {
 public:
  /// Empty when nothing was loaded, or it isn't a `T`.
  template <class T>
  Ref<T> Asset() const {
    return As<T>(LoadedObject());
  }
  virtual Ref<Object> LoadedObject() const = 0;

  std::string Error() const override { return {}; }
  bool IsFinished() const override { return true; }
  float Progress() const override { return 1; }
  bool KeepWaiting() final { return !IsFinished(); }
};

class AssetLoadRequestError final : public AssetLoadRequest {
 public:
  explicit AssetLoadRequestError(std::string errorMessage)
      : _errorMessage(std::move(errorMessage)) {}

  std::string Error() const override { return _errorMessage; }
  Ref<Object> LoadedObject() const override { return nullptr; }

 private:
  std::string _errorMessage;
};

/// A load from a bundle that ended inside the call, or one whose engine load has ended.
class AssetBundleLoadRequest final : public AssetLoadRequest {
 public:
  explicit AssetBundleLoadRequest(Ref<Object> obj) : Obj(std::move(obj)) {}

  Ref<Object> LoadedObject() const override { return Obj; }

 private:
  Ref<Object> Obj;  // may be none
};

/// A load that the engine finishes on a later frame. One class serves the bundles' loads
/// (AssetBundleAsyncLoadRequest) and the built-in resources' (ResourcesAsyncLoadRequest), which
/// are alike in all but the name that each gives the engine's load it keeps.
class AsyncLoadRequest final : public AssetLoadRequest {
 public:
  explicit AsyncLoadRequest(Ref<AssetRequest> request) : _request(std::move(request)) {}

  bool IsFinished() const override;
  float Progress() const override;
  Ref<Object> LoadedObject() const override;

 private:
  Ref<AssetRequest> _request;
};

/// Stands in for the load of an asset whose bundle is still on its way.
class DelayedAssetLoadRequest final : public AssetLoadRequest {
 public:
  static constexpr char kCancelError[] = "Error: Canceled before delayed load request started";

  DelayedAssetLoadRequest(std::string assetName, const WantedType& assetType)
      : _assetName(std::move(assetName)), _assetType(assetType) {}

  const std::string& AssetName() const { return _assetName; }
  const WantedType& AssetType() const { return _assetType; }
  void CancelRequest() { _canceled = true; }

  std::string Error() const override;
  bool IsFinished() const override;
  float Progress() const override;
  Ref<Object> LoadedObject() const override;

  /// The real load, once the bundle is there.
  Ref<AssetLoadRequest> DelayedLoadRequest;

 private:
  std::string _assetName;
  WantedType _assetType;
  bool _canceled = false;
};

}  // namespace Tarnix::Core
