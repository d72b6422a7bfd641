#pragma once

#include <optional>
#include <string>

#include "assets/templates/prefab_load_request.h"
#include "base/multicast.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "engine/scene/routine.h"
#include "engine/scene/scene_object.h"
#include "platform/diagnostics/load_failures.h"

namespace Tarnix::Core {

class PrefabGCManager;

/// The pool that serves a template. Return an instance with the configuration that loaded it.
struct PrefabObjectPoolingConfig {
  static constexpr char kPrefabPoolDefaultPrefix[] = "";
  static constexpr int kPrefabPoolDefaultLimit = 1;

  std::string EntryKey(const std::string& prefabName) const {
    return objectPoolingPrefix + prefabName;
  }

  std::string objectPoolKey;  // empty for the default pool
  std::string objectPoolingPrefix = kPrefabPoolDefaultPrefix;
  int objectPoolingLimit = kPrefabPoolDefaultLimit;
};

/// Turns a template's name (without ".prefab") into a live object, from a pool or else through the
/// asset manager.
///
/// The callback may run before the call returns, and does for anything built in. A load that fails
/// runs `failedCallback` and then still delivers an object: a copy of the fallback, or an empty
/// one. An empty name or a missing `onObject` runs `failedCallback` alone, and so does a load whose
/// parent is destroyed before it arrives: it makes no instance.
class PrefabLoader final {
 public:
  PrefabLoader() = delete;
  using Callback = Delegate<void(const Ref<SceneObject>&)>;
  using FailedCallback = Delegate<void()>;

  /// Raised for a load that failed, and once for one that takes too long.
  static Multicast<PrefabLoaderFailureEventHandler>& LoadFailed();

  /// The routine that loads a template and makes its instance.
  using InstantiateObjectDelegate = Routine (*)(Ref<SceneObject> parentObject,
                                                std::string prefabName,
                                                Ref<SceneObject> fallbackPrefab, Callback callback,
                                                FailedCallback failedCallback,
                                                bool worldPositionStays);

  /// How the loader has a template that the pool can't give turned into an instance. It is handed
  /// the template collector, with which the instances that it makes are tracked.
  class IPrefabObjectInstantiator : public virtual Object {
   public:
    virtual Ref<IPrefabLoadRequest> CreateLoadRequest(
        PrefabGCManager& gcManager, const Ref<SceneObject>& parentObject,
        const std::string& prefabName, Ref<SceneObject> fallbackPrefab, Callback callback,
        FailedCallback failedCallback, const PrefabObjectPoolingConfig& poolConfig,
        bool worldPositionStays) = 0;
  };

  /// Looks in the pool once more, and otherwise runs `InstantiateObject` on the shared runner. The
  /// collector is the loader's own, which that routine tracks its instances with; a pooled instance
  /// was tracked when it was first made.
  class CoroutineObjectInstantiator final : public IPrefabObjectInstantiator {
   public:
    explicit CoroutineObjectInstantiator(InstantiateObjectDelegate instantiateObject)
        : InstantiateObject(instantiateObject) {}

    Ref<IPrefabLoadRequest> CreateLoadRequest(PrefabGCManager& gcManager,
                                              const Ref<SceneObject>& parentObject,
                                              const std::string& prefabName,
                                              Ref<SceneObject> fallbackPrefab, Callback callback,
                                              FailedCallback failedCallback,
                                              const PrefabObjectPoolingConfig& poolConfig,
                                              bool worldPositionStays) override;

    InstantiateObjectDelegate InstantiateObject;
  };

  /// A pooled instance stays under its pool; any other is a root.
  static Ref<IPrefabLoadRequest> Instantiate(
      const std::string& prefabName, Callback callback = nullptr,
      FailedCallback failedCallback = nullptr,
      const std::optional<PrefabObjectPoolingConfig>& poolConfig = {});

