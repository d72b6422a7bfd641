#pragma once

#include "assets/loaders/asset_loader.h"
#include "engine/forward.h"

namespace Tarnix::Core {

using AssetBundleAsyncLoadRequest = AsyncLoadRequest;

/// One bundle that is in memory. Once unloaded it answers every request with nothing.
class AssetBundleLoader final : public IAssetLoader {
 public:
  AssetBundleLoader(Ref<AssetBundle> bundle, std::string name);

  /// The file name in lower case.
  static std::string NormalizedKey(std::string_view assetName);

  const std::string& Name() const override { return _name; }
  Ref<AssetLoadRequest> LoadAsset(const std::string& assetName, const WantedType& type) override;
  Ref<AssetLoadRequest> LoadAssetAsync(const std::string& assetName,
                                       const WantedType& type) override;
  void LoadAllAssets() override;
  Ref<AsyncOperation> LoadAllAssetsAsync() override;
  bool UnloadIfNecessary(float unloadTime, bool unloadAllLoadedObjects) override;
  Routine PreloadAssets() override;
  void Unload(bool unloadAllLoadedObjects) override;
  bool UnloadAsset(const std::string& assetName, const WantedType& type) override;
  float LastAccessTime() const override { return _lastAccessTime; }
  void UpdateLastAccessTime() override;

  /// Loaded from the bundle inside the call.
  class SynchronousAsset final : public LoaderAsset {
   public:
    explicit SynchronousAsset(Ref<AssetBundle> bundle) : _bundle(std::move(bundle)) {}
    void Load(const std::string& assetName, const WantedType& type) override;

   private:
    Ref<Object> _asset;
    Ref<AssetBundle> _bundle;
  };

  /// Loaded by the engine over later frames.
  class AsynchronousAsset final : public AsyncLoaderAsset {
   public:
    explicit AsynchronousAsset(Ref<AssetBundle> bundle) : _bundle(std::move(bundle)) {}
    void Load(const std::string& assetName, const WantedType& type) override;

   private:
    Ref<AssetBundle> _bundle;
  };

  /// An object that preloading gave; there is nothing more to load.
  class PreloadedAsset final : public LoaderAsset {
   public:
    explicit PreloadedAsset(Ref<Object> asset);
    void Load(const std::string&, const WantedType&) override {}

   private:
    Ref<Object> _asset;
  };

 private:
  void Preload(const std::string& assetName);
  void StorePreloaded(const std::string& key, const Ref<Object>& object);

  CachedAssets _cachedAssets;
  Ref<AssetBundle> _bundle;
  std::string _name;
  float _lastAccessTime;
};

namespace AssetBundleLoaderFactory {

Ref<IAssetLoader> MakeAssetBundleLoader(Ref<AssetBundle> assetBundle, std::string name);

}  // namespace AssetBundleLoaderFactory
}  // namespace Tarnix::Core
