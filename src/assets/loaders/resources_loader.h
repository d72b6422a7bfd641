#pragma once

#include "assets/loaders/asset_loader.h"
#include "core/scene/game_object_extensions.h"

namespace Tarnix::Core {

/// A built-in load that ended inside the call. One that found nothing is finished all the same,
/// with no error and no asset.
class ResourcesLoadRequest final : public AssetLoadRequest {
 public:
  explicit ResourcesLoadRequest(Ref<Object> loaded) : obj(std::move(loaded)) {}

  Ref<Object> LoadedObject() const override { return obj; }

  /// What was loaded, if anything.
  const Ref<Object> obj;
};

using ResourcesAsyncLoadRequest = AsyncLoadRequest;

/// The built-in resources as one more loader. It never goes idle itself; its entries do.
class ResourcesLoader final : public IAssetLoader {
 public:
  explicit ResourcesLoader(std::string name) : _name(std::move(name)) {}

  const std::string& Name() const override { return _name; }
  Ref<AssetLoadRequest> LoadAsset(const std::string& assetName, const WantedType& type) override;
  Ref<AssetLoadRequest> LoadAssetAsync(const std::string& assetName,
                                       const WantedType& type) override;
  /// These two throw `NotImplementedError`.
  void LoadAllAssets() override;
  Ref<AsyncOperation> LoadAllAssetsAsync() override;
  bool UnloadIfNecessary(float unloadTime, bool unloadAllLoadedObjects) override;
  Routine PreloadAssets() override { return {}; }
  void Unload(bool) override { _cachedAssets.Clear(); }
  bool UnloadAsset(const std::string& assetName, const WantedType& type) override {
    return _cachedAssets.Remove(assetName, type);
  }
  float LastAccessTime() const override;
  void UpdateLastAccessTime() override {}

  /// Loaded from the built-in resources inside the call.
  class SynchronousAsset final : public LoaderAsset {
   public:
    void Load(const std::string& assetName, const WantedType& type) override;

   private:
    Ref<AssetLoadRequest> MakeFinishedRequest(Ref<Object> object) const override {
      return New<ResourcesLoadRequest>(std::move(object));
    }

    Ref<Object> _asset;
  };

  /// Loaded by the engine over later frames.
  class AsynchronousAsset final : public AsyncLoaderAsset {
   public:
    void Load(const std::string& assetName, const WantedType& type) override;

   private:
    Ref<AssetLoadRequest> MakeFinishedRequest(Ref<Object> object) const override {
      return New<ResourcesLoadRequest>(std::move(object));
    }
  };

 private:
  std::string _name;
  CachedAssets _cachedAssets;
};

namespace ResourcesUtils {

/// An instance of a built-in template. A missing one is logged as an error, and gives nothing.
Ref<SceneObject> Load(const std::string& path, const Ref<SceneObject>& parent = nullptr,
                      bool worldPositionStays = false);

/// The same for its component. An instance without it is destroyed, rather than left standing
/// empty under the parent, and the error is thrown.
template <class T>
Ref<T> Load(const std::string& path, const Ref<SceneObject>& parent = nullptr,
            bool worldPositionStays = false) {
  const Ref<SceneObject> instance = Load(path, parent, worldPositionStays);
  return instance ? ComponentExtensions::TakeRequiredComponent<T>(*instance) : nullptr;
}

}  // namespace ResourcesUtils
}  // namespace Tarnix::Core
