#include "assets/sprites/loading_spinners.h"

#include "assets/manager/asset_manager.h"
#include "assets/pools/object_pool.h"
#include "base/static.h"
#include "core/routines/coroutine_helper.h"

namespace Tarnix::Core::LoadingSpinners {
namespace {

constexpr char kLoadingSpinnerPrefabName[] = "loading_spinner.prefab";
constexpr char kSpinnerAssetKey[] = "LoadingSpinner.prefab";
constexpr int kSpareSpinners = 10;

/// A component's spinner, which is empty until its template has loaded, and the number of the load
/// that put it up.
struct Shown {
  Ref<SceneObject> spinner;
  uint64_t number = 0;
};

Static<OrderedMap<Ref<Component>, Shown>> _imagesWithActiveLoadingSpinnerLoads;
Static<uint64_t> spinnersAsked;

void GiveBack(const Ref<SceneObject>& spinner) {
  if (!spinner) return;
  IObjectPoolExtensions::PoolOrDestroy(*ObjectPoolFactory::GetObjectPool(), spinner,
                                       kLoadingSpinnerPrefabName, kSpareSpinners);
}

/// A load whose handle was stopped never takes its spinner away: its note stays while its component
/// lasts, for the next load there to end, and goes with the component.
void ForgetGoneComponents() {
  for (const Ref<Component>& component : _imagesWithActiveLoadingSpinnerLoads->Keys()) {
    if (component) continue;
    GiveBack(_imagesWithActiveLoadingSpinnerLoads->At(component).spinner);
    _imagesWithActiveLoadingSpinnerLoads->Remove(component);
  }
}

/// Whether the load of that number still waits for its spinner's template.
bool LacksSpinner(const Ref<Component>& component, uint64_t number) {
  const Shown* shown = _imagesWithActiveLoadingSpinnerLoads->Find(component);
  return component && shown && shown->number == number && !shown->spinner;
}

Routine GetLoadingSpinnerPrefabCoroutine(Ref<Component> component, uint64_t number) {
  const Ref<AssetLoadRequest> request = AssetManager::Load<SceneObject>(kSpinnerAssetKey);
  co_await request;
  const Ref<SceneObject> prefab = request->Asset<SceneObject>();
  if (!prefab || !LacksSpinner(component, number)) co_return;
  const Ref<SceneObject> spinner = Instantiate(*prefab, &component->Owner());
  (*_imagesWithActiveLoadingSpinnerLoads)[component].spinner = spinner;
}

}  // namespace

uint64_t AddLoadingSpinner(const Ref<Component>& component) {
  RemoveLoadingSpinner(component);
  const uint64_t number = ++*spinnersAsked;
  const Ref<SceneObject> spare = ObjectPoolFactory::GetObjectPool()->InstantiateOnObject(
      &component->Owner(), kLoadingSpinnerPrefabName);
  (*_imagesWithActiveLoadingSpinnerLoads)[component] = {spare, number};
  if (!spare) CoroutineHelper::StartCoroutine(GetLoadingSpinnerPrefabCoroutine(component, number));
  return number;
}

void RemoveLoadingSpinner(const Ref<Component>& component) {
  ForgetGoneComponents();
  const Ref<SceneObject> spinner = _imagesWithActiveLoadingSpinnerLoads->GetOr(component).spinner;
  _imagesWithActiveLoadingSpinnerLoads->Remove(component);
  GiveBack(spinner);
}

size_t SpinnersNoted() {
  return _imagesWithActiveLoadingSpinnerLoads->size();
}

void RemoveLoadingSpinner(const Ref<Component>& component, uint64_t number) {
  const Shown* shown = _imagesWithActiveLoadingSpinnerLoads->Find(component);
  if (shown && shown->number == number) RemoveLoadingSpinner(component);
}

}  // namespace Tarnix::Core::LoadingSpinners
