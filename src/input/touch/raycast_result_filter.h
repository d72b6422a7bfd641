#pragma once

#include <string>
#include <vector>

#include "base/function_ref.h"
#include "base/ordered_map.h"
#include "base/subscription.h"
#include "core/lifecycle/singleton.h"
#include "engine/ui/graphic_raycaster.h"

namespace Tarnix::Core {

/// Trims what the filtered raycasters report, so that a tutorial can let the player touch only
/// some objects. Every scene load resets it.
class RaycastResultFilter final : public Singleton<RaycastResultFilter> {
 public:
  enum class FilterMode {
    NORMAL = 0,
    ALL_BUT_BLACK_LISTED = 1,
    NONE_BUT_WHITE_LISTED = 2,
    NONE_BUT_WHITE_LISTED_LAYER = 3,
    NONE_BUT_WHITE_LISTED_OBJECT_AND_LAYER = 4,
  };

  /// Nothing is filtered while this answers true. The debug menu's listener points it at whether
  /// the menu is open.
  static Delegate<bool()>& IsDebugMenuShownHook();

  void Reset();

  // Each answers whether it changed its list.
  bool AddToWhiteList(Ref<SceneObject> object) { return _whiteList.Add(std::move(object)); }
  bool RemoveFromWhiteList(const Ref<SceneObject>& object) { return _whiteList.Remove(object); }
  bool AddToBlackList(Ref<SceneObject> object) { return _blackList.Add(std::move(object)); }
  bool RemoveFromBlackList(const Ref<SceneObject>& object) { return _blackList.Remove(object); }
  /// Takes a layer's number, not a mask.
  bool AddToLayerWhiteList(int layer) { return _layerWhiteList.Add(layer); }
  bool RemoveFromLayerWhiteList(int layer) { return _layerWhiteList.Remove(layer); }

  void ClearWhiteList() { _whiteList.Clear(); }
  void ClearBlackList() { _blackList.Clear(); }
  void ClearLayerWhiteList() { _layerWhiteList.Clear(); }

  /// Lets no touch through, whatever the mode and lists say, until the result goes: a tutorial
  /// holds every touch between two of its steps, while the next one's own gates go up.
  Subscription HoldEveryTouch();
  bool HoldsEveryTouch() const { return _holds > 0; }

  void FilterRaycastResults(std::vector<RaycastResult>& results) const;

  void OnEnable() override;
  void OnDisable() override;

  FilterMode filterMode = FilterMode::NORMAL;

 private:
  /// Leaves the results that `kept` answers true for, in their order.
  void Keep(std::vector<RaycastResult>& results,
            FunctionRef<bool(const RaycastResult&)> kept) const;
  void HandleAllButBlackListed(std::vector<RaycastResult>& results) const;
  void HandleNoneButWhiteListed(std::vector<RaycastResult>& results) const;
  void HandleNoneButWhiteListedLayer(std::vector<RaycastResult>& results) const;
  void HandleNoneButWhiteListedObjectAndLayer(std::vector<RaycastResult>& results) const;
  void OnSceneLoaded(Scene&, LoadMode) { Reset(); }

  OrderedSet<Ref<SceneObject>> _whiteList;
  OrderedSet<Ref<SceneObject>> _blackList;
  OrderedSet<int> _layerWhiteList;
  /// The survivors of a filtering, kept between raycasts so that one allocates nothing.
  mutable std::vector<RaycastResult> _cachedResultList;
  int _holds = 0;
  SubscriptionSource _holdSource;
  Subscription _sceneLoaded;
};

/// A canvas's raycaster that obeys the filter.
class FilteredGraphicRaycaster final : public GraphicRaycaster {
 public:
  void Raycast(const PointerEventData& pointer, std::vector<RaycastResult>& results) override;
};

/// A camera's raycaster that obeys the filter. Hits on the layers of `layerPriorities` win, in that
/// order, however far away they are. It sorts them into buckets that it keeps from one raycast to
/// the next, so that a raycast, which runs every frame, allocates nothing once they have grown.
class CustomPhysicsRaycaster final : public PhysicsRaycaster {
 public:
  static void Describe(Fields<CustomPhysicsRaycaster>& fields);

  void SetLayerPriorities(const std::vector<std::string>& layerNames);

  void Raycast(const PointerEventData& pointer, std::vector<RaycastResult>& results) override;
  void OnWake() override { SetLayerPriorities(_layerPriorities); }

 private:
  std::vector<std::string> _layerPriorities;
  OrderedMap<int, int> _layerToPriorityDictionary;
  /// One per listed layer, in priority order, and a last one for every other layer.
  std::vector<std::vector<RaycastResult>> _bucketPrioritySortedList;
};

}  // namespace Tarnix::Core
