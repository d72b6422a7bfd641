/*
 * Thins out raycast hits before the event system sorts them, so that only permitted objects or
 * layers get touches. Both raycasters run their base raycast and pass the list to the one
 * RaycastResultFilter, which edits it in place by its holds, mode and lists. The physics raycaster
 * then regroups what is left by layer priority.
 */
#include "input/touch/raycast_result_filter.h"

#include "base/lists.h"

namespace Tarnix::Core {
namespace {

Static<Delegate<bool()>> isDebugMenuShown;

}  // namespace

REGISTER_TYPE(RaycastResultFilter);
REGISTER_TYPE(FilteredGraphicRaycaster);
REGISTER_TYPE(CustomPhysicsRaycaster);

// While no delegate is set here, the menu counts as not shown.
Delegate<bool()>& RaycastResultFilter::IsDebugMenuShownHook() {
  return *isDebugMenuShown;
}

// Holds are left alone: they end with their subscriptions, not with a reset.
void RaycastResultFilter::Reset() {
  filterMode = FilterMode::NORMAL;
  ClearWhiteList();
  ClearBlackList();
  ClearLayerWhiteList();
}

void RaycastResultFilter::OnEnable() {
  Reset();
  _sceneLoaded = Scenes::Loaded().Subscribe(Bind(this, &RaycastResultFilter::OnSceneLoaded));
}

void RaycastResultFilter::OnDisable() {
  Reset();
  _sceneLoaded.Reset();
}

// Holds are counted, so with two of them, ending one still leaves touches blocked.
Subscription RaycastResultFilter::HoldEveryTouch() {
  ++_holds;
  return Subscription(_holdSource.Life(), [this] { --_holds; });
}

void RaycastResultFilter::FilterRaycastResults(std::vector<RaycastResult>& results) const {
  // Comes before the holds and the modes, so while the debug menu shows, neither takes hits away
  // from it.
  if (*isDebugMenuShown && (*isDebugMenuShown)()) return;
  if (_holds > 0) {
    results.clear();
    return;
  }
  switch (filterMode) {
    case FilterMode::NORMAL:
      return;
    case FilterMode::ALL_BUT_BLACK_LISTED:
      return HandleAllButBlackListed(results);
    case FilterMode::NONE_BUT_WHITE_LISTED:
      return HandleNoneButWhiteListed(results);
    case FilterMode::NONE_BUT_WHITE_LISTED_LAYER:
      return HandleNoneButWhiteListedLayer(results);
    case FilterMode::NONE_BUT_WHITE_LISTED_OBJECT_AND_LAYER:
      return HandleNoneButWhiteListedObjectAndLayer(results);
  }
}

void RaycastResultFilter::Keep(std::vector<RaycastResult>& results,
                               FunctionRef<bool(const RaycastResult&)> kept) const {
  _cachedResultList.clear();
  for (const RaycastResult& hit : results) {
    if (kept(hit)) _cachedResultList.push_back(hit);
  }
  results = _cachedResultList;
  // Its room stays for the next raycast, but not its hits, which would hold their objects.
  _cachedResultList.clear();
}

void RaycastResultFilter::HandleAllButBlackListed(std::vector<RaycastResult>& results) const {
  Keep(results, [&](const RaycastResult& hit) { return !_blackList.Contains(hit.object); });
}

void RaycastResultFilter::HandleNoneButWhiteListed(std::vector<RaycastResult>& results) const {
  Keep(results, [&](const RaycastResult& hit) { return _whiteList.Contains(hit.object); });
}

void RaycastResultFilter::HandleNoneButWhiteListedLayer(std::vector<RaycastResult>& results) const {
  Keep(results,
       [&](const RaycastResult& hit) { return _layerWhiteList.Contains(hit.object->Layer()); });
}

void RaycastResultFilter::HandleNoneButWhiteListedObjectAndLayer(
    std::vector<RaycastResult>& results) const {
  // Copied first, since the next call cuts the results down. With A and C listed, and B and C on a
  // listed layer, hits A, B, C become A, C in one list and B, C in the other, and the merge gives
  // A, C, B.
  std::vector<RaycastResult> byLayer = results;
  HandleNoneButWhiteListed(results);
  HandleNoneButWhiteListedLayer(byLayer);
  for (RaycastResult& hit : byLayer) {
    if (!Contains(results, hit)) results.push_back(std::move(hit));
  }
}

void FilteredGraphicRaycaster::Raycast(const PointerEventData& pointer,
                                       std::vector<RaycastResult>& results) {
  GraphicRaycaster::Raycast(pointer, results);
  RaycastResultFilter::Instance()->FilterRaycastResults(results);
}

void CustomPhysicsRaycaster::Describe(Fields<CustomPhysicsRaycaster>& fields) {
  fields.Inherit<PhysicsRaycaster>();
  fields.Optional("layerPriorities", &CustomPhysicsRaycaster::_layerPriorities);
}

void CustomPhysicsRaycaster::SetLayerPriorities(const std::vector<std::string>& layerNames) {
  _layerToPriorityDictionary.Clear();
  _bucketPrioritySortedList.clear();
  // Without buckets Raycast() leaves the hits with their true distances.
  if (layerNames.empty()) return;
  for (const std::string& name : layerNames) {
    // A name listed twice, or two names of one layer, rank that layer where it first comes.
    _layerToPriorityDictionary.TryAdd(Layers::FromName(name), Count(_bucketPrioritySortedList));
    _bucketPrioritySortedList.emplace_back();
  }
  // One more bucket, for the layers not named. Names X, Y, X of two layers give X 0 and Y 1, an
  // unused bucket 2, and this one at 3.
  _bucketPrioritySortedList.emplace_back();
}

void CustomPhysicsRaycaster::Raycast(const PointerEventData& pointer,
                                     std::vector<RaycastResult>& results) {
  PhysicsRaycaster::Raycast(pointer, results);
  RaycastResultFilter::Instance()->FilterRaycastResults(results);
  if (_bucketPrioritySortedList.empty()) return;

  for (auto& bucket : _bucketPrioritySortedList) bucket.clear();
  const int otherLayers = Count(_bucketPrioritySortedList) - 1;
  for (RaycastResult& hit : results) {
    const int priority = _layerToPriorityDictionary.GetOr(hit.object->Layer(), otherLayers);
    _bucketPrioritySortedList[priority].push_back(std::move(hit));
  }
  // The hits have been moved into the buckets; the list must be empty before its count can number
  // them from 0.
  results.clear();
  // The event system sorts by distance afterwards: the place in the list becomes the distance.
  for (auto& bucket : _bucketPrioritySortedList) {
    for (RaycastResult& hit : bucket) {
      // With priorities X, Y and hits on layers Y, Z, X, they come out as X 0, Y 1, Z 2, however
      // far away each one is.
      hit.distance = static_cast<float>(Count(results));
      results.push_back(std::move(hit));
    }
    bucket.clear();
  }
}

}  // namespace Tarnix::Core