  static Ref<IPrefabLoadRequest> InstantiateOnObject(const Ref<SceneObject>& onObject,
                                                     const std::string& prefabName,
                                                     Callback callback = nullptr,
                                                     FailedCallback failedCallback = nullptr,
                                                     Ref<SceneObject> fallbackPrefab = nullptr);
  static Ref<IPrefabLoadRequest> InstantiateOnObjectWithConfig(
      const Ref<SceneObject>& onObject, const std::string& prefabName, Callback callback,
      const PrefabObjectPoolingConfig& config);
  /// A pooled instance keeps its local placement, whatever `worldPositionStays` says.
  static Ref<IPrefabLoadRequest> InstantiateOnObject(
      const Ref<SceneObject>& onObject, const std::string& prefabName, Callback callback,
      Ref<SceneObject> fallbackPrefab, FailedCallback failedCallback,
      const std::optional<PrefabObjectPoolingConfig>& poolConfig, bool worldPositionStays);

  /// Checks no arguments, honours `worldPositionStays` for a pooled instance too, and never answers
  /// the null request.
  static Ref<IPrefabLoadRequest> InstantiateObject(const Ref<SceneObject>& parent,
                                                   const std::string& prefabName,
                                                   Ref<SceneObject> fallbackPrefab,
                                                   Callback callback, FailedCallback failedCallback,
                                                   const PrefabObjectPoolingConfig& poolConfig,
                                                   bool worldPositionStays);

  /// For a caller that keeps what arrives as its view, or leaves it to play out on its own: hands
  /// over only an instance that loaded. What comes in the place of a template that can't be loaded
  /// is destroyed, so that nothing bare stands under `onObject` (one more at each load, for an
  /// effect that never ends), nor goes to a pool; `failedCallback` alone tells of it, as it tells
  /// of a load whose parent went.
  static Ref<IPrefabLoadRequest> InstantiateWholeOnObject(
      const Ref<SceneObject>& onObject, const std::string& prefabName, Callback callback = nullptr,
      FailedCallback failedCallback = nullptr,
      const std::optional<PrefabObjectPoolingConfig>& poolConfig = {});

  /// Whether the object came from a load that failed, in the template's place: the fallback's copy
  /// or the empty object. It stays one wherever it goes.
  static bool IsStandIn(const SceneObject& object);

  // These give an instance back: to its pool if that has room, otherwise it is destroyed. What came
  // in the place of a template that failed is always destroyed.
  static void DestroyObject(const Ref<SceneObject>& obj, const std::string& prefabName,
                            const PrefabObjectPoolingConfig& poolConfig = *_defaultConfig);
  /// A key without a limit is never pooled.
  static void DestroyObject(const Ref<SceneObject>& obj, const std::string& poolKey,
                            const OrderedMap<std::string, int>* poolLimits);
  /// `poolKey` is the entry in the pool that `objectPoolKey` names.
  static void DestroyObject(const Ref<SceneObject>& obj, const std::string& poolKey, int poolLimit,
                            const std::string& objectPoolKey);

  static PrefabGCManager& GCManager();
  static void InitializeGC();

 private:
  /// Loads the template through the asset manager and makes its instance: the routine that the
  /// loader's own instantiator runs.
  static Routine InstantiateObjectAsync(Ref<SceneObject> parent, std::string prefabName,
                                        Ref<SceneObject> fallbackPrefab, Callback callback,
                                        FailedCallback failedCallback, bool worldPositionStays);

  /// What serves a load or takes back an instance that names no pool: the default pool, with no
  /// prefix, keeping one inactive instance of a template.
  static inline Static<PrefabObjectPoolingConfig> _defaultConfig;
  /// Made on first use; it lives for the whole run.
  static Static<PrefabGCManager> _gcManager;
  /// Nothing replaces it while the game runs.
  static inline Static<Ref<IPrefabObjectInstantiator>> _objectInstantiator;
};
}  // namespace Tarnix::Core
