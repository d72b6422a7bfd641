/*
 * Offers the built-in resources through the same kind of cache as a bundle's loader, but has no
 * bundle to give up: idle time removes single entries, never the loader. `ResourcesUtils::Load`
 * goes round that cache and makes a new instance on each call that finds its template.
 */
#include "assets/loaders/resources_loader.h"

#include "base/log.h"
#include "engine/content/resources.h"
#include "engine/runtime/time.h"

namespace Tarnix::Core {
namespace {

constexpr char kLoadAllError[] = "Should not try to load all assets in resources";

}  // namespace

// The path is the key as it stands, so case and folders count: `UI/Icon` and `ui/icon` are two
// entries.
Ref<AssetLoadRequest> ResourcesLoader::LoadAsset(const std::string& assetName,
                                                 const WantedType& type) {
  return _cachedAssets.GetOrLoad(assetName, assetName, type,
                                 [] { return New<SynchronousAsset>(); });
}

Ref<AssetLoadRequest> ResourcesLoader::LoadAssetAsync(const std::string& assetName,
                                                      const WantedType& type) {
  return _cachedAssets.GetOrLoad(assetName, assetName, type,
                                 [] { return New<AsynchronousAsset>(); });
}

void ResourcesLoader::LoadAllAssets() {
  throw NotImplementedError(kLoadAllError);
}

Ref<AsyncOperation> ResourcesLoader::LoadAllAssetsAsync() {
  throw NotImplementedError(kLoadAllError);
}

// At time 100 with an `unloadTime` of 30, entries last asked for before 70 go. The result is false
// even then, since it tells of the whole loader.
bool ResourcesLoader::UnloadIfNecessary(float unloadTime, bool) {
  _cachedAssets.RemoveIdleSince(Time::Now() - unloadTime);
  return false;
}

// Reads as used just now, so a caller that compares times doesn't find the loader idle.
float ResourcesLoader::LastAccessTime() const {
  return Time::Now();
}

void ResourcesLoader::SynchronousAsset::Load(const std::string& assetName, const WantedType& type) {
  _asset = Resources::Load(assetName, type);
  Hold(_asset);
}

void ResourcesLoader::AsynchronousAsset::Load(const std::string& assetName,
                                              const WantedType& type) {
  Await(Resources::LoadAsync(assetName, type));
}

Ref<SceneObject> ResourcesUtils::Load(const std::string& path, const Ref<SceneObject>& parent,
                                      bool worldPositionStays) {
  const Ref<SceneObject> prefab = Resources::Load<SceneObject>(path);
  if (!prefab) {
    Log::Error("Failed to load path: {0} in ResourcesUtils.Load!", path);
    return nullptr;
  }
  const Ref<SceneObject> instance = Instantiate(*prefab);
  if (instance && parent)
    instance->SetParent(parent, worldPositionStays ? Keep::World : Keep::Local);
  return instance;
}

}  // namespace Tarnix::Core
