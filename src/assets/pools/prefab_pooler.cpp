/*
 * Stocks a pool with copies of a prefab ahead of use and reports on each requested copy through
 * the callback. Both entry points run the same steps and differ only in the loader they pass: one
 * may load from anywhere, the other stays with what is in memory. Copies the pool already has are
 * reported at once; each missing one gets its own load and a routine that instantiates and stores
 * it when the load ends.
 */
#include "assets/pools/prefab_pooler.h"

#include "assets/manager/asset_manager.h"
#include "assets/pools/object_pool.h"
#include "core/routines/coroutine_helper.h"

namespace Tarnix::Core::PrefabPooler {
namespace {

struct Job {
  std::string prefabName;
  std::string entryKey;
  Ref<IObjectPool> pool;
  int limit;
  Callback callback;
};

// The job is taken by value, so the pool reference and the callback last as long as the routine
// waits.
Routine PoolOne(Job job, Ref<AssetLoadRequest> request) {
  co_await request;
  bool isPooled = false;
  const Ref<SceneObject> prefab =
      request->Error().empty() ? request->Asset<SceneObject>() : nullptr;
  if (prefab && job.pool) {
    const Ref<SceneObject> instance = Instantiate(*prefab);
    // The limit is tested again on arrival, since the stack may have filled up during the load; a
    // refused copy would otherwise be left in the scene.
    isPooled = job.pool->AddObject(instance, job.entryKey, job.limit);
    if (!isPooled) Destroy(instance);
  }
  job.callback(job.prefabName, isPooled);
}

void Pool(const LoadAsset& load, const std::string& prefabName, int numTimes, Callback callback,
          int objectPoolLimit, const std::string& poolKey, const std::string& objectPoolKey) {
  const Job job{prefabName, GetKey(prefabName, poolKey),
                ObjectPoolFactory::GetObjectPool(objectPoolKey),
                std::max(numTimes, objectPoolLimit), std::move(callback)};
  const int have = job.pool->ObjectCount(job.entryKey);
  for (int i = 0; i < numTimes; ++i) {
    // With five asked for and three in the pool, the first three callbacks run before this returns
    // and two loads start. A count of zero or less calls nothing.
    if (i < have) {
      job.callback(prefabName, true);
    } else {
      CoroutineHelper::StartCoroutine(PoolOne(job, load(prefabName + ".prefab")));
    }
  }
}

Ref<AssetLoadRequest> LoadFromAnywhere(const std::string& assetName) {
  return AssetManager::Load<SceneObject>(assetName);
}

Ref<AssetLoadRequest> LoadFromMemory(const std::string& assetName) {
  // Before the manager exists, what is in memory is what is built in, and the static load reads
  // only that then: it downloads nothing either.
  const Ref<AssetManager> manager = AssetManager::Instance();
  return manager ? manager->LoadLocalAssetAsync(assetName, AnyAssetType())
                 : LoadFromAnywhere(assetName);
}

}  // namespace

bool CanLoad(const std::string& prefabName) {
  // Adds the same ending as Pool does, so the question is about the very name that would be
  // loaded.
  return AssetManager::CanFind(prefabName + ".prefab", WantedType::Of<SceneObject>());
}

void PoolPrefab(const std::string& prefabName, int numTimes, Callback callback, int objectPoolLimit,
                const std::string& poolKey, const std::string& objectPoolKey) {
  Pool(LoadAsset(&LoadFromAnywhere), prefabName, numTimes, std::move(callback), objectPoolLimit,
       poolKey, objectPoolKey);
}

void PoolLocalPrefab(const std::string& prefabName, int numTimes, Callback callback,
                     int objectPoolLimit, const std::string& poolKey,
                     const std::string& objectPoolKey) {
  Pool(LoadAsset(&LoadFromMemory), prefabName, numTimes, std::move(callback), objectPoolLimit,
       poolKey, objectPoolKey);
}

}  // namespace Tarnix::Core::PrefabPooler
