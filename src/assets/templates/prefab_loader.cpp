#include "assets/templates/prefab_loader.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "assets/loaders/load_diagnostics.h"
#include "assets/manager/asset_manager.h"
#include "assets/pools/object_pool.h"
#include "assets/templates/prefab_gc_manager.h"
#include "base/format.h"
#include "base/log.h"
#include "base/static.h"
#include "core/routines/coroutine_helper.h"

namespace Tarnix::Core {
namespace {

using Callback = PrefabLoader::Callback;
using FailedCallback = PrefabLoader::FailedCallback;

/// What came in the place of a template that failed: given back, it is never pooled, or the next
/// request for the template would get it instead of a new try.
Static<std::vector<Weak<SceneObject>>> standIns;

void MarkStandIn(const Ref<SceneObject>& instance) {
  std::erase_if(*standIns, [](const Weak<SceneObject>& known) { return !known; });
  standIns->push_back(instance);
}

void Attach(const Ref<SceneObject>& instance, const Ref<SceneObject>& parent,
            bool worldPositionStays) {
  if (instance && parent)
    instance->SetParent(parent, worldPositionStays ? Keep::World : Keep::Local);
}

/// Its listeners are logged here, as the asker's callbacks are below: a throw would end the load
/// before the asker heard of its instance or its failure.
void ReportFailure(const Ref<SceneObject>& parent, const std::string& prefabName) {
  PrefabLoader::LoadFailed().RaiseEach(
      [&](const std::exception& error) {
        Log::Exception(error, Format("a listener to the template {0}'s failure", prefabName));
      },
      parent, {prefabName});
}

/// The asker's, and logged here in the load's own words, like its arrival below.
void TellFailed(const FailedCallback& failedCallback, const std::string& prefabName) {
  try {
    failedCallback();
  } catch (const std::exception& error) {
    Log::Exception(error, Format("the template {0}'s failure", prefabName));
  }
}

/// Without a parent, a pooled instance stays where the pool keeps it.
Ref<IPrefabLoadRequest> TakeOrLoad(const Ref<SceneObject>& parent, const std::string& prefabName,
                                   Ref<SceneObject> fallbackPrefab, Callback callback,
                                   FailedCallback failedCallback,
                                   const PrefabObjectPoolingConfig& config,
                                   bool worldPositionStays) {
  const Ref<IObjectPool> pool = ObjectPoolFactory::GetObjectPool(config.objectPoolKey);
  const std::string key = config.EntryKey(prefabName);
  if (const auto pooled =
          parent ? pool->InstantiateOnObject(parent, key) : pool->InstantiateObject(key)) {
    callback(pooled);
    return NullPrefabLoadRequest::Instance();
  }
  return PrefabLoader::InstantiateObject(parent, prefabName, std::move(fallbackPrefab),
                                         std::move(callback), std::move(failedCallback), config,
                                         worldPositionStays);
}

Ref<IPrefabLoadRequest> Refuse(const FailedCallback& failedCallback) {
  failedCallback();
  return NullPrefabLoadRequest::Instance();
}

}  // namespace

Static<PrefabGCManager> PrefabLoader::_gcManager;

Multicast<PrefabLoaderFailureEventHandler>& PrefabLoader::LoadFailed() {
  return LoadFailures::OfTemplates();
}

Ref<IPrefabLoadRequest> PrefabLoader::Instantiate(
    const std::string& prefabName, Callback callback, FailedCallback failedCallback,
    const std::optional<PrefabObjectPoolingConfig>& poolConfig) {
  if (prefabName.empty()) return Refuse(failedCallback);
  return TakeOrLoad(nullptr, prefabName, nullptr, std::move(callback), std::move(failedCallback),
                    poolConfig.value_or(*_defaultConfig), false);
}

Ref<IPrefabLoadRequest> PrefabLoader::InstantiateOnObject(const Ref<SceneObject>& onObject,
                                                          const std::string& prefabName,
                                                          Callback callback,
                                                          FailedCallback failedCallback,
                                                          Ref<SceneObject> fallbackPrefab) {
  return InstantiateOnObject(onObject, prefabName, std::move(callback), std::move(fallbackPrefab),
                             std::move(failedCallback), std::nullopt, false);
}

Ref<IPrefabLoadRequest> PrefabLoader::InstantiateOnObjectWithConfig(
    const Ref<SceneObject>& onObject, const std::string& prefabName, Callback callback,
    const PrefabObjectPoolingConfig& config) {
  return InstantiateOnObject(onObject, prefabName, std::move(callback), nullptr, nullptr, config,
                             false);
}

Ref<IPrefabLoadRequest> PrefabLoader::InstantiateOnObject(
    const Ref<SceneObject>& onObject, const std::string& prefabName, Callback callback,
    Ref<SceneObject> fallbackPrefab, FailedCallback failedCallback,
    const std::optional<PrefabObjectPoolingConfig>& poolConfig, bool worldPositionStays) {
  if (!onObject || prefabName.empty()) return Refuse(failedCallback);
  return TakeOrLoad(onObject, prefabName, std::move(fallbackPrefab), std::move(callback),
                    std::move(failedCallback), poolConfig.value_or(*_defaultConfig),
                    worldPositionStays);
}

Routine PrefabLoader::InstantiateObjectAsync(Ref<SceneObject> parent, std::string prefabName,
                                             Ref<SceneObject> fallbackPrefab, Callback callback,
                                             FailedCallback failedCallback,
                                             bool worldPositionStays) {
  const bool placed = static_cast<bool>(parent);
  const Ref<AssetLoadRequest> request =
      AssetManager::Load<SceneObject>(Format("{0}.prefab", prefabName));
  for (SlowLoadWatch watch; !request->IsFinished();) {
    if (watch.JustTimedOut()) ReportFailure(parent, prefabName);
    co_await NextFrame();
  }
  const Ref<SceneObject> prefab = request->Asset<SceneObject>();
  // Told whoever asked: the failures' tracker counts the templates that can't be loaded.
  if (!prefab) {
    Log::Warning("Cannot load the template {0}. {1}", prefabName, request->Error());
    ReportFailure(parent, prefabName);
  }
  // The object it was to go under has gone, and with it whoever asked: an instance made now would
  // stand at the scene's root with nobody to take it away. So none is made, and an asker that
  // outlived the object hears that the load failed rather than waiting for good.
  if (placed && (!parent || parent->IsDoomed())) {
    TellFailed(failedCallback, prefabName);
    co_return;
  }
  // So has the one who was to set the instance up and give it back: made now, it would stand under
  // its parent for good. An asker that gave no callback leaves the instance to play out on its own.
  if (callback && !callback.IsCallable()) {
    TellFailed(failedCallback, prefabName);
    co_return;
  }

  Ref<SceneObject> instance = prefab ? Tarnix::Instantiate(*prefab) : nullptr;
  if (!instance) {
    // A template that loaded but whose instance went as it was made fails as a missing one does.
    if (prefab) ReportFailure(parent, prefabName);
    TellFailed(failedCallback, prefabName);
    instance = fallbackPrefab ? Tarnix::Instantiate(*fallbackPrefab) : SceneObject::Create();
    MarkStandIn(instance);
  }
  Attach(instance, parent, worldPositionStays);
  PrefabLoader::GCManager().Track(prefabName, instance);
  // The asker's, and logged here, in the load's own words.
  try {
    callback(instance);
  } catch (const std::exception& error) {
    Log::Exception(error, Format("the template {0}'s arrival", prefabName));
  }
}

Ref<IPrefabLoadRequest> PrefabLoader::InstantiateObject(
    const Ref<SceneObject>& parent, const std::string& prefabName, Ref<SceneObject> fallbackPrefab,
    Callback callback, FailedCallback failedCallback, const PrefabObjectPoolingConfig& poolConfig,
    bool worldPositionStays) {
  if (!*_objectInstantiator)
    *_objectInstantiator = New<CoroutineObjectInstantiator>(&InstantiateObjectAsync);
  return (*_objectInstantiator)
      ->CreateLoadRequest(GCManager(), parent, prefabName, std::move(fallbackPrefab),
                          std::move(callback), std::move(failedCallback), poolConfig,
                          worldPositionStays);
}

Ref<IPrefabLoadRequest> PrefabLoader::CoroutineObjectInstantiator::CreateLoadRequest(
    PrefabGCManager&, const Ref<SceneObject>& parentObject, const std::string& prefabName,
    Ref<SceneObject> fallbackPrefab, Callback callback, FailedCallback failedCallback,
    const PrefabObjectPoolingConfig& poolConfig, bool worldPositionStays) {
  const Ref<IObjectPool> pool = ObjectPoolFactory::GetObjectPool(poolConfig.objectPoolKey);
  if (const Ref<SceneObject> pooled = pool->InstantiateObject(poolConfig.EntryKey(prefabName))) {
    Attach(pooled, parentObject, worldPositionStays);
    callback(pooled);
    return New<PrefabLoadRequest>();
  }
  return New<PrefabLoadRequest>(CoroutineHelper::StartCoroutine(
      InstantiateObject(parentObject, prefabName, std::move(fallbackPrefab), std::move(callback),
                        std::move(failedCallback), worldPositionStays)));
}

Ref<IPrefabLoadRequest> PrefabLoader::InstantiateWholeOnObject(
    const Ref<SceneObject>& onObject, const std::string& prefabName, Callback callback,
    FailedCallback failedCallback, const std::optional<PrefabObjectPoolingConfig>& poolConfig) {
  // The failure is told before the stand-in arrives, which is how the stand-in is known.
  const auto failed = std::make_shared<bool>(false);
  const auto arrived = [failed, callback, failedCallback](const Ref<SceneObject>& instance) {
    if (*failed) {
      if (instance) Destroy(*instance);
      return;
    }
    // Nor what comes once whoever asked has gone, as a load would not make it.
    if (callback && !callback.IsCallable()) {
      if (instance) Destroy(*instance);
      if (failedCallback) failedCallback();
      return;
    }
    if (callback) callback(instance);
  };
  return InstantiateOnObject(onObject, prefabName, Closure(arrived), nullptr,
                             Closure([failed, failedCallback] {
                               *failed = true;
                               if (failedCallback) failedCallback();
                             }),
                             poolConfig, false);
}

bool PrefabLoader::IsStandIn(const SceneObject& object) {
  return std::ranges::any_of(*standIns, [&](const Weak<SceneObject>& known) {
    return known && known.Identity() == object.Identity();
  });
}

void PrefabLoader::DestroyObject(const Ref<SceneObject>& obj, const std::string& prefabName,
                                 const PrefabObjectPoolingConfig& poolConfig) {
  DestroyObject(obj, poolConfig.EntryKey(prefabName), poolConfig.objectPoolingLimit,
                poolConfig.objectPoolKey);
}

void PrefabLoader::DestroyObject(const Ref<SceneObject>& obj, const std::string& poolKey,
                                 const OrderedMap<std::string, int>* poolLimits) {
  DestroyObject(obj, poolKey, poolLimits ? poolLimits->GetOr(poolKey) : 0,
                ObjectPoolFactory::kDefaultPoolKey);
}

void PrefabLoader::DestroyObject(const Ref<SceneObject>& obj, const std::string& poolKey,
                                 int poolLimit, const std::string& objectPoolKey) {
  if (!obj) return;
  IObjectPoolExtensions::PoolOrDestroy(*ObjectPoolFactory::GetObjectPool(objectPoolKey), obj,
                                       poolKey, IsStandIn(*obj) ? 0 : poolLimit);
}

PrefabGCManager& PrefabLoader::GCManager() {
  return *_gcManager;
}

void PrefabLoader::InitializeGC() {
  GCManager().InitializeCoroutines();
}

}  // namespace Tarnix::Core
