/*
 * Serves assets out of one loaded bundle and remembers the requests, so that asking again for the
 * same name and type gives the first request. Loads go through `_cachedAssets` under a normalized
 * key and a type, and preloading fills the same cache ahead of the callers. `_bundle` doubles as
 * the state: `Unload` empties it, and from then on the loading methods find it null and hand back
 * nothing.
 */
#include "assets/loaders/asset_bundle_loader.h"

#include "base/strings.h"
#include "engine/content/asset_bundle.h"
#include "engine/runtime/time.h"

namespace Tarnix::Core {

AssetBundleLoader::AssetBundleLoader(Ref<AssetBundle> bundle, std::string name)
    : _bundle(std::move(bundle)), _name(std::move(name)), _lastAccessTime(Time::Now()) {}

// Without a slash `rfind` gives `npos`, and adding 1 wraps it to 0, so the whole name stays.
// `UI/Icons/Sword.png` gives `sword.png`; the folder plays no part, so equal file names in two
// folders share a key.
std::string AssetBundleLoader::NormalizedKey(std::string_view assetName) {
  return ToLower(assetName.substr(assetName.rfind('/') + 1));
}

Ref<AssetLoadRequest> AssetBundleLoader::LoadAsset(const std::string& assetName,
                                                   const WantedType& type) {
  if (!_bundle) return New<AssetBundleLoadRequest>(nullptr);
  return _cachedAssets.GetOrLoad(NormalizedKey(assetName), assetName, type,
                                 [&] { return New<SynchronousAsset>(_bundle); });
}

Ref<AssetLoadRequest> AssetBundleLoader::LoadAssetAsync(const std::string& assetName,
                                                        const WantedType& type) {
  if (!_bundle) return New<AssetBundleLoadRequest>(nullptr);
  return _cachedAssets.GetOrLoad(NormalizedKey(assetName), assetName, type,
                                 [&] { return New<AsynchronousAsset>(_bundle); });
}

void AssetBundleLoader::LoadAllAssets() {
  if (_bundle && !_bundle->HoldsScenes()) _bundle->LoadAll();
}

Ref<AsyncOperation> AssetBundleLoader::LoadAllAssetsAsync() {
  return _bundle ? _bundle->LoadAllAsync() : nullptr;
}

bool AssetBundleLoader::UnloadIfNecessary(float unloadTime, bool unloadAllLoadedObjects) {
  // After construction only `UpdateLastAccessTime` moves this time on; loading an asset doesn't.
  // At time 100 with an `unloadTime` of 30, a last access at 70 stays and one at 69 goes.
  if (_lastAccessTime >= Time::Now() - unloadTime) return false;
  Unload(unloadAllLoadedObjects);
  return true;
}

Routine AssetBundleLoader::PreloadAssets() {
  if (!_bundle) co_return;
  for (const std::string& assetName : _bundle->AssetNames()) {
    // `Unload` may have run during the wait for the frame, so the bundle is looked at again on
    // each turn.
    if (!_bundle) co_return;
    if (assetName.empty()) continue;  // nothing to start, so no frame to wait for
    Preload(assetName);
    co_await NextFrame();
  }
}

void AssetBundleLoader::Preload(const std::string& assetName) {
  const std::string key = NormalizedKey(assetName);
  if (!UsesAsyncLoading()) {
    // Sub-assets share the main asset's key and differ by class; of two with one class the later
    // is kept.
    for (const Ref<Object>& object : _bundle->LoadWithSubAssets(assetName))
      StorePreloaded(key, object);
    return;
  }
  const Ref<AssetRequest> asyncRequest = _bundle->LoadWithSubAssetsAsync(assetName);
  CoroutineHelper::StartCoroutine(WhileLoading(New<AssetBundleAsyncLoadRequest>(asyncRequest)),
                                  Bind(this, [this, key, asyncRequest](bool stopped) {
                                    // The bundle may be gone by the time the load ends, and its
                                    // object mustn't enter the emptied cache.
                                    if (!stopped && _bundle)
                                      StorePreloaded(key, asyncRequest->Result());
                                  }));
}

void AssetBundleLoader::StorePreloaded(const std::string& key, const Ref<Object>& object) {
  if (object) _cachedAssets.Store(key, *object, New<PreloadedAsset>(object));
}

void AssetBundleLoader::Unload(bool unloadAllLoadedObjects) {
  if (!_bundle) return;
  // The field is emptied before the call, so code that runs during it already sees the loader as
  // unloaded.
  std::exchange(_bundle, nullptr)->Unload(unloadAllLoadedObjects);
  _cachedAssets.Clear();
}

bool AssetBundleLoader::UnloadAsset(const std::string& assetName, const WantedType& type) {
  return _cachedAssets.Remove(NormalizedKey(assetName), type);
}

void AssetBundleLoader::UpdateLastAccessTime() {
  _lastAccessTime = Time::Now();
}

void AssetBundleLoader::SynchronousAsset::Load(const std::string& assetName,
                                               const WantedType& type) {
  _asset = _bundle->Load(assetName, type);
  Hold(_asset);
}

void AssetBundleLoader::AsynchronousAsset::Load(const std::string& assetName,
                                                const WantedType& type) {
  Await(_bundle->LoadAsync(assetName, type));
}

// Finished from construction on, since `Store` doesn't call `Load`.
AssetBundleLoader::PreloadedAsset::PreloadedAsset(Ref<Object> asset) : _asset(std::move(asset)) {
  Hold(_asset);
}

Ref<IAssetLoader> AssetBundleLoaderFactory::MakeAssetBundleLoader(Ref<AssetBundle> assetBundle,
                                                                  std::string name) {
  return New<AssetBundleLoader>(std::move(assetBundle), std::move(name));
}

}  // namespace Tarnix::Core
