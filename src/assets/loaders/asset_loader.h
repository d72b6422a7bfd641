#pragma once

#include <map>
#include <string>
#include <typeindex>

#include "assets/loaders/asset_load_request.h"
#include "base/function_ref.h"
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

/// The requests that a loader has answered, by name and type, and when each was last asked for.
class CachedAssets {
 public:
  /// The request that is kept, or else the one that `load` starts.
  Ref<AssetLoadRequest> GetOrLoad(std::string name, const WantedType& type,
                                  FunctionRef<Ref<AssetLoadRequest>()> load);
  /// Keeps a loaded object under its own class.
  void Store(std::string name, const Ref<Object>& object);

  /// Puts a finished load in place of the request kept under that name and type.
  void Settle(std::string name, const WantedType& type, Ref<AssetLoadRequest> finished);
  bool Remove(std::string name, const WantedType& type);
  void RemoveIdleSince(float time);
  void Clear() { _entries.clear(); }

 private:
  struct Entry {
    Ref<AssetLoadRequest> request;
    float lastAccessTime = 0;
  };

  std::map<std::pair<std::string, std::type_index>, Entry> _entries;
};

/// Whether the server wants assets read without holding up the frame.
bool UsesAsyncLoading();

}  // namespace Tarnix::Core
