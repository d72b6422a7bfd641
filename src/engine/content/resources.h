#pragma once

#include <string>
#include <string_view>

#include "engine/authoring/read_context.h"
#include "engine/scene/async_operation.h"

namespace Tarnix {

/// A load that finishes at the start of the next frame.
class AssetRequest final : public AsyncOperation {
 public:
  static Ref<AssetRequest> Start(Delegate<Ref<Object>()> load);

  /// Empty until it is done, and when there is no such asset.
  const Ref<Object>& Result() const { return _result; }

 private:
  Ref<Object> _result;
};

/// The content that is built into the application. Only the last part of a path counts, and the
/// extension may be left out. A template loads as a `SceneObject`, raw bytes as a `BytesAsset`.
/// What doesn't exist loads as empty, and is no error.
namespace Resources {

/// `WantedType::Of<Object>()` takes anything.
Ref<Object> Load(std::string_view path, const WantedType& wanted);
Ref<AssetRequest> LoadAsync(std::string path, const WantedType& wanted);

template <class T>
Ref<T> Load(std::string_view path) {
  return As<T>(Load(path, WantedType::Of<T>()));
}

/// Frees the assets, built in or of bundles, that nothing refers to any more.
Ref<AsyncOperation> UnloadUnused();

/// The "file://" address of the folder that holds the shipped bundles, platform by platform.
std::string StreamingAssetsPath();

}  // namespace Resources
}  // namespace Tarnix
