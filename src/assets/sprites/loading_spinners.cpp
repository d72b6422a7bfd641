#include "assets/manager/asset_manager.h"
#include "assets/pools/object_pool.h"
#include "assets/sprites/sprite_behaviour_extensions.h"
#include "core/routines/coroutine_helper.h"

// The spinners shown over pictures that are being downloaded: at most one for each component.
namespace Tarnix::Core {
namespace {

constexpr char kSpinnerAssetKey[] = "LoadingSpinner.prefab";
constexpr int kSpareSpinners = 10;

}  // namespace

/// A component's spinner, which is empty until its template has loaded, and the number of the load
/// that put it up.
struct SpriteBehaviourExtensions::Shown {
  Ref<SceneObject> spinner;
  uint64_t number = 0;
};

void SpriteBehaviourExtensions::GiveBack(const Ref<SceneObject>& spinner) {
  if (!spinner) return;
  IObjectPoolExtensions::PoolOrDestroy(*ObjectPoolFactory::GetObjectPool(), spinner,
                                       kLoadingSpinnerPrefabName, kSpareSpinners);
}

/// A load whose handle was stopped never takes its spinner away: its note stays while its component
/// lasts, for the next load there to end, and goes with the component.
void SpriteBehaviourExtensions::ForgetGoneComponents() {
  for (const Ref<Component>& component : _imagesWithActiveLoadingSpinnerLoads->Keys()) {
    if (component) continue;
    GiveBack(_imagesWithActiveLoadingSpinnerLoads->At(component).spinner);
    _imagesWithActiveLoadingSpinnerLoads->Remove(component);
  }
}

/// Whether the load of that number still waits for its spinner's template.
bool SpriteBehaviourExtensions::LacksSpinner(const Ref<Component>& component, uint64_t number) {
  const Shown* shown = _imagesWithActiveLoadingSpinnerLoads->Find(component);
  return component && shown && shown->number == number && !shown->spinner;
}

Routine SpriteBehaviourExtensions::GetLoadingSpinnerPrefabCoroutine(Ref<Component> component,
                                                                    uint64_t number) {
  const Ref<AssetLoadRequest> request = AssetManager::Load<SceneObject>(kSpinnerAssetKey);
  co_await request;
  const Ref<SceneObject> prefab = request->Asset<SceneObject>();
  if (!prefab || !LacksSpinner(component, number)) co_return;
  const Ref<SceneObject> spinner = Instantiate(*prefab, &component->Owner());
  (*_imagesWithActiveLoadingSpinnerLoads)[component].spinner = spinner;
}

uint64_t SpriteBehaviourExtensions::AddLoadingSpinner(const Ref<Component>& component) {
  RemoveLoadingSpinner(component);
  const uint64_t number = ++*_spinnersAsked;
  const Ref<SceneObject> spare = ObjectPoolFactory::GetObjectPool()->InstantiateOnObject(
      &component->Owner(), kLoadingSpinnerPrefabName);
  (*_imagesWithActiveLoadingSpinnerLoads)[component] = {spare, number};
  if (!spare) CoroutineHelper::StartCoroutine(GetLoadingSpinnerPrefabCoroutine(component, number));
  return number;
}

void SpriteBehaviourExtensions::RemoveLoadingSpinner(const Ref<Component>& component) {
  ForgetGoneComponents();
  const Ref<SceneObject> spinner = _imagesWithActiveLoadingSpinnerLoads->GetOr(component).spinner;
  _imagesWithActiveLoadingSpinnerLoads->Remove(component);
  GiveBack(spinner);
}

size_t SpriteBehaviourExtensions::SpinnersNoted() {
  return _imagesWithActiveLoadingSpinnerLoads->size();
}

void SpriteBehaviourExtensions::RemoveLoadingSpinner(const Ref<Component>& component,
                                                     uint64_t number) {
  const Shown* shown = _imagesWithActiveLoadingSpinnerLoads->Find(component);
  if (shown && shown->number == number) RemoveLoadingSpinner(component);
}

}  // namespace Tarnix::Core
