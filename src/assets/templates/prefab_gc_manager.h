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
    explicit GCPrefabInstanceHandler(const std::string& prefabName) : _assetKey(prefabName) {}

    void Add(const Ref<SceneObject>& instance);
    bool CanCollect() const;
    /// Returns whether there may be assets to unload now.
    bool Collect();

   private:
    std::vector<Weak<SceneObject>> _list;
    /// The template's name, without the extension of its asset key.
    std::string _assetKey;
  };

  /// The tracked templates by name, in the order they came, each also at its place in that order.
  /// None is ever removed: a collected one stays, empty, and fills again.
  class AssetDictionary {
   public:
    GCPrefabInstanceHandler& operator[](const std::string& prefabName) {
      if (_indexByName.TryAdd(prefabName, _handlers.size())) _handlers.emplace_back(prefabName);
      return _handlers[_indexByName.At(prefabName)];
    }
    GCPrefabInstanceHandler& AtPlace(size_t place) { return _handlers[place]; }
    size_t size() const { return _handlers.size(); }
    bool empty() const { return _handlers.empty(); }
    auto begin() { return _handlers.begin(); }
    auto end() { return _handlers.end(); }

   private:
    std::vector<GCPrefabInstanceHandler> _handlers;
    OrderedMap<std::string, size_t> _indexByName;
  };

  Routine CollectInTurn();
  Routine UnloadPeriodically();

  bool _isAutomated = true;
  AssetDictionary _assetDictionary;
  /// The place in `_assetDictionary` that the next step of the round collects.
  size_t _currentKeyListIndex = 0;
  Ref<CoroutineHelper> _updateRoutine;
  Ref<CoroutineHelper> _unloadRoutine;
  bool _shouldUnloadAssets = false;
};

}  // namespace Tarnix::Core
