#pragma once

#include <map>
#include <string>
#include <typeindex>

#include "assets/loaders/asset_load_request.h"
#include "base/function_ref.h"
#include "core/routines/coroutine_helper.h"
#include "engine/forward.h"

namespace Tarnix::Core {

/// A source of assets: one bundle that is in memory, or the built-in resources. Asking again for
/// the same name and type gives the same request, whichever way it was asked for first.
class IAssetLoader : public virtual Object {
 public:
  virtual const std::string& Name() const = 0;
  virtual Ref<AssetLoadRequest> LoadAsset(const std::string& assetName, const WantedType& type) = 0;
  virtual Ref<AssetLoadRequest> LoadAssetAsync(const std::string& assetName,
                                               const WantedType& type) = 0;
  virtual void LoadAllAssets() = 0;
  virtual Ref<AsyncOperation> LoadAllAssetsAsync() = 0;
  /// Returns whether the whole source was idle for longer than `unloadTime`, and so has gone.
  virtual bool UnloadIfNecessary(float unloadTime, bool unloadAllLoadedObjects) = 0;
  /// Loads one asset a frame.
  virtual Routine PreloadAssets() = 0;
  virtual void Unload(bool unloadAllLoadedObjects) = 0;
  /// Forgets one request; false when there was none.
  virtual bool UnloadAsset(const std::string& assetName, const WantedType& type) = 0;
  virtual float LastAccessTime() const = 0;
  virtual void UpdateLastAccessTime() = 0;
};

/// One asset of a loader, loaded or on its way. Every caller of it gets the same request.
class IAssetLoaderAsset : public virtual Object {
 public:
  virtual float LastAccessTime() const = 0;
  virtual void SetLastAccessTime(float time) = 0;
  virtual const Ref<AssetLoadRequest>& Request() const = 0;
  virtual void Load(const std::string& assetName, const WantedType& type) = 0;
  /// Lets go of whatever the asset still waits for.
  virtual void Cleanup() = 0;
};

/// What every kind of asset keeps: when it was last asked for, and its callers' request.
class LoaderAsset : public IAssetLoaderAsset {
 public:
  float LastAccessTime() const override { return _lastAccessTime; }
  void SetLastAccessTime(float time) override { _lastAccessTime = time; }
  const Ref<AssetLoadRequest>& Request() const override { return _request; }
  void Cleanup() override {}

 protected:
  /// A use of the object, which may be none, that is there from now on.
  void Hold(Ref<Object> object);
  /// The finished request of the loader's own kind over what was loaded.
  virtual Ref<AssetLoadRequest> MakeFinishedRequest(Ref<Object> object) const;

  float _lastAccessTime = 0;
  Ref<AssetLoadRequest> _request;
};

/// An asset that the engine loads over later frames. Its callers get a request over the engine's
/// load until a routine sees that load end; from then on they get a finished request over what it
/// loaded. Cleaning up stops that routine, so the asset stays as it is.
class AsyncLoaderAsset : public LoaderAsset {
 public:
  void Cleanup() override;

 protected:
  void Await(Ref<AssetRequest> asyncRequest);

  Ref<CoroutineHelper> _coroutine;
  Ref<AssetRequest> _asyncRequest;
};

/// A routine that ends when the request has finished.
Routine WhileLoading(Ref<AssetLoadRequest> request);

/// The assets that a loader was asked for, by key and type.
class CachedAssets {
 public:
  /// The request of the asset kept under that key and type, which counts as a use of it; or else
  /// that of the asset `make` gives, once it has loaded `assetName` and is kept.
  Ref<AssetLoadRequest> GetOrLoad(const std::string& key, const std::string& assetName,
                                  const WantedType& type,
                                  FunctionRef<Ref<IAssetLoaderAsset>()> make);
  /// Keeps an asset under its object's own class, in place of what was kept there.
  void Store(const std::string& key, const Object& object, Ref<IAssetLoaderAsset> asset);
  /// Cleans up the asset and forgets it; false when there was none.
  bool Remove(const std::string& key, const WantedType& type);
  bool Remove(const std::string& key, std::type_index type);
  void RemoveIdleSince(float time);
  void Clear();

 private:
  std::map<std::string, std::map<std::type_index, Ref<IAssetLoaderAsset>>> _assets;
};

/// Whether the server wants assets read without holding up the frame.
bool UsesAsyncLoading();

}  // namespace Tarnix::Core
