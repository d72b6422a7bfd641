/*
 * Keeps weak references to the instances of each template and unloads the template's asset once
 * all of them have gone. Track fills the lists; one routine then tries a single template per fixed
 * update, and another turns the successes gathered in _shouldUnloadAssets into at most one
 * Resources::UnloadUnused per period. GarbageCollect does both steps at once, without the
 * routines.
 */
#include "assets/templates/prefab_gc_manager.h"

#include "assets/loaders/load_diagnostics.h"
#include "assets/manager/asset_lod_registry.h"
#include "assets/manager/asset_manager.h"
#include "client/models/app_versions.h"
#include "core/routines/coroutine_helper.h"
#include "engine/content/resources.h"

namespace Tarnix::Core {
namespace {

bool IsGone(const Weak<SceneObject>& instance) {
  return !instance;
}

}  // namespace

void PrefabGCManager::GCPrefabInstanceHandler::Add(const Ref<SceneObject>& instance) {
  // Without this the list would grow for the whole run wherever the collector is switched off.
  std::erase_if(_list, IsGone);
  _list.push_back(instance);
}

bool PrefabGCManager::GCPrefabInstanceHandler::CanCollect() const {
  // all_of is true for an empty list, so without the first test a template already collected would
  // be unloaded again at each turn.
  return !_list.empty() && std::ranges::all_of(_list, IsGone);
}

bool PrefabGCManager::GCPrefabInstanceHandler::Collect() {
  const Ref<AssetManager> manager = AssetManager::Instance();
  if (!manager || !CanCollect()) return false;
  const std::string assetKey = _assetKey + ".prefab";
  if (manager->AssetLoaderNameFromAssetKey(manager->LODRegistry().GetAssetKey(assetKey)).empty())
    return true;
  // A refused unload leaves the list as it was, so a later turn tries again.
  if (!manager->UnloadAsset(assetKey, WantedType::Of<SceneObject>())) return false;

  Breadcrumb("PrefabGCManager#Collect: {0}", assetKey);
  _list.clear();
  return true;
}

void PrefabGCManager::Track(const std::string& assetName, const Ref<SceneObject>& gameObject) {
  _assetDictionary[assetName].Add(gameObject);
}

void PrefabGCManager::InitializeCoroutines() {
  StopCoroutines();
  StartCoroutines();
}

void PrefabGCManager::StartCoroutines() {
  if (!_isAutomated || !AppVersions::Instance()->SupportsFeature("PrefabGC")) return;
  _updateRoutine = CoroutineHelper::StartCoroutine(CollectInTurn());
  _unloadRoutine = CoroutineHelper::StartCoroutine(UnloadPeriodically());
}

void PrefabGCManager::StopCoroutines() {
  if (_updateRoutine) std::exchange(_updateRoutine, nullptr)->Stop();
  if (_unloadRoutine) std::exchange(_unloadRoutine, nullptr)->Stop();
}

void PrefabGCManager::SetIsAutomated(bool isAutomated) {
  // Only a change restarts the routines; after a change to false, StartCoroutines returns early
  // and both stay stopped.
  if (std::exchange(_isAutomated, isAutomated) != isAutomated) InitializeCoroutines();
}

void PrefabGCManager::GarbageCollect() {
  if (_assetDictionary.empty()) return;
  Breadcrumb("PrefabGCManager#GarbageCollect: {0}", _assetDictionary.size());
  for (GCPrefabInstanceHandler& handler : _assetDictionary) handler.Collect();
  Resources::UnloadUnused();
}

Routine PrefabGCManager::CollectInTurn() {
  while (true) {
    co_await CoroutineHelper::WaitForFixedUpdate();
    if (_assetDictionary.empty()) continue;
    // AtPlace checks no bounds: with 3 templates, the index left at 3 wraps to 0 here.
    if (_currentKeyListIndex >= _assetDictionary.size()) _currentKeyListIndex = 0;
    // Or-ing keeps an earlier success until UnloadPeriodically takes it; plain assignment would
    // lose it to the next template's false.
    _shouldUnloadAssets |= _assetDictionary.AtPlace(_currentKeyListIndex++).Collect();
  }
}

Routine PrefabGCManager::UnloadPeriodically() {
  while (true) {
    co_await WaitSeconds(kUnloadPeriod);
    if (std::exchange(_shouldUnloadAssets, false)) Resources::UnloadUnused();
  }
}

}  // namespace Tarnix::Core
