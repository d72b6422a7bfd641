#pragma once

#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "engine/forward.h"
#include "engine/scene/routine.h"

namespace Tarnix::Core {

class CoroutineHelper;

/// Watches the instances that the template loader makes, and has the asset manager forget a
/// template once all of them are gone. It runs only where the server supports "PrefabGC".
class PrefabGCManager final : public Object {
 public:
  static constexpr int kUnloadPeriod = 5;  // seconds

  void Track(const std::string& assetName, const Ref<SceneObject>& gameObject);

  /// Stops and starts. The server's switch is read only now.
  void InitializeCoroutines();
  void StartCoroutines();
  void StopCoroutines();
  bool isAutomated() const { return _isAutomated; }
  void SetIsAutomated(bool isAutomated);

  /// A full pass, at once.
  void GarbageCollect();

 private:
  /// The instances of one template.
  class GCPrefabInstanceHandler {
   public:
    explicit GCPrefabInstanceHandler(const std::string& prefabName)
        : _assetKey(prefabName + ".prefab") {}

    void Add(const Ref<SceneObject>& instance);
    bool CanCollect() const;
    /// Returns whether there may be assets to unload now.
    bool Collect();

   private:
    std::vector<Weak<SceneObject>> _list;
    std::string _assetKey;
  };

  Routine CollectInTurn();
  Routine UnloadPeriodically();

  bool _isAutomated = true;
  std::vector<GCPrefabInstanceHandler> _handlers;
  OrderedMap<std::string, size_t> _handlerIndexByName;
  size_t _currentKeyListIndex = 0;
  Ref<CoroutineHelper> _updateRoutine;
  Ref<CoroutineHelper> _unloadRoutine;
  bool _shouldUnloadAssets = false;
};

}  // namespace Tarnix::Core
