#include "assets/loaders/resources_loader.h"

#include "base/log.h"
#include "engine/content/resources.h"
#include "engine/runtime/time.h"

namespace Tarnix::Core {
namespace {

constexpr char kLoadAllError[] = "Should not try to load all assets in resources";

}  // namespace

// A load that the engine has finished is kept from then on as a finished request over its
// object, so that later callers hold no running load.
Ref<AssetLoadRequest> ResourcesLoader::Settled(const std::string& assetName, const WantedType& type,
                                               Ref<AssetLoadRequest> request) {
  if (!Is<ResourcesAsyncLoadRequest>(request) || !request->IsFinished()) return request;
  auto finished = New<ResourcesLoadRequest>(request->LoadedObject());
  _cachedAssets.Settle(assetName, type, finished);
  return finished;
}

Ref<AssetLoadRequest> ResourcesLoader::LoadAsset(const std::string& assetName,
                                                 const WantedType& type) {
  return Settled(assetName, type, _cachedAssets.GetOrLoad(assetName, type, [&] {
    return New<ResourcesLoadRequest>(Resources::Load(assetName, type));
  }));
}

Ref<AssetLoadRequest> ResourcesLoader::LoadAssetAsync(const std::string& assetName,
                                                      const WantedType& type) {
  return Settled(assetName, type, _cachedAssets.GetOrLoad(assetName, type, [&] {
    return New<ResourcesAsyncLoadRequest>(Resources::LoadAsync(assetName, type));
  }));
}

void ResourcesLoader::LoadAllAssets() {
  throw NotImplementedError(kLoadAllError);
}

Ref<AsyncOperation> ResourcesLoader::LoadAllAssetsAsync() {
  throw NotImplementedError(kLoadAllError);
}

bool ResourcesLoader::UnloadIfNecessary(float unloadTime, bool) {
  _cachedAssets.RemoveIdleSince(Time::Now() - unloadTime);
  return false;
}

float ResourcesLoader::LastAccessTime() const {
  return Time::Now();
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
