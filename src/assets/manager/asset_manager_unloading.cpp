/*
 * Takes loaded bundles out of memory again, either on request or once they pass a time limit. A
 * requested unload runs through UnloadAssetBundle and RemoveLoader, which drop the loader from
 * _assetLoaders and can spread to dependencies and dependents. The timer and the memory warning
 * both end in UnloadAssetsPastUnloadTime, each with its own limit, and that step may also start a
 * sweep of unused resources.
 */
#include "assets/loaders/asset_loader.h"
#include "assets/manager/asset_manager.h"
#include "assets/manager/asset_manifest.h"
#include "base/static.h"
#include "core/text/string_utils.h"
#include "engine/content/resources.h"
#include "engine/runtime/time.h"

namespace Tarnix::Core {
namespace {

AssetManager::ExpiredReferencesRelease& ExpiredReferences() {
  static AssetManager::ExpiredReferencesRelease release;
  return release;
}

}  // namespace

AssetManager::ExpiredReferencesReleaseServed::ExpiredReferencesReleaseServed(
    ExpiredReferencesRelease release) {
  ExpiredReferences() = std::move(release);
}

bool AssetManager::UnloadAsset(const std::string& assetKey, const WantedType& type) {
  const Ref<AssetMetaInfoMessage> entry = FindEntryForDevice(assetKey, type);
  const Ref<IAssetLoader> loader = entry ? GetCachedLoader(entry->bundleName) : nullptr;
  // A loader is looked up only when there is an entry, so a loader here means that entry can be
  // read.
  return loader && loader->UnloadAsset(entry->assetPath, type);
}

bool AssetManager::UnloadAndRemoveAssetBundleIfPossible(const std::string& assetBundleName,
                                                        bool unloadAllLoadedObjects,
                                                        bool includeDependencies) {
  const Ref<IAssetLoader> loader = GetCachedLoader(assetBundleName);
  if (!loader) return true;
  // With a minimum of 10 seconds at time 100, a loader last used at 90 or later stays and one used
  // at 89 goes. False means "used too recently"; a bundle without a loader counts as unloaded.
  if (loader->LastAccessTime() >= Time::Now() - assetLoaderMinTimeBeforeUnload) return false;
  UnloadAssetBundle(assetBundleName, unloadAllLoadedObjects, includeDependencies);
  return true;
}

void AssetManager::UnloadAssetBundle(const std::string& assetBundleName,
                                     bool unloadAllLoadedObjects, bool includeDependencies) {
  RemoveLoader(assetBundleName, unloadAllLoadedObjects, includeDependencies);
  if (!includeDependencies) return;
  for (const std::string& dependency : DependenciesOf(assetBundleName))
    RemoveLoader(dependency, unloadAllLoadedObjects, true);
}

void AssetManager::RemoveLoader(const std::string& name, bool unloadAllLoadedObjects,
                                bool includeDependencies) {
  const Ref<IAssetLoader> loader = GetCachedLoader(name);
  if (!loader) return;
  loader->Unload(unloadAllLoadedObjects);
  // Has to come before the dependents are unloaded, because it ends the recursion: if B depends on
  // A, unloading B with its dependencies comes back to A, finds no loader and stops.
  _assetLoaders.Remove(name);
  if (unloadAllLoadedObjects)
    UnloadAllLoadedObjectsFromChildDependentAssetBundles(name, includeDependencies);
}

void AssetManager::UnloadAllLoadedObjectsFromChildDependentAssetBundles(
    const std::string& assetBundleName, bool includeDependencies) {
  if (!_manifest) return;
  // A copy: an unload may come to replace the manifest.
  const std::vector<std::string> children =
      _manifest->ChildAssetBundleDependencies(assetBundleName).ToVector();
  for (const std::string& child : children) UnloadAssetBundle(child, true, includeDependencies);
}

void AssetManager::UnloadAllAssetBundles(bool shouldUnloadLoader, bool unloadAllLoadedObjects) {
  for (const Ref<IAssetLoader>& loader : _assetLoaders.Values())
    loader->Unload(unloadAllLoadedObjects);
  // Otherwise the loaders stay registered after their unload. The list of loaders to keep is not
  // consulted here.
  if (shouldUnloadLoader) _assetLoaders.Clear();
}

void AssetManager::RegisterAssetLoaderToKeep(const std::string& filename) {
  // Stored without the extension because the timed unload compares it with the loader's name. It
  // holds off only that unload, not a requested one.
  _assetsToKeepLoaded->Add(StringExtensions::RemoveExtension(filename));
}

void AssetManager::UnregisterAssetLoaderToKeep(const std::string& filename) {
  _assetsToKeepLoaded->Remove(StringExtensions::RemoveExtension(filename));
}

Routine AssetManager::CollectPeriodically() {
  while (true) {
    co_await WaitSeconds(assetGCInterval);
    GarbageCollectLoadedAsset();
  }
}

void AssetManager::GarbageCollectLoadedAsset() {
  if (!periodicGarbageCollectionEnabled) return;
  UnloadAssetsPastUnloadTime(assetCacheUnloadTime, assetCacheUnloadAllLoadedObjects);
}

void AssetManager::HandleDidReceiveMemoryWarning() {
  if (!memoryWarningGarbageCollectionEnabled) return;
  UnloadAssetsPastUnloadTime(assetCacheUnloadTimeMemoryWarning, assetCacheUnloadAllLoadedObjects);
}

void AssetManager::UnloadAssetsPastUnloadTime(float unloadTime, bool unloadAllLoadedObjects) {
  for (const Ref<IAssetLoader>& loader : _assetLoaders.Values()) {
    if (_assetsToKeepLoaded->Contains(loader->Name())) continue;
    // Removes just this loader; unlike RemoveLoader, it doesn't go on to the bundles that depend
    // on it.
    if (loader->UnloadIfNecessary(unloadTime, unloadAllLoadedObjects))
      _assetLoaders.Remove(loader->Name());
  }

  const bool releasedSprites = ExpiredReferences() && ExpiredReferences()(unloadTime);
  const bool hasCooledDown = Time::Now() > _lastResourceUnloadTime + resourceUnloadCooldown;
  // With a cooldown of 60 and the last sweep finished at 100, a pass at 150 sweeps only if sprites
  // were released, and one at 161 sweeps either way.
  if (!_isUnloadingUnusedAssets && (releasedSprites || hasCooledDown))
    _sweep = StartRoutine(UnloadUnusedAssets());
}

Routine AssetManager::UnloadUnusedAssets() {
  _isUnloadingUnusedAssets = true;
  co_await Resources::UnloadUnused();
  _isUnloadingUnusedAssets = false;
  // The cooldown counts from the end of the sweep, not from its start.
  _lastResourceUnloadTime = Time::Now();
}

}  // namespace Tarnix::Core
